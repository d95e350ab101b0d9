#include "engine/scene_tree.h"

#include <algorithm>

#include "engine/deferred.h"
#include "engine/input.h"
#include "engine/interface_layer.h"
#include "engine/physics_world.h"

namespace engine {
namespace {
SceneTree* g_current = nullptr;
// Floating-point slack so that 60 frames of 1/60 s give exactly 60 ticks.
constexpr double TICK_EPSILON = 1e-9;
}  // namespace

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
  previous_ = g_current;
  g_current = this;
  clearDeferred();
  root_->enterTreeRecursive(this);
  root_->readyRecursive();
}

SceneTree::~SceneTree() {
  // Nodes may unregister from the physics world while they go, so they go first; the world
  // announces no touches ending while the whole tree comes down.
  if (physics_) physics_->shutDown();
  auto children = root_->children().size();
  while (children-- > 0) root_->removeChild(root_->children().back().get());
  root_->exitTreeRecursive();
  root_.reset();
  detached_.clear();
  timers_.clear();
  tweens_.clear();
  physics_.reset();
  clearDeferred();
  if (g_current == this) g_current = previous_;
}

SceneTree* SceneTree::current() { return g_current; }

PhysicsWorld& SceneTree::physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
  return *physics_;
}

void SceneTree::frame(double realDt) {
  if (realDt < 0.0) realDt = 0.0;
  frameSeconds_ = realDt;
  Input::get().beginFrame();

  std::vector<InputEvent> events;
  events.swap(pendingInput_);
  for (const auto& e : events) dispatchInput(e);

  double gameDt = realDt * timeScale_;
  accumulator_ += gameDt;
  int ticks = 0;
  while (accumulator_ + TICK_EPSILON >= PHYSICS_TICK) {
    accumulator_ -= PHYSICS_TICK;
    if (ticks++ >= MAX_TICKS_PER_FRAME) {
      accumulator_ = 0.0;
      break;
    }
    physicsTick();
  }
  if (accumulator_ < 0.0) accumulator_ = 0.0;

  processNode(root_.get(), gameDt);
  advanceTimers(gameDt);
  if (!paused_) gameTime_ += gameDt;

  // Deferred calls may free nodes and freeing may queue calls; run both until quiet.
  for (int guard = 0; guard < 64; ++guard) {
    size_t ran = flushDeferred();
    bool freed = !toFree_.empty() || !detached_.empty();
    flushFrees();
    if (ran == 0 && !freed) break;
  }

  realTime_ += realDt;
  ++frames_;
}

void SceneTree::physicsTick() {
  ++ticks_;
  physicsProcessNode(root_.get(), PHYSICS_TICK);
  if (!paused_ && physics_) physics_->step(PHYSICS_TICK);
}

void SceneTree::processNode(Node* node, double dt) {
  if (node->queuedForDeletion_) return;
  if (node->wantsProcess_ && node->canProcess()) node->process(dt);
  // Index loop: callbacks may add children.
  for (size_t i = 0; i < node->children_.size(); ++i) processNode(node->children_[i].get(), dt);
}

void SceneTree::physicsProcessNode(Node* node, double dt) {
  if (node->queuedForDeletion_) return;
  if (node->wantsPhysics_ && node->canProcess()) node->physicsProcess(dt);
  for (size_t i = 0; i < node->children_.size(); ++i) physicsProcessNode(node->children_[i].get(), dt);
}

void SceneTree::pushInput(const InputEvent& event) { pendingInput_.push_back(event); }

void SceneTree::setScreenSize(Vec2 pixels) {
  if (!(pixels.x > 0.0) || !(pixels.y > 0.0)) return;
  screenSize_ = pixels;
  for (Node* n : nodesInGroup(InterfaceLayer::GROUP)) static_cast<InterfaceLayer*>(n)->setScreenSize(pixels);
}

void SceneTree::freeAtFrameEnd(std::unique_ptr<Node> node) {
  if (node) detached_.push_back(std::move(node));
}

void SceneTree::dispatchInput(const InputEvent& event) {
  Input::get().feed(event);
  if (event.type == InputEvent::Type::Resize && event.position.x > 0.0 && event.position.y > 0.0)
    screenSize_ = event.position;
  event.handled = false;
  inputNode(root_.get(), event, false);
  if (event.handled) return;
  if (guiInput_) guiInput_(event);
  if (event.handled) return;
  inputNode(root_.get(), event, true);
  if (event.type == InputEvent::Type::Quit && !event.handled && quitHandler_) quitHandler_();
}

// Reverse pre-order: the node drawn last (topmost) hears an event first.
void SceneTree::inputNode(Node* node, const InputEvent& e, bool unhandled) {
  if (node->queuedForDeletion_) return;
  for (size_t i = node->children_.size(); i-- > 0;) {
    if (i >= node->children_.size()) continue;
    inputNode(node->children_[i].get(), e, unhandled);
    if (e.handled) return;
  }
  if (!node->canProcess()) return;
  if (unhandled) {
    if (node->wantsUnhandled_) node->unhandledInput(e);
  } else if (node->wantsInput_) {
    node->input(e);
  }
}

std::shared_ptr<Timer> SceneTree::createTimer(double seconds, bool repeat, bool whilePaused, Node* owner) {
  auto t = std::make_shared<Timer>();
  t->waitTime_ = std::max(0.0, seconds);
  t->timeLeft_ = t->waitTime_;
  t->repeat_ = repeat;
  t->whilePaused_ = whilePaused;
  t->hasOwner_ = owner != nullptr;
  t->owner_ = Weak<Node>(owner);
  timers_.push_back(t);
  return t;
}

std::shared_ptr<Tween> SceneTree::createTween(Node* owner, bool whilePaused) {
  auto t = std::make_shared<Tween>();
  t->whilePaused_ = whilePaused;
  t->hasOwner_ = owner != nullptr;
  t->owner_ = Weak<Node>(owner);
  tweens_.push_back(t);
  return t;
}

void SceneTree::advanceTimers(double dt) {
  // Snapshots: a timeout or a tween callback may create new ones, which start next frame.
  auto timers = timers_;
  for (auto& t : timers) {
    if (!t->running_) continue;
    if (t->hasOwner_ && !t->owner_) {
      t->running_ = false;
      continue;
    }
    if (paused_ && !t->whilePaused_) continue;
    t->timeLeft_ -= dt;
    if (t->timeLeft_ <= TICK_EPSILON) {
      if (t->repeat_ && t->waitTime_ > 0.0) {
        while (t->timeLeft_ <= TICK_EPSILON) t->timeLeft_ += t->waitTime_;
      } else {
        t->timeLeft_ = 0.0;
        t->running_ = false;
      }
      t->timeout.emit();
    }
  }
  std::erase_if(timers_, [](const auto& t) { return !t->running_; });

  auto tweens = tweens_;
  for (auto& tw : tweens) {
    if (!tw->running_) continue;
    if (paused_ && !tw->whilePaused_) continue;
    tw->advance(dt);
  }
  std::erase_if(tweens_, [](const auto& t) { return !t->running_; });
}

std::vector<Node*> SceneTree::nodesInGroup(const std::string& group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? std::vector<Node*>{} : it->second;
}

void SceneTree::groupAdd(const std::string& group, Node* node) {
  auto& v = groups_[group];
  if (std::find(v.begin(), v.end(), node) == v.end()) v.push_back(node);
}

void SceneTree::groupRemove(const std::string& group, Node* node) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  std::erase(it->second, node);
  if (it->second.empty()) groups_.erase(it);
}

void SceneTree::queueDelete(Node* node) { toFree_.push_back(Weak<Node>(node)); }

void SceneTree::nodeLeft(Node* /*node*/) {}

void SceneTree::flushFrees() {
  std::vector<std::unique_ptr<Node>> detached;
  detached.swap(detached_);
  detached.clear();
  std::vector<Weak<Node>> list;
  list.swap(toFree_);
  for (auto& w : list) {
    Node* n = w.get();
    // A node whose ancestor went first is already gone.
    if (!n) continue;
    if (n->parent_) {
      n->parent_->removeChild(n);  // the returned owner dies here
    }
  }
}

}  // namespace engine
