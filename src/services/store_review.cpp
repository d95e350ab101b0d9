/*
 * Keeps one store review object, creating a NoStoreReview on first use if none was set.
 */
#include "services/store_review.h"

#include "engine/log.h"

namespace services {

namespace {
std::unique_ptr<StoreReview>& current() {
  static std::unique_ptr<StoreReview> review;
  return review;
}
}  // namespace

void NoStoreReview::requestReview() {
  if (logged_) return;
  logged_ = true;
  engine::log::line(ABSENT_LOG);
}

StoreReview& storeReview() {
  if (!current()) current() = std::make_unique<NoStoreReview>();
  return *current();
}

// Destroys the previous object, so references from storeReview() must not outlive this call.
void setStoreReview(std::unique_ptr<StoreReview> review) { current() = std::move(review); }

}  // namespace services
