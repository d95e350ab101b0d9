/*
 * Checks the save record through its public calls: reads that fall back without storing anything,
 * edits made through the returned reference, the save hook and replacement of the whole record.
 * The last test keeps one cached key and one cached flag alive while a list of changes runs, and
 * after each change compares both with a plain lookup. A false third argument to a set leaves the
 * hook uncalled.
 */
#include "state/save_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"

using state::SaveRecord;
using state::SaveValue;

namespace {

TEST(SaveRecord, StoredNullIsAnsweredNotTheFallback) {
  SaveRecord r;
  // The key is now present with a JSON null as its value, so a read that took null for "absent"
  // would wrongly hand back the fallbacks below.
  r.set_save_var("continueLevel", nullptr, false);

  SaveValue fallback = SaveValue::array({"NORMAL CAMPAIGN DIFFICULTY", 0});
  EXPECT_TRUE(r.get_save_var("continueLevel", fallback).is_null());
  EXPECT_TRUE(r.get_save_var("continueLevel", SaveValue(7)).is_null());
  EXPECT_TRUE(r.get_save_var("continueLevel").is_null());
  EXPECT_TRUE(r.has("continueLevel"));
}

TEST(SaveRecord, ReadingAbsentKeysAnswersTheFallbackAndAddsNothing) {
  SaveRecord r;
  SaveValue fallback = SaveValue::object();

  // Addresses are compared, not values: an absent key answers the caller's own object, so that
  // object must outlive any use of the answer.
  EXPECT_EQ(&r.get_save_var("levelProgress", fallback), &fallback);
  EXPECT_EQ(r.get_save_var("mute", SaveValue(false)), SaveValue(false));
  EXPECT_TRUE(r.get_save_var("controlsMode").is_null());
  const SaveRecord& constRecord = r;
  EXPECT_TRUE(constRecord.get_save_var("x").is_null());

  // Comes after the reads, since one that inserted its key, as operator[] on a JSON object does,
  // would leave an entry here.
  EXPECT_TRUE(r.record().empty());
  EXPECT_FALSE(r.has("levelProgress"));
}

TEST(SaveRecord, InPlaceChangeThroughTheAnswerChangesTheRecord) {
  SaveRecord r;
  int saves = 0;
  r.setSaveHook([&] { ++saves; });
  r.set_save_var("levelProgress", SaveValue::object(), false);

  SaveValue none;
  SaveValue& progress = r.get_save_var("levelProgress", none);
  // operator[] creates the missing pack and level entries on the way down, inside the record
  // itself because the key was stored above.
  progress["CRAZY LEVELS"]["level0.tmj"] = {{"stars", 3}, {"score", 1200}, {"rewarded", false}};

  EXPECT_EQ(r.record()["levelProgress"]["CRAZY LEVELS"]["level0.tmj"]["stars"], 3);
  EXPECT_TRUE(none.is_null());
  // The change is in memory only: nothing was saved.
  EXPECT_EQ(saves, 0);
}

TEST(SaveRecord, SetSavesImmediatelyUnlessAskedNot) {
  SaveRecord r;
  std::vector<SaveValue> seen;
  // The hook reads the record back, which proves the new value is in place before the save runs.
  // Three sets give two entries, true and 1.5; the false in between is never seen.
  r.setSaveHook([&] { seen.push_back(r.get_save_var("mute")); });

  r.set_save_var("mute", true);
  r.set_save_var("mute", false, false);
  r.set_save_var("mute", 1.5);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], SaveValue(true));
  // Values keep their JSON kind: a real stays a real.
  EXPECT_TRUE(seen[1].is_number_float());
}

TEST(SaveRecord, ReplaceRefusesAnythingButADictionary) {
  SaveRecord r;
  r.set_save_var("a", 1, false);
  engine::log::setQuiet(true);
  std::vector<std::string> lines;
  int sink = engine::log::addSink([&](const std::string& l) { lines.push_back(l); });

  EXPECT_FALSE(r.replaceRecord(SaveValue::array({1, 2})));
  EXPECT_FALSE(r.replaceRecord(SaveValue()));
  EXPECT_TRUE(r.replaceRecord(SaveValue{{"b", 2}}));

  // The sink writes into a local vector, so it has to go before the test returns.
  engine::log::removeSink(sink);
  engine::log::setQuiet(false);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_FALSE(r.has("a"));
  EXPECT_EQ(r.get_save_var("b"), 2);
}

}  // namespace

// A key read every frame keeps where it found its value; after every kind of change to the
// record it still reads what a fresh look would.
TEST(SavedKey, ReadsWhatTheRecordHoldsThroughEveryChange) {
  SaveRecord r;
  SaveRecord other;
  // Holds true while the first record will hold false at the switch, so a cached place used for
  // the wrong record shows up.
  other.set_save_var("replayGhost", true, false);
  const state::SavedFlag flag("replayGhost", true);
  const state::SavedKey key("replayGhost");
  const SaveRecord* looked = &r;
  auto fresh = [&] {
    const SaveValue& v = looked->get_save_var("replayGhost");
    return v.is_boolean() ? v.get<bool>() : true;
  };
  SaveValue none;
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The steps run in order on the same records and build on each other: erasing "k0", for example,
  // needs the forty keys added earlier.
  const std::vector<Change> changes = {
      {"set off", [&] { r.set_save_var("replayGhost", false, false); }},
      {"other keys come before it", [&] { for (int i = 0; i < 40; ++i) r.set_save_var("k" + std::to_string(i), i, false); }},
      {"set on", [&] { r.set_save_var("replayGhost", true, false); }},
      {"changed in place", [&] { r.get_save_var("replayGhost", none) = false; }},
      {"an earlier key goes", [&] { r.erase("k0"); }},
      {"not a boolean", [&] { r.set_save_var("replayGhost", "yes", false); }},
      {"erased", [&] { r.erase("replayGhost"); }},
      {"the record replaced", [&] { r.replaceRecord(SaveValue{{"replayGhost", false}}); }},
      {"another record asked", [&] { looked = &other; }},
      {"the first one again", [&] { looked = &r; }},
      {"a copy of the other put in its place", [&] { r = other; }},
      {"copied away, changed, and the copy put back", [&] {
         SaveRecord away = r;
         r.replaceRecord(SaveValue::object());
         r = away;
       }},
      {"moved away and back", [&] {
         SaveRecord away = std::move(r);
         r = std::move(away);
       }},
  };
  EXPECT_EQ(flag.get(r), true) << "absent: the fallback";
  for (const Change& c : changes) {
    c.apply();
    EXPECT_EQ(key.get(*looked), looked->get_save_var("replayGhost")) << c.what;
    EXPECT_EQ(flag.get(*looked), fresh()) << c.what;
    // The fallback given here outranks the one from construction: with "yes" stored or the key
    // erased this answers false, where the call above answers true.
    EXPECT_EQ(flag.get(*looked, false), looked->get_save_var("replayGhost").is_boolean() ? fresh() : false)
        << c.what << ", with another fallback";
  }
}
