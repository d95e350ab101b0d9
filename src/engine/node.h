// The scene-tree node: owns its children, has a name, groups, a pause mode and the
// lifecycle callbacks (ready, process, physicsProcess, input, removal at the end of the frame).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input_event.h"
#include "engine/weak.h"

namespace engine {

class SceneTree;
class Canvas;

enum class PauseMode {
  Inherit,  // as the parent; the root counts as Stop
  Stop,     // not processed while the tree is paused
  Always,   // processed while paused too
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  // Renames; a sibling with the same name gets the new node's name suffixed by a number.
  void setName(std::string name);

  Node* parent() const { return parent_; }
  SceneTree* tree() const { return tree_; }
  bool isInsideTree() const { return tree_ != nullptr; }
  bool isReady() const { return ready_; }

  // Takes ownership. If this node is in the tree, the child (and its subtree) enters it
  // and is ready before addChild returns. Returns the raw pointer for convenience.
  Node* addChild(std::unique_ptr<Node> child);
  template <class T>
  T* add(std::unique_ptr<T> child) {
    T* raw = child.get();
    addChild(std::move(child));
    return raw;
  }
  template <class T, class... Args>
  T* make(Args&&... args) {
    return add(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Detaches the child and hands it back (it leaves the tree). Null when it is not a child.
  std::unique_ptr<Node> removeChild(Node* child);
  // Moves the child to the given index among its siblings (clamped).
  void moveChild(Node* child, size_t index);
  size_t indexInParent() const;

  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  Node* findChild(std::string_view name) const;

  // "a/b/c" relative to this node, ".." for the parent, "" or "." for this node,
  // a leading "/" from the tree root. Null when no node has the path.
  Node* getNode(std::string_view path) const;
  template <class T>
  T* getNodeAs(std::string_view path) const {
    return dynamic_cast<T*>(getNode(path));
  }
  // The path from the tree root, "/root/game/level".
  std::string path() const;
  bool isAncestorOf(const Node* other) const;

  void addToGroup(const std::string& group);
  void removeFromGroup(const std::string& group);
  bool isInGroup(const std::string& group) const { return groups_.count(group) > 0; }
  const std::set<std::string>& groups() const { return groups_; }

  PauseMode pauseMode = PauseMode::Inherit;
  // Whether this node is processed now, given the tree's pause state and the inherited mode.
  bool canProcess() const;
  PauseMode effectivePauseMode() const;

  // Frees the node at the end of the current frame (or at once when it is outside any tree).
  void queueFree();
  bool isQueuedForDeletion() const { return queuedForDeletion_; }
  // Leaves the tree at once (its bodies leave the physics world, and whatever touched them hears
  // so) and is freed at the end of the frame; handles to it answer until then. Use it when a
  // replacement enters at the same place in the same frame. Outside a tree: as queueFree.
  void leaveTreeAndFree();

  Weak<Node> weak() { return Weak<Node>(this); }
  const std::shared_ptr<NodeLife>& life() const { return life_; }

  // Called when the node enters the tree, after all its children are ready.
  virtual void ready() {}
  // Enter/exit notifications (enter runs before children enter; exit after children exit).
  virtual void enterTree() {}
  virtual void exitTree() {}

  // Which callbacks the tree calls; all on by default. A switch inside the tree takes effect at
  // once, also in the middle of a frame's pass or an event's dispatch.
  void setProcess(bool on);
  void setPhysicsProcess(bool on);
  void setProcessInput(bool on);
  void setProcessUnhandledInput(bool on);
  bool wantsProcess() const { return wantsProcess_; }
  bool wantsPhysicsProcess() const { return wantsPhysics_; }
  bool wantsInput() const { return wantsInput_; }
  bool wantsUnhandledInput() const { return wantsUnhandled_; }

  // Whether this is a Node2D: the 2D transforms walk up the tree every frame, and a flag is far
  // cheaper there than a dynamic_cast per ancestor.
  bool isNode2D() const { return isNode2D_; }

 protected:
  bool isNode2D_ = false;

 private:
  friend class SceneTree;
  // Every rendered frame, in pre-order; dt in game seconds (scaled by the time scale).
  // Subclasses override it. The tree walks a list of the nodes that process; this empty body
  // tells it the class does not, and the node leaves the list the first time it runs. It is
  // private so that no override calls it and drops its own node.
  virtual void process(double dt);
  // Every physics tick, in pre-order; dt is 1/60 game seconds. Listed the same way as process.
  virtual void physicsProcess(double dt);
  // Raw input, first stage of dispatch, in reverse pre-order (the topmost node first); set
  // event.handled to consume it. Listed the same way as process.
  virtual void input(const InputEvent& event);
  // Last stage of dispatch, for events nobody consumed; listed the same way.
  virtual void unhandledInput(const InputEvent& event);
  void enterTreeRecursive(SceneTree* tree);
  void readyRecursive();
  void exitTreeRecursive();
  std::string uniqueChildName(const std::string& wanted, const Node* except);
  // The children's name index: a name joins when a child takes it and leaves when it drops it.
  void nameTaken(const std::string& name);
  void nameDropped(const std::string& name);

  std::string name_;
  Node* parent_ = nullptr;
  SceneTree* tree_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  // How many children carry each name, so a unique name is found without a scan of them all.
  std::unordered_map<std::string, int> childNames_;
  // Per wanted name, the suffix the next search starts at: many unnamed objects of one class
  // would otherwise try every taken suffix again, once per new child.
  std::unordered_map<std::string, int> nextSuffix_;
  std::set<std::string> groups_;
  std::shared_ptr<NodeLife> life_;
  // Index among the parent's children and depth below the root, kept for the tree's ordered
  // processing lists.
  size_t index_ = 0;
  size_t depth_ = 0;
  // The last process and physics pass the node ran in, and the last input dispatches it heard.
  uint64_t processPass_ = 0;
  uint64_t physicsPass_ = 0;
  uint64_t inputPass_ = 0;
  uint64_t unhandledPass_ = 0;
  bool ready_ = false;
  bool queuedForDeletion_ = false;
  // The base process / physicsProcess / input / unhandledInput ran, so this class does not
  // override it.
  bool processIsEmpty_ = false;
  bool physicsIsEmpty_ = false;
  bool inputIsEmpty_ = false;
  bool unhandledIsEmpty_ = false;
  // On the tree's processing and input lists now.
  bool inProcessList_ = false;
  bool inPhysicsList_ = false;
  bool inInputList_ = false;
  bool inUnhandledList_ = false;
  bool wantsProcess_ = true;
  bool wantsPhysics_ = true;
  bool wantsInput_ = true;
  bool wantsUnhandled_ = true;
};

template <class T>
Weak<T>::Weak(T* node) : life_(node ? node->life() : nullptr) {}

}  // namespace engine
