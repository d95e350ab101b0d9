/*
 * Checks that a freshly built SceneTree already has a root named "root".
 */
#include <gtest/gtest.h>

#include "engine/scene_tree.h"

using namespace engine;

TEST(Node, Placeholder) {
  SceneTree tree;
  EXPECT_EQ(tree.root()->name(), "root");
}
