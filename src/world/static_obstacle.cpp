/*
 * Makes the static body in the constructor, so that shapes can be added before the node starts;
 * the penalty flag is read later, in ready().
 */
#include "world/static_obstacle.h"

#include "engine/static_body_2d.h"
#include "world/collision_layers.h"

namespace world {

StaticObstacle::StaticObstacle(std::string name) : engine::Node2D(std::move(name)) {
  auto body = std::make_unique<engine::StaticBody2D>("staticBody");
  body->setCollisionLayer(layers::SCENERY_LAYER);
  body->setCollisionMask(layers::SCENERY_MASK);
  body_ = add(std::move(body));
}

void StaticObstacle::ready() { applyImpactPenaltyGroup(*this); }

}  // namespace world
