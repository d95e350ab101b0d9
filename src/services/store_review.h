// The store's review prompt, reached through the platform. On a desktop there is no store to
// ask: the request does nothing and the log says so once.
#pragma once

#include <memory>
#include <string>

namespace services {

class StoreReview {
 public:
  virtual ~StoreReview() = default;
  // Asks the platform's store to show its own review prompt (or nothing, as it decides).
  virtual void requestReview() = 0;
  // Whether this platform has a store review at all.
  virtual bool available() const = 0;
};

// The desktop's: no store; logs "[IAP_REVIEW]: ..." on the first request only.
class NoStoreReview : public StoreReview {
 public:
  static constexpr const char* ABSENT_LOG = "[IAP_REVIEW]: no store review on this platform, nothing opens";
  void requestReview() override;
  bool available() const override { return false; }

 private:
  bool logged_ = false;
};

// The platform's store review for this run.
StoreReview& storeReview();
// Replaces it (tests record the requests); null puts the platform's back.
void setStoreReview(std::unique_ptr<StoreReview> review);

}  // namespace services
