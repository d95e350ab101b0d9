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

// Whether a comes before b in the tree's pre-order; both are in the tree and distinct.
bool precedes(const Node* a, const Node* b, size_t depthA, size_t depthB) {
  const Node* x = a;
  const Node* y = b;
  for (; depthA > depthB; --depthA) x = x->parent();
  for (; depthB > depthA; --depthB) y = y->parent();
  // One is an ancestor of the other: the ancestor comes first.
  if (x == y) return x == a;
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return x->indexInParent() < y->indexInParent();
}

// The nodes of a subtree in pre-order.
void collectSubtree(Node* node, std::vector<Node*>& out) {
  out.push_back(node);
  for (const auto& c : node->children()) collectSubtree(c.get(), out);
}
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

  inInputStage_ = true;
  if (observer_.frameStarting) observer_.frameStarting(realDt);
  std::vector<InputEvent> events;
  events.swap(pendingInput_);
  for (const auto& e : events) {
    if (observer_.eventDispatching) observer_.eventDispatching(e);
    dispatchInput(e);
  }
  inInputStage_ = false;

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

  runPass(processList_, gameDt, &Node::process, &Node::processPass_);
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
  runPass(physicsList_, PHYSICS_TICK, &Node::physicsProcess, &Node::physicsPass_);
  if (!paused_ && physics_) physics_->step(PHYSICS_TICK);
}

void SceneTree::runPass(ProcessList& list, double dt, void (Node::*callback)(double), uint64_t Node::*ranIn) {
  const uint64_t pass = ++list.pass;
  // Index loop: a callback may add or remove nodes, and list() and unlist() move the cursor.
  for (list.cursor = 0; list.cursor < static_cast<std::ptrdiff_t>(list.nodes.size()); ++list.cursor) {
    Node* n = list.nodes[static_cast<size_t>(list.cursor)];
    // A listed node is in this tree: only a pause can hold it back.
    if (n->*ranIn == pass || (paused_ && !n->canProcess())) continue;
    n->*ranIn = pass;
    (n->*callback)(dt);
  }
  list.cursor = -1;
}

void SceneTree::list(ProcessList& list, Node* node, bool Node::*flag) {
  if (node->*flag) return;
  const size_t depth = node->depth_;
  auto at = std::lower_bound(list.nodes.begin(), list.nodes.end(), node, [&](const Node* listed, const Node* n) {
    return precedes(listed, n, listed->depth_, depth);
  });
  const auto pos = at - list.nodes.begin();
  list.nodes.insert(at, node);
  node->*flag = true;
  // The running node moved up one place; so did everything after it.
  if (list.cursor >= 0 && pos <= list.cursor) ++list.cursor;
}

void SceneTree::unlist(ProcessList& list, Node* node, bool Node::*flag) {
  if (!(node->*flag)) return;
  auto& v = list.nodes;
  size_t pos = v.size();
  // The running node, or the one before the last to leave (a subtree leaves backwards).
  if (list.cursor >= 0 && static_cast<size_t>(list.cursor) < v.size() && v[static_cast<size_t>(list.cursor)] == node)
    pos = static_cast<size_t>(list.cursor);
  else if (list.lastErased > 0 && list.lastErased <= v.size() && v[list.lastErased - 1] == node)
    pos = list.lastErased - 1;
  else
    pos = static_cast<size_t>(std::find(v.begin(), v.end(), node) - v.begin());
  node->*flag = false;
  if (pos == v.size()) return;
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(pos));
  list.lastErased = pos;
  // Forwards the next node takes the place of the one that left; backwards it is still below it.
  const auto at = static_cast<std::ptrdiff_t>(pos);
  if (list.cursor >= 0 && (list.backwards ? at < list.cursor : at <= list.cursor)) --list.cursor;
}

void SceneTree::relist(Node* node) {
  bool freed = false;
  for (const Node* n = node; n && !freed; n = n->parent_) freed = n->queuedForDeletion_;
  const bool live = node->tree_ == this && !freed;
  auto place = [&](ProcessList& l, bool wanted, bool Node::*flag) {
    if (live && wanted)
      list(l, node, flag);
    else
      unlist(l, node, flag);
  };
  place(processList_, node->wantsProcess_ && !node->processIsEmpty_, &Node::inProcessList_);
  place(physicsList_, node->wantsPhysics_ && !node->physicsIsEmpty_, &Node::inPhysicsList_);
  place(inputList_, node->wantsInput_ && !node->inputIsEmpty_, &Node::inInputList_);
  place(unhandledList_, node->wantsUnhandled_ && !node->unhandledIsEmpty_, &Node::inUnhandledList_);
}

void SceneTree::nodeEntered(Node* node) { relist(node); }

void SceneTree::processListChanged(Node* node) { relist(node); }

void SceneTree::unlistSubtree(Node* node) {
  std::vector<Node*> nodes;
  collectSubtree(node, nodes);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) unlistEverywhere(*it);
}

void SceneTree::subtreeMoved(Node* node) {
  unlistSubtree(node);
  std::vector<Node*> nodes;
  collectSubtree(node, nodes);
  for (Node* n : nodes) relist(n);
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
  deliver(inputList_, event, &Node::input, &Node::inputPass_);
  if (event.handled) return;
  if (guiInput_) guiInput_(event);
  if (event.handled) return;
  deliver(unhandledList_, event, &Node::unhandledInput, &Node::unhandledPass_);
  if (event.type == InputEvent::Type::Quit && !event.handled && quitHandler_) quitHandler_();
}

void SceneTree::deliver(ProcessList& list, const InputEvent& e, void (Node::*callback)(const InputEvent&),
                        uint64_t Node::*ranIn) {
  const uint64_t pass = ++list.pass;
  // Backwards through the pre-order: the node drawn last (topmost) hears an event first.
  for (list.cursor = static_cast<std::ptrdiff_t>(list.nodes.size()) - 1; list.cursor >= 0; --list.cursor) {
    Node* n = list.nodes[static_cast<size_t>(list.cursor)];
    if (n->*ranIn == pass || (paused_ && !n->canProcess())) continue;
    n->*ranIn = pass;
    (n->*callback)(e);
    if (e.handled) break;
  }
  list.cursor = -1;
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
  // Only the ones there now: a timeout or a tween callback may create new ones (appended), which
  // start next frame. The lists own them until the sweeps after the loops, whoever else lets go
  // in a callback, so a plain pointer holds through one.
  for (size_t i = 0, n = timers_.size(); i < n; ++i) {
    Timer* t = timers_[i].get();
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

  for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
    Tween* tw = tweens_[i].get();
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

size_t SceneTree::groupSize(const std::string& group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? 0 : it->second.size();
}

void SceneTree::groupAdd(const std::string& group, Node* node) {
  auto& v = groups_[group];
  if (std::find(v.begin(), v.end(), node) == v.end()) v.push_back(node);
}

void SceneTree::groupRemove(const std::string& group, Node* node) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  // An empty group stays: its list may be held (see group()).
  std::erase(it->second, node);
}

void SceneTree::queueDelete(Node* node) { toFree_.push_back(Weak<Node>(node)); }

void SceneTree::nodeLeft(Node* node) { unlistEverywhere(node); }

void SceneTree::unlistEverywhere(Node* node) {
  unlist(processList_, node, &Node::inProcessList_);
  unlist(physicsList_, node, &Node::inPhysicsList_);
  unlist(inputList_, node, &Node::inInputList_);
  unlist(unhandledList_, node, &Node::inUnhandledList_);
}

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
