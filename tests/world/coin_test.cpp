/*
 * Checks that collecting the last coin opens the gates and that resetting the coins closes them
 * again. The link between the two is the coin group: a collected coin leaves it, a reset one
 * rejoins it, and gates open once it is empty. The fixture builds two coins and two kinds of gate,
 * and tests either call collect() directly or put a truck on a coin and step frames. The last test
 * goes through the same cycle in a level loaded from a file.
 */
#include <fstream>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/static_body_2d.h"
#include "game/level.h"
#include "game_harness.h"
#include "state/global.h"
#include "world/coin.h"
#include "world/coin_gate.h"
#include "world/node_meta.h"
#include "world_fixture.h"

using world_testing::WorldTest;

namespace {

constexpr uint32_t LAYER = world::layers::SCENERY_LAYER;
constexpr uint32_t MASK = world::layers::SCENERY_MASK;

}  // namespace

class CoinTest : public WorldTest {
 protected:
  world::Coin* coinA = nullptr;
  world::Coin* coinB = nullptr;
  world::CoinGate* gate = nullptr;
  engine::Node2D* looseGate = nullptr;
  engine::StaticBody2D* looseBody = nullptr;

  void SetUp() override {
    auto* layer = add(std::make_unique<engine::Node2D>("coins"));
    coinA = add(std::make_unique<world::Coin>("coinA"), layer);
    coinA->position = {100, 100};
    coinB = add(std::make_unique<world::Coin>("coinB"), layer);
    coinB->position = {400, 100};
    auto g = std::make_unique<world::CoinGate>();
    // A 40 by 200 box centred on (20, 100) has its corner on the gate's origin, so with the gate
    // at (700, 0) it covers x 700..740 and y 0..200.
    g->staticBody()->addShape(engine::CollisionShape::box({40, 200}, {20, 100}));
    g->position = {700, 0};
    gate = add(std::move(g));
    // Any node in the group is a gate; its whole subtree switches.
    auto loose = std::make_unique<engine::Node2D>("barrier");
    loose->addToGroup(world::CoinGate::GROUP);
    // The body sits two levels below the group member, so a switch that only looked at direct
    // children would miss it.
    auto* holder = loose->make<engine::Node2D>("holder");
    auto body = std::make_unique<engine::StaticBody2D>("pole");
    body->addShape(engine::CollisionShape::box({10, 10}));
    body->setCollisionLayer(world::layers::SOLID);
    body->setCollisionMask(world::layers::PROP);
    looseBody = holder->add(std::move(body));
    looseGate = add(std::move(loose));
  }

  size_t coinsLeft() { return tree.nodesInGroup(world::Coin::GROUP).size(); }
};

TEST_F(CoinTest, TheLastCoinOpensEveryGateAndAResetClosesThemAgain) {
  coinA->collect();
  EXPECT_EQ(coinsLeft(), 1u);
  EXPECT_TRUE(gate->visible) << "gates stand while any coin is left";
  EXPECT_EQ(gate->staticBody()->collisionLayer(), LAYER);

  coinB->collect();
  EXPECT_EQ(coinsLeft(), 0u);
  EXPECT_EQ(coinB->currentAnimation(), "shrink");
  // holder is in the list because each node's own visible flag is read: hiding only the root would
  // leave the child's flag true.
  for (engine::Node2D* n : {static_cast<engine::Node2D*>(gate), looseGate, looseGate->getNodeAs<engine::Node2D>("holder")})
    EXPECT_FALSE(n->visible) << n->name();
  EXPECT_EQ(gate->staticBody()->collisionLayer(), 0u);
  EXPECT_EQ(gate->staticBody()->collisionMask(), 0u);
  EXPECT_EQ(looseBody->collisionLayer(), 0u);
  // The bits that were zeroed are kept as metadata on the body itself, so the later reset has
  // something to restore.
  EXPECT_EQ(world::meta::get(gate->staticBody(), world::CoinGate::OLD_LAYER_META), LAYER);
  EXPECT_EQ(world::meta::get(looseBody, world::CoinGate::OLD_MASK_META), world::layers::PROP);

  // A second gate update while all are gone keeps the saved values.
  world::updateCoinGates(tree);
  // Were the zeroed bits saved again by that update, these resets would bring back 0 and the gates
  // would stand without collision.
  coinA->reset();
  coinB->reset();
  EXPECT_EQ(coinsLeft(), 2u);
  EXPECT_EQ(coinA->currentAnimation(), "reset");
  EXPECT_TRUE(gate->visible);
  EXPECT_TRUE(looseGate->getNodeAs<engine::Node2D>("holder")->visible);
  EXPECT_EQ(gate->staticBody()->collisionLayer(), LAYER);
  EXPECT_EQ(gate->staticBody()->collisionMask(), MASK);
  EXPECT_EQ(looseBody->collisionLayer(), world::layers::SOLID);
  EXPECT_EQ(looseBody->collisionMask(), world::layers::PROP);
}

TEST_F(CoinTest, ARigBodyCollectsACoinOnceHoweverOftenItEnters) {
  vehicle::Truck* truck = tractor({100, 400});
  engine::RigidBody2D* prop = add(std::make_unique<engine::RigidBody2D>("crate"));
  prop->addShape(engine::CollisionShape::box({20, 20}));
  prop->position = {400, 100};
  prop->setCollisionLayer(world::layers::PROP_LAYER);
  prop->setCollisionMask(world::layers::PROP_MASK);
  frames(2);
  EXPECT_EQ(coinsLeft(), 2u) << "props do not collect coins";

  // Leaving between passes makes the second visit a fresh entry; the count must stay at 1, since
  // coinA is already gone.
  for (int pass = 0; pass < 2; ++pass) {
    truck->teleport({100, 100}, 0);
    frames(2);
    truck->teleport({100, 400}, 0);
    frames(2);
    EXPECT_EQ(coinsLeft(), 1u) << "pass " << pass;
  }
  EXPECT_FALSE(coinA->available());
  EXPECT_TRUE(coinB->available());
  EXPECT_TRUE(gate->visible);
}

TEST_F(CoinTest, EachCollectionChimesOnceAndNotWhileMuted) {
  engine::NullAudioBackend& null = engine::Audio::useNull();
  state::Global global;
  const std::string chime = engine::files::resourcePath(world::Coin::PICKUP_SOUND);
  vehicle::Truck* truck = tractor({100, 400});
  for (int pass = 0; pass < 2; ++pass) {
    truck->teleport({100, 100}, 0);
    frames(2);
    truck->teleport({100, 400}, 0);
    frames(2);
  }
  EXPECT_EQ(null.playCount(chime), 1);
  EXPECT_FALSE(null.plays().back().loop);
  // The key is read at the moment of collection.
  global.set_save_var("mute", true, false);
  // coinB is still uncollected here, so an unchanged count can only come from the mute key.
  coinB->collect();
  EXPECT_EQ(null.playCount(chime), 1);
  global.set_save_var("mute", false, false);
  // coinA was taken by the truck, so it needs a reset before it can be collected, and chime,
  // again.
  coinA->reset();
  coinA->collect();
  EXPECT_EQ(null.playCount(chime), 2);
  engine::Audio::shutdown();
}

TEST_F(CoinTest, ShrinkRunsInGameTime) {
  coinA->collect();
  EXPECT_DOUBLE_EQ(coinA->drawScale(), 1.0);
  // The cast drops any fraction of a frame and the 2 makes up for it: at 60 frames a second a time
  // of 0.33 s would give 19 + 2 = 21 frames.
  frames(static_cast<int>(world::Coin::SHRINK_TIME * 60) + 2);
  EXPECT_DOUBLE_EQ(coinA->drawScale(), 0.0);
  coinA->reset();
  frames(static_cast<int>(world::Coin::RESET_TIME * 60) + 2);
  EXPECT_DOUBLE_EQ(coinA->drawScale(), 1.0);
}

TEST(CoinLevel, CoinsAndGatesComeBackWhenTheLevelResets) {
  testing_support::TempDir dir;
  const auto pack = dir.path() / "Resources" / "levels" / "PACK";
  std::filesystem::create_directories(pack);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the harness loads the level.
  std::ofstream(pack / "level0.tmj") << R"({"type":"map","version":"1.8","orientation":"orthogonal",
    "width":40,"height":30,"tilewidth":32,"tileheight":32,"layers":[
    {"id":1,"name":"buildings","type":"objectgroup","objects":[
      {"id":3,"name":"gate","type":"coingate","x":900,"y":100,"width":40,"height":300}]},
    {"id":2,"name":"coins","type":"objectgroup","objects":[
      {"id":4,"name":"c1","type":"coin","point":true,"x":400,"y":600},
      {"id":5,"name":"c2","type":"coin","point":true,"x":500,"y":600}]},
    {"id":6,"name":"level","type":"objectgroup","objects":[
      {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":300,"y":300},
      {"id":2,"name":"parking","type":"parking","x":500,"y":800,"width":300,"height":90}]}]})";
  testing_support::GameHarness h(dir.str());
  h.loadLevel("PACK", 0);
  game::Level* lv = h.game().currentLevel.get();
  ASSERT_NE(lv, nullptr);
  // Paths are the layer's name, then the object's name, as written in the map above.
  auto* c1 = lv->getNodeAs<world::Coin>("coins/c1");
  auto* c2 = lv->getNodeAs<world::Coin>("coins/c2");
  auto* gate = lv->getNodeAs<world::CoinGate>("buildings/gate");
  ASSERT_TRUE(c1 && c2 && gate);
  c1->collect();
  c2->collect();
  EXPECT_FALSE(gate->visible);
  lv->reset();
  EXPECT_TRUE(c1->available());
  EXPECT_TRUE(c2->available());
  EXPECT_TRUE(gate->visible);
  EXPECT_EQ(gate->staticBody()->collisionLayer(), LAYER);
}
