// The scheme table against the published pivots, the unknown letters, and the placeholder's
// authoring rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "game/level_contract.h"
#include "vehicle/axle_schemes.h"
#include "vehicle/trailer.h"
#include "vehicle/trailer_picture.h"
#include "vehicle/truck_picture.h"
#include "vehicle/truck_placeholder.h"
#include "vehicle/tyre_picture.h"

namespace vehicle {
namespace {

// Angular damping every shipped trailer scene sets; schemes without resistance keep it.
constexpr double SCENE_DAMPING = 2.0;

// One expected result: how many axle previews the scheme leaves visible, the x of their average
// position, and the trailer's angular damping once the scheme is set.
struct Row {
  int feet;
  const char* letter;
  int shown;
  double pivot;
  double damping;
};

// The published pivots and damping, written out independently of the table under test.
const std::vector<Row> ROWS = {
    {1, "a", 1, -405, SCENE_DAMPING},       {1, "b", 1, -400, SCENE_DAMPING},
    {1, "c", 1, -435, SCENE_DAMPING},       {7, "a", 2, -407.5, SCENE_DAMPING},
    {7, "b", 2, -407.5, SCENE_DAMPING},     {7, "c", 2, -407.5, SCENE_DAMPING},
    {13, "a", 3, -452.33, SCENE_DAMPING},   {13, "b", 3, -452.33, -0.97},
    {13, "c", 3, -628.67, SCENE_DAMPING},   {20, "a", 1, -385, SCENE_DAMPING},
    {28, "a", 1, -493, SCENE_DAMPING},      {28, "b", 2, -465.5, SCENE_DAMPING},
    {28, "c", 3, -437.67, SCENE_DAMPING},   {35, "a", 2, -574, SCENE_DAMPING},
    {35, "b", 2, -470.5, SCENE_DAMPING},    {35, "c", 2, -522.5, SCENE_DAMPING},
    {35, "d", 3, -496.33, SCENE_DAMPING},   {40, "a", 2, -642.5, SCENE_DAMPING},
    {40, "b", 2, -552.5, SCENE_DAMPING},    {40, "c", 2, -587.5, SCENE_DAMPING},
    {40, "d", 4, -587.5, SCENE_DAMPING},    {40, "e", 2, -498, SCENE_DAMPING},
    {45, "a", 3, -644.33, SCENE_DAMPING},   {45, "b", 3, -177.67, SCENE_DAMPING},
    {45, "c", 2, -90, SCENE_DAMPING},       {45, "d", 3, -644.33, SCENE_DAMPING},
    {45, "e", 3, -644.33, -0.97},           {48, "a", 2, -621.5, SCENE_DAMPING},
    {48, "b", 2, -742, SCENE_DAMPING},      {48, "c", 2, -742, SCENE_DAMPING},
    {48, "d", 4, -689, -0.97},              {53, "a", 2, -708.5, SCENE_DAMPING},
    {53, "b", 2, -809.5, SCENE_DAMPING},    {53, "c", 2, -674.5, SCENE_DAMPING},
    {53, "d", 3, -686, -0.985},             {53, "e", 2, -760, 0.0},
    {53, "f", 4, -757, 0.0},                {53, "g", 2, -639, 0.0},
    {100, "a", 4, -1291.75, SCENE_DAMPING}, {100, "b", 4, -1045.75, SCENE_DAMPING},
    {100, "c", 4, -797.75, SCENE_DAMPING},  {100, "d", 2, -480.5, SCENE_DAMPING},
};

// Previews are numbered from 1 up to and including MAX_AXLE_PREVIEWS, and each must exist because
// the pointer is used unchecked.
int visiblePreviews(const Trailer& t) {
  int n = 0;
  for (int i = 1; i <= MAX_AXLE_PREVIEWS; ++i) n += t.axlePreview(i)->visible ? 1 : 0;
  return n;
}

TEST(AxleSchemes, EveryRowPivotsAndDampsAsPublished) {
  // The loop walks only the expected rows, so without this a scheme added to the table alone would
  // go untested.
  ASSERT_EQ(ROWS.size(), AXLE_SCHEMES.size());
  for (const Row& r : ROWS) {
    SCOPED_TRACE(std::to_string(r.feet) + r.letter);
    auto t = Trailer::instantiate(r.feet);
    t->setAxles(r.letter);
    // The pivots are written to two decimals, and an average over three axles often ends in
    // thirds: -452.333 against -452.33 is off by 0.0033, inside the tolerance.
    EXPECT_NEAR(t->averageAxlePosition.x, r.pivot, 0.005);
    EXPECT_EQ(t->averageAxlePosition.y, 0.0);
    EXPECT_EQ(visiblePreviews(*t), r.shown);
    EXPECT_DOUBLE_EQ(t->angularDamping(), r.damping);
    EXPECT_EQ(t->cross3()->position, t->averageAxlePosition);
    EXPECT_EQ(t->trailerSize, "trailer" + std::to_string(r.feet));
    // Every scheme the table lists is one the placeholder allows.
    EXPECT_TRUE(isAllowedAxleLetter(r.feet, r.letter));
  }
}

TEST(AxleSchemes, SizeSevenKeepsItsSecondAxleWhereTheSceneHasIt) {
  auto t = Trailer::instantiate(7);
  // Read before the scheme is applied, so the expectation comes from the scene and not from what
  // setAxles() did.
  const double scenePreview2 = t->axlePreview(2)->position.x;
  t->setAxles("b");
  EXPECT_EQ(t->axlePreview(1)->position.x, -435.0);
  EXPECT_EQ(t->axlePreview(2)->position.x, scenePreview2);
  EXPECT_TRUE(t->axlePreview(2)->visible);
  // With the first axle at -435 and the listed pivot of -407.5, the scene's second axle sits at
  // about -380.
  EXPECT_DOUBLE_EQ(t->averageAxlePosition.x, (-435.0 + scenePreview2) / 2.0);
}

TEST(AxleSchemes, UnknownLetterIsLoggedAndKeepsTheScenePreviews) {
  std::vector<std::string> lines;
  const int sink = engine::log::addSink([&](const std::string& l) { lines.push_back(l); });
  // Size 53 has schemes "a" to "g", so "h" is the first letter past them and "z" is far outside.
  // Each letter gets a fresh trailer, so the first cannot affect the second.
  for (const char* letter : {"h", "z"}) {
    auto t = Trailer::instantiate(53);
    std::vector<engine::Vec2> before;
    double sum = 0.0;
    int shown = 0;
    for (int i = 1; i <= MAX_AXLE_PREVIEWS; ++i) {
      before.push_back(t->axlePreview(i)->position);
      // Only visible previews count towards the average, while the positions of hidden ones are
      // still recorded to show that they don't move either.
      if (t->axlePreview(i)->visible) sum += t->axlePreview(i)->position.x, ++shown;
    }
    // Drops whatever was logged while the trailer was built, so the first and last lines checked
    // next belong to setAxles().
    lines.clear();
    t->setAxles(letter);
    EXPECT_EQ(lines.back(), std::string("ERROR:UNKNOWN AXLES SCHEME: ") + letter);
    EXPECT_EQ(lines.front(), std::string("axles scheme: ") + letter + ", trailer Size: trailer53");
    for (int i = 1; i <= MAX_AXLE_PREVIEWS; ++i) EXPECT_EQ(t->axlePreview(i)->position, before[i - 1]);
    EXPECT_DOUBLE_EQ(t->averageAxlePosition.x, sum / shown);
    // The letter is kept although no scheme matches it; only the previews and the damping stay as
    // the scene set them.
    EXPECT_EQ(t->axlesScheme, letter);
    EXPECT_DOUBLE_EQ(t->angularDamping(), SCENE_DAMPING);
  }
  engine::log::removeSink(sink);
}

TEST(AxleSchemes, LevelCheckUsesTheSameSizesAndLetters) {
  // The range runs past both ends of the sizes, 1 and 100, and covers the gaps between them, so
  // the two sides must also agree on sizes that are not offered.
  for (int feet = -1; feet <= 101; ++feet) {
    EXPECT_EQ(game::isTrailerSize(feet), isTrailerSize(feet)) << feet;
    EXPECT_EQ(game::allowedAxleLetters(feet), allowedAxleLetters(feet)) << feet;
  }
}

TEST(PlaceholderRules, SizeSteppingAndClamping) {
  struct Case {
    int typed, expected;
  };
  // A value one step from an offered size moves on to the neighbour in that direction: 54 goes up
  // from 53 to 100, 52 goes down from 53 to 48. Anything below 1 or above 100 is clamped, and 60,
  // next to no offered size, stays as typed.
  const Case cases[] = {{54, 100}, {52, 48}, {2, 7}, {0, 1}, {-30, 1}, {101, 100}, {250, 100},
                        {99, 53},  {6, 1},   {8, 13}, {21, 28}, {53, 53}, {60, 60}};
  for (const Case& c : cases) EXPECT_EQ(trailerSizeRule(c.typed), c.expected) << c.typed;
}

TEST(PlaceholderRules, NewSizeTakesItsFirstLetter) {
  TruckPlaceholder ph;
  ph.setTrailerSize(54);
  EXPECT_EQ(ph.trailerSize_20_28_35_40_45_48_53_100_13_7_1, 100);
  EXPECT_EQ(ph.trailerAxlesType, "a");
  // 19 is one below 20, so it steps down to 13.
  ph.setTrailerSize(19);
  EXPECT_EQ(ph.trailerSize_20_28_35_40_45_48_53_100_13_7_1, 13);
}

TEST(PlaceholderRules, EditorReplacesALetterTheSizeRefuses) {
  TruckPlaceholder ph;
  // Written straight to the field, so setTrailerSize() does not choose a letter. Size 20 has only
  // "a", which makes "c" a refused letter: the first update reports and replaces it, and the
  // second finds nothing to say.
  ph.trailerSize_20_28_35_40_45_48_53_100_13_7_1 = 20;
  ph.setAxles("c");
  EXPECT_EQ(ph.editorUpdate(), "MISSING AXLES SCHEME: c");
  EXPECT_EQ(ph.trailerAxlesType, "a");
  EXPECT_EQ(ph.editorUpdate(), "");
  // "j" passes for size 53 although the scheme table ends at "g" there, so an allowed letter need
  // not have a scheme. Size 48 ends at "d", hence "e" falls back to "a", and a string of two
  // letters is refused whole.
  EXPECT_EQ(fixAxleLetter(53, "j").message, "");
  EXPECT_EQ(fixAxleLetter(48, "e").letter, "a");
  EXPECT_EQ(fixAxleLetter(48, "ab").message, "MISSING AXLES SCHEME: ab");
}

TEST(PlaceholderRules, EditorAppliesChangedTintsToThePreviews) {
  TruckPlaceholder ph;
  ph.truck_hue = 0.25;
  ph.trailer_bri = -0.5;
  // Setting the fields is not enough for this check; the update is what has to carry them to the
  // previews.
  ph.editorUpdate();
  EXPECT_EQ(ph.truckPreview()->tint.hue, 0.25);
  EXPECT_EQ(ph.trailerPreview()->tint.bri, -0.5);
}

TEST(TrailerHighlights, OpacityFollowsTheArticulation) {
  // The second argument picks the side: 1 responds to positive angles and -1 to negative ones. At
  // 2.5 degrees both are still dark, at 5 the matching side is half lit, and by 30 it is held at
  // 1.
  EXPECT_EQ(Trailer::highlightOpacity(2.5, 1), 0.0);
  EXPECT_EQ(Trailer::highlightOpacity(2.5, -1), 0.0);
  EXPECT_NEAR(Trailer::highlightOpacity(5.0, 1), 0.5, 1e-12);
  EXPECT_EQ(Trailer::highlightOpacity(5.0, -1), 0.0);
  EXPECT_NEAR(Trailer::highlightOpacity(-5.0, -1), 0.5, 1e-12);
  EXPECT_EQ(Trailer::highlightOpacity(30.0, 1), 1.0);
  const double deg = engine::PI / 180.0;
  // The difference is wrapped across the half turn: 170 minus -170 is 340, which less a full turn
  // gives -20. Swapping the arguments flips the sign.
  EXPECT_NEAR(Trailer::articulationDegrees(170 * deg, -170 * deg), -20.0, 1e-9);
  EXPECT_NEAR(Trailer::articulationDegrees(-170 * deg, 170 * deg), 20.0, 1e-9);
}

}  // namespace
}  // namespace vehicle
