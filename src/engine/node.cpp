/*
 * Keeps a tree of owned nodes and, in step with it, the sibling indexes, the depths, the name
 * counts and the SceneTree's records. A subtree added under a node in a tree enters from the top
 * down and is then made ready from the bottom up; leaving takes children before parents. parent_
 * and tree_ are set before the enter callbacks run and cleared after the exit callbacks. Outside a
 * tree the calls change only the nodes themselves.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/scene_tree.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)), life_(std::make_shared<NodeLife>()) {
  life_->node = this;
}

Node::~Node() {
  // Children go first, so their handles are cleared while the parent still exists.
  while (!children_.empty()) children_.pop_back();
  // Nodes leave the tree before they go; should one not, the tree must not keep it listed.
  if (tree_) tree_->nodeLeft(this);
  life_->node = nullptr;
}

void Node::setName(std::string name) {
  if (!parent_) {
    name_ = std::move(name);
    return;
  }
  // The new name is chosen while the old one is still counted, so this node is passed as the
  // exception. Without it, setting the name it already has would add a suffix.
  std::string unique = parent_->uniqueChildName(name, this);
  parent_->nameDropped(name_);
  name_ = std::move(unique);
  parent_->nameTaken(name_);
}

void Node::nameTaken(const std::string& name) { ++childNames_[name]; }

// Freeing "Enemy12" erases the hints for "Enemy1" and "Enemy", as either wanted name can lead to
// it by adding a number.
void Node::nameDropped(const std::string& name) {
  auto it = childNames_.find(name);
  if (it != childNames_.end() && --it->second == 0) childNames_.erase(it);
  // A freed name may be the suffix of a wanted name: forget those searches' start, so the
  // next one finds the lowest free suffix again, as a scan from 2 would.
  for (size_t end = name.size(); end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9'; --end)
    nextSuffix_.erase(name.substr(0, end - 1));
}

// With "Bolt" taken and no hint, the search tries "Bolt2", returns it if free and stores 3 for the
// next "Bolt". The result is only a proposal: the caller must count it with nameTaken.
std::string Node::uniqueChildName(const std::string& wanted, const Node* except) {
  auto taken = [&](const std::string& n) {
    auto it = childNames_.find(n);
    if (it == childNames_.end()) return false;
    // The renamed child's own current name does not count against it.
    return it->second > (except && except->name_ == n ? 1 : 0);
  };
  if (!taken(wanted)) return wanted;
  auto hint = nextSuffix_.find(wanted);
  for (int i = hint == nextSuffix_.end() ? 2 : hint->second;; ++i) {
    std::string candidate = wanted + std::to_string(i);
    if (!taken(candidate)) {
      nextSuffix_[wanted] = i + 1;
      return candidate;
    }
  }
}

Node* Node::addChild(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  Node* raw = child.get();
  raw->name_ = uniqueChildName(raw->name_, nullptr);
  nameTaken(raw->name_);
  raw->parent_ = this;
  raw->index_ = children_.size();
  children_.push_back(std::move(child));
  if (tree_) {
    raw->enterTreeRecursive(tree_);
    raw->readyRecursive();
  }
  return raw;
}

std::unique_ptr<Node> Node::removeChild(Node* child) {
  // The stored index saves a scan; unless that slot holds this very child, nothing is removed.
  if (!child || child->parent_ != this || child->index_ >= children_.size() ||
      children_[child->index_].get() != child)
    return nullptr;
  auto it = children_.begin() + static_cast<std::ptrdiff_t>(child->index_);
  std::unique_ptr<Node> owned = std::move(*it);
  it = children_.erase(it);
  for (; it != children_.end(); ++it) --(*it)->index_;
  nameDropped(owned->name_);
  // parent_ stays set through the exit callbacks, though the child is already off the list of
  // children.
  if (owned->tree_) owned->exitTreeRecursive();
  owned->parent_ = nullptr;
  return owned;
}

void Node::moveChild(Node* child, size_t index) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  const size_t from = static_cast<size_t>(it - children_.begin());
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  // Clamped after the erase, when the list is one shorter: of 4 children, moving index 1 to 9
  // gives 3, the last place. Only indexes 1 to 3 then need renumbering.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
  for (size_t i = std::min(from, index); i <= std::max(from, index); ++i) children_[i]->index_ = i;
  // The subtree's place in the processing order changed with it.
  if (tree_ && from != index) tree_->subtreeMoved(child);
}

size_t Node::indexInParent() const { return parent_ ? index_ : 0; }

Node* Node::findChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// For "../hud" the walk steps to the parent and then looks up "hud" among its children. Empty
// parts are skipped, so "a//b" is "a/b"; going above the topmost node gives null.
Node* Node::getNode(std::string_view path) const {
  const Node* current = this;
  if (!path.empty() && path.front() == '/') {
    if (!tree_) return nullptr;
    current = tree_->root();
    path.remove_prefix(1);
    // "/root/..." names the root itself first.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    if (first != current->name_) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = current->parent_;
      continue;
    }
    current = current->findChild(part);
  }
  return const_cast<Node*>(current);
}

std::string Node::path() const {
  if (!parent_) return "/" + name_;
  return parent_->path() + "/" + name_;
}

bool Node::isAncestorOf(const Node* other) const {
  for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

void Node::addToGroup(const std::string& group) {
  // Only a real change reaches the tree; a node outside one is registered by enterTreeRecursive
  // when it enters.
  if (groups_.insert(group).second && tree_) tree_->groupAdd(group, this);
}

void Node::removeFromGroup(const std::string& group) {
  if (groups_.erase(group) && tree_) tree_->groupRemove(group, this);
}

// The flag is kept per node, so each instance finds out for itself by running this body.
void Node::process(double) {
  processIsEmpty_ = true;
  if (tree_) tree_->processListChanged(this);
}

void Node::physicsProcess(double) {
  physicsIsEmpty_ = true;
  if (tree_) tree_->processListChanged(this);
}

void Node::input(const InputEvent&) {
  inputIsEmpty_ = true;
  if (tree_) tree_->processListChanged(this);
}

void Node::unhandledInput(const InputEvent&) {
  unhandledIsEmpty_ = true;
  if (tree_) tree_->processListChanged(this);
}

void Node::setProcessInput(bool on) {
  wantsInput_ = on;
  if (tree_) tree_->processListChanged(this);
}

void Node::setProcessUnhandledInput(bool on) {
  wantsUnhandled_ = on;
  if (tree_) tree_->processListChanged(this);
}

void Node::setProcess(bool on) {
  wantsProcess_ = on;
  if (tree_) tree_->processListChanged(this);
}

void Node::setPhysicsProcess(bool on) {
  wantsPhysics_ = on;
  if (tree_) tree_->processListChanged(this);
}

PauseMode Node::effectivePauseMode() const {
  for (const Node* n = this; n; n = n->parent_)
    if (n->pauseMode != PauseMode::Inherit) return n->pauseMode;
  return PauseMode::Stop;
}

bool Node::canProcess() const {
  if (!tree_) return false;
  if (!tree_->paused()) return true;
  return effectivePauseMode() == PauseMode::Always;
}

void Node::queueFree() {
  if (queuedForDeletion_) return;
  if (!tree_) {
    // Outside the tree nothing else runs this frame; a parentless node is owned by the
    // caller, so only a detached child can be freed here.
    queuedForDeletion_ = true;
    // removeChild hands back the owning pointer and it is dropped here, so this object is
    // destroyed by the end of the statement: touch no member afterwards.
    if (parent_) parent_->removeChild(this);
    return;
  }
  queuedForDeletion_ = true;
  // Nothing of a freed subtree runs again, though it stays in the tree until the frame ends.
  tree_->unlistSubtree(this);
  tree_->queueDelete(this);
}

void Node::leaveTreeAndFree() {
  if (queuedForDeletion_) return;
  SceneTree* t = tree_;
  if (!t || !parent_) {
    queueFree();
    return;
  }
  // Set before the removal, so an exit callback that asks to free this node again changes nothing.
  queuedForDeletion_ = true;
  t->freeAtFrameEnd(parent_->removeChild(this));
}

void Node::enterTreeRecursive(SceneTree* tree) {
  tree_ = tree;
  depth_ = parent_ ? parent_->depth_ + 1 : 0;
  for (const auto& g : groups_) tree->groupAdd(g, this);
  tree->nodeEntered(this);
  enterTree();
  // Index loop: enterTree may add children.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->enterTreeRecursive(tree);
}

void Node::readyRecursive() {
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->readyRecursive();
  // The tree is checked again because a child's ready() may have taken this node out. ready_ is
  // set first, so a nested call cannot run ready() twice.
  if (!ready_ && tree_) {
    ready_ = true;
    ready();
  }
}

void Node::exitTreeRecursive() {
  // Last child first and children before the node, the reverse of entering. tree_ is cleared last,
  // so exitTree() can still reach the tree.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) (*it)->exitTreeRecursive();
  exitTree();
  if (tree_) {
    for (const auto& g : groups_) tree_->groupRemove(g, this);
    tree_->nodeLeft(this);
  }
  tree_ = nullptr;
}

}  // namespace engine
