#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene_tree.h"
#include "engine/signal.h"

using namespace engine;

namespace {

// Records every callback into a shared journal.
struct Probe : Node {
  std::vector<std::string>* journal;
  Probe(std::string name, std::vector<std::string>* j) : Node(std::move(name)), journal(j) {}
  void ready() override { journal->push_back("ready " + name()); }
  void process(double) override { journal->push_back("process " + name()); }
  void physicsProcess(double) override { journal->push_back("physics " + name()); }
};

std::unique_ptr<Probe> probe(const std::string& n, std::vector<std::string>& j) { return std::make_unique<Probe>(n, &j); }

}  // namespace

TEST(SceneTree, ReadyRunsChildrenFirstAndAtOnceWhenAddedToALiveTree) {
  SceneTree tree;
  std::vector<std::string> j;
  auto a = probe("a", j);
  auto* b = a->add(probe("b", j));
  b->add(probe("c", j));
  a->add(probe("d", j));
  EXPECT_TRUE(j.empty()) << "nothing is ready outside the tree";

  tree.root()->addChild(std::move(a));
  EXPECT_EQ(j, (std::vector<std::string>{"ready c", "ready b", "ready d", "ready a"}));

  j.clear();
  Node* a2 = tree.root()->getNode("a");
  a2->add(probe("late", j));
  EXPECT_EQ(j, (std::vector<std::string>{"ready late"})) << "ready inside the add";
}

TEST(SceneTree, ProcessAndPhysicsRunInPreOrder) {
  SceneTree tree;
  std::vector<std::string> j;
  auto* a = tree.root()->add(probe("a", j));
  a->add(probe("b", j))->add(probe("c", j));
  a->add(probe("d", j));
  j.clear();
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(j, (std::vector<std::string>{"physics a", "physics b", "physics c", "physics d", "process a", "process b",
                                         "process c", "process d"}));
}

TEST(SceneTree, PathsNamesAndGroups) {
  SceneTree tree;
  auto* a = tree.root()->make<Node>("a");
  auto* b = a->make<Node>("b");
  auto* dup = a->make<Node>("b");
  EXPECT_NE(dup->name(), "b") << "siblings get unique names";
  EXPECT_EQ(tree.root()->getNode("a/b"), b);
  EXPECT_EQ(b->getNode(".."), a);
  EXPECT_EQ(b->getNode("../b"), b);
  EXPECT_EQ(b->getNode("/root/a"), a);
  EXPECT_EQ(a->getNode("missing/b"), nullptr);
  EXPECT_EQ(b->path(), "/root/a/b");

  b->addToGroup("cars");
  auto detached = std::make_unique<Node>("x");
  detached->addToGroup("cars");
  EXPECT_EQ(tree.nodesInGroup("cars"), std::vector<Node*>{b}) << "only nodes in the tree are listed";
  Node* x = a->addChild(std::move(detached));
  EXPECT_EQ(tree.nodesInGroup("cars"), (std::vector<Node*>{b, x}));
  a->removeChild(b).reset();
  EXPECT_EQ(tree.nodesInGroup("cars"), std::vector<Node*>{x});
}

// The name index must give what a scan of the siblings gives: the lowest free suffix from 2,
// also after renames and removals free names up.
TEST(SceneTree, SiblingNamesStayUniqueThroughAddsRenamesAndRemovals) {
  Node parent("p");
  std::vector<Node*> props;
  for (int i = 0; i < 5; ++i) props.push_back(parent.make<Node>("prop"));
  EXPECT_EQ(props[0]->name(), "prop");
  EXPECT_EQ(props[4]->name(), "prop5");
  parent.removeChild(props[2]).reset();  // frees "prop3"
  EXPECT_EQ(parent.make<Node>("prop")->name(), "prop3");
  EXPECT_EQ(parent.make<Node>("prop")->name(), "prop6");
  props[1]->setName("other");  // frees "prop2"
  EXPECT_EQ(parent.make<Node>("prop")->name(), "prop2");
  props[1]->setName("other");
  EXPECT_EQ(props[1]->name(), "other") << "a node keeps its own name";
  props[3]->setName("other");
  EXPECT_EQ(props[3]->name(), "other2");
  // A name that is another's suffix form: "prop1" + "2" must not collide with "prop12".
  auto* p1 = parent.make<Node>("prop1");
  auto* p12 = parent.make<Node>("prop12");
  EXPECT_EQ(parent.make<Node>("prop1")->name(), "prop13");
  parent.removeChild(p12).reset();
  EXPECT_EQ(parent.make<Node>("prop1")->name(), "prop12");
  EXPECT_EQ(p1->name(), "prop1");
  std::set<std::string> names;
  for (const auto& c : parent.children()) EXPECT_TRUE(names.insert(c->name()).second) << c->name();
}

TEST(SceneTree, PauseModes) {
  struct Counter : Node {
    int n = 0;
    using Node::Node;
    void process(double) override { ++n; }
  };
  SceneTree tree;
  auto* stop = tree.root()->make<Counter>("stop");
  auto* always = tree.root()->make<Counter>("always");
  always->pauseMode = PauseMode::Always;
  auto* inheritsAlways = always->make<Counter>("child");
  auto* stopsUnderAlways = always->make<Counter>("stopper");
  stopsUnderAlways->pauseMode = PauseMode::Stop;

  tree.setPaused(true);
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(stop->n, 0);
  EXPECT_EQ(always->n, 1);
  EXPECT_EQ(inheritsAlways->n, 1);
  EXPECT_EQ(stopsUnderAlways->n, 0);
  tree.setPaused(false);
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(stop->n, 1);
  EXPECT_EQ(stopsUnderAlways->n, 1);
}

TEST(SceneTree, QueueFreeWaitsForTheEndOfTheFrameAndWeakHandlesReportIt) {
  struct Freer : Node {
    Node* victim = nullptr;
    bool sawVictimAfterFree = false;
    using Node::Node;
    void process(double) override {
      if (!victim) return;
      victim->queueFree();
      victim->queueFree();  // twice is harmless
      sawVictimAfterFree = victim->getNode("kid") != nullptr;
      victim = nullptr;
    }
  };
  SceneTree tree;
  auto* f = tree.root()->make<Freer>("f");
  auto* v = tree.root()->make<Node>("v");
  Weak<Node> kid = v->make<Node>("kid");
  Weak<Node> wv = v;
  f->victim = v;
  tree.frame(1.0 / 60.0);
  EXPECT_TRUE(f->sawVictimAfterFree) << "still usable within the frame";
  EXPECT_FALSE(wv);
  EXPECT_FALSE(kid) << "children go with their parent";
  EXPECT_EQ(tree.root()->getNode("v"), nullptr);
}

TEST(Signal, DeferredListenersRunAtTheEndOfTheFrameInConnectionOrder) {
  SceneTree tree;
  Signal<int> s;
  std::vector<std::string> j;
  s.connect([&](int v) { j.push_back("deferred1 " + std::to_string(v)); }, CONNECT_DEFERRED);
  s.connect([&](int v) { j.push_back("now " + std::to_string(v)); });
  s.connect([&](int v) { j.push_back("deferred2 " + std::to_string(v)); }, CONNECT_DEFERRED);

  struct Emitter : Node {
    Signal<int>* sig;
    std::vector<std::string>* j;
    Emitter(Signal<int>* s, std::vector<std::string>* journal) : Node("e"), sig(s), j(journal) {}
    void process(double) override {
      sig->emit(7);
      j->push_back("after emit");
    }
  };
  tree.root()->make<Emitter>(&s, &j);
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(j, (std::vector<std::string>{"now 7", "after emit", "deferred1 7", "deferred2 7"}));
}

TEST(Signal, OneShotDisconnectAllAndFreedListeners) {
  SceneTree tree;
  Signal<> s;
  int once = 0, always = 0, owned = 0, ownedDeferred = 0;
  s.connect([&] { ++once; }, CONNECT_ONESHOT);
  s.connect([&] { ++always; });
  auto* listener = tree.root()->make<Node>("listener");
  s.connect([&] { ++owned; }, CONNECT_DEFAULT, listener);
  s.connect([&] { ++ownedDeferred; }, CONNECT_DEFERRED, listener);

  s.emit();
  s.emit();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 2);
  EXPECT_EQ(owned, 2);
  EXPECT_EQ(ownedDeferred, 0) << "deferred calls wait for the end of the frame";

  // The listener is freed after its deferred calls were queued and before they run.
  tree.root()->removeChild(listener).reset();
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(ownedDeferred, 0) << "a freed listener is never called";
  s.emit();
  EXPECT_EQ(owned, 2);
  EXPECT_EQ(s.connectionCount(), 1u);

  s.disconnectAll();
  s.emit();
  EXPECT_EQ(always, 3);
  EXPECT_EQ(s.connectionCount(), 0u);
}

// Listeners that change the list while an announcement runs: the ones connected when it began
// run in order, a disconnected one no longer runs, a new one waits for the next announcement,
// and an announcement from inside a listener runs whole.
TEST(Signal, ListenersChangingTheListDuringAnAnnouncement) {
  Signal<int> s;
  std::vector<std::string> j;
  int late = -1;
  s.connect([&](int v) {
    j.push_back("first " + std::to_string(v));
    // Enough new listeners for the list to move in memory.
    if (v == 1)
      for (int k = 0; k < 40; ++k) s.connect([&, k](int w) { if (k == 0) j.push_back("new " + std::to_string(w)); });
  });
  s.connect([&](int v) {
    j.push_back("second " + std::to_string(v));
    if (v == 1) {
      s.disconnect(late);
      s.emit(2);
    }
  });
  late = s.connect([&](int v) { j.push_back("third " + std::to_string(v)); });
  s.emit(1);
  EXPECT_EQ(j, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2", "new 2"}));
  EXPECT_EQ(s.connectionCount(), 42u);
  j.clear();
  s.emit(3);
  EXPECT_EQ(j, (std::vector<std::string>{"first 3", "second 3", "new 3"}));

  // Everything disconnected from inside: the rest of this announcement runs nobody.
  Signal<> t;
  int after = 0;
  t.connect([&] { t.disconnectAll(); });
  t.connect([&] { ++after; });
  t.emit();
  t.emit();
  EXPECT_EQ(after, 0);
  EXPECT_EQ(t.connectionCount(), 0u);
}

TEST(SceneTree, PhysicsTickCountsFollowGameTime) {
  struct Ticks : Node {
    int n = 0;
    using Node::Node;
    void physicsProcess(double dt) override {
      EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
      ++n;
    }
  };
  struct Case {
    double scale;
    double fps;
    int expectedTicksPerSecond;
  };
  for (Case c : {Case{1.0, 60, 60}, Case{1.8, 60, 108}, Case{1.0, 144, 60}, Case{1.8, 30, 108}, Case{1.0, 30, 60}}) {
    SceneTree tree;
    auto* t = tree.root()->make<Ticks>("t");
    tree.setTimeScale(c.scale);
    for (int i = 0; i < static_cast<int>(c.fps) * 10; ++i) tree.frame(1.0 / c.fps);
    EXPECT_NEAR(t->n, c.expectedTicksPerSecond * 10, 1) << "scale " << c.scale << " at " << c.fps << " fps";
    EXPECT_EQ(tree.msecSinceStart(), 10000u);
    EXPECT_EQ(tree.frameCount(), static_cast<uint64_t>(c.fps * 10));
  }
}

TEST(SceneTree, ProcessReceivesTheScaledFrameTime) {
  struct Dt : Node {
    double last = 0;
    using Node::Node;
    void process(double dt) override { last = dt; }
  };
  SceneTree tree;
  auto* d = tree.root()->make<Dt>("d");
  tree.setTimeScale(1.8);
  tree.frame(0.5);
  EXPECT_DOUBLE_EQ(d->last, 0.9);
}

TEST(Timer, RunsInGameTimeAndRespectsPause) {
  SceneTree tree;
  int oneShot = 0, repeating = 0, pausedOne = 0;
  tree.createTimer(1.0)->timeout.connect([&] { ++oneShot; });
  tree.createTimer(0.5, true)->timeout.connect([&] { ++repeating; });
  tree.createTimer(1.0, false, true)->timeout.connect([&] { ++pausedOne; });

  tree.setTimeScale(2.0);
  for (int i = 0; i < 30; ++i) tree.frame(1.0 / 60.0);  // 0.5 real s = 1.0 game s
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(repeating, 2);
  EXPECT_EQ(pausedOne, 1);

  SceneTree paused;
  int stopped = 0, runs = 0;
  paused.createTimer(0.5)->timeout.connect([&] { ++stopped; });
  paused.createTimer(0.5, false, true)->timeout.connect([&] { ++runs; });
  paused.setPaused(true);
  for (int i = 0; i < 60; ++i) paused.frame(1.0 / 60.0);
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(runs, 1);
  paused.setPaused(false);
  for (int i = 0; i < 30; ++i) paused.frame(1.0 / 60.0);
  EXPECT_EQ(stopped, 1);
}

TEST(Timer, OwnedTimerIsDroppedWithItsOwner) {
  SceneTree tree;
  auto* owner = tree.root()->make<Node>("o");
  int fired = 0;
  tree.createTimer(0.1, false, false, owner)->timeout.connect([&] { ++fired; });
  owner->queueFree();
  for (int i = 0; i < 20; ++i) tree.frame(1.0 / 60.0);
  EXPECT_EQ(fired, 0);
}

TEST(Tween, EasesInGameTimeAndAnnouncesFinished) {
  struct Case {
    Ease ease;
    double atQuarter;
  };
  for (Case c : {Case{Ease::Linear, 25.0}, Case{Ease::SineInOut, 100.0 * (1 - std::cos(PI * 0.25)) / 2}}) {
    SceneTree tree;
    double value = -1;
    int finished = 0;
    auto tw = tree.createTween();
    tw->property(&value, 0.0, 100.0, 1.0, c.ease);
    tw->finished.connect([&] { ++finished; });
    tree.setTimeScale(2.0);
    for (int i = 0; i < 8; ++i) tree.frame(1.0 / 64.0);  // 0.125 real s = 0.25 game s
    EXPECT_NEAR(value, c.atQuarter, 1e-9);
    for (int i = 0; i < 40; ++i) tree.frame(1.0 / 64.0);
    EXPECT_DOUBLE_EQ(value, 100.0);
    EXPECT_EQ(finished, 1);
  }
}

TEST(Tween, PausedTreeHoldsTweensUnlessTheyRunWhilePaused) {
  SceneTree tree;
  float held = 0, moving = 0;
  tree.createTween()->property(&held, 0, 1, 0.5);
  tree.createTween(nullptr, true)->property(&moving, 0, 1, 0.5);
  tree.setPaused(true);
  for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60.0);
  EXPECT_EQ(held, 0.0f);
  EXPECT_EQ(moving, 1.0f);
}

TEST(Tween, KilledOrOwnerFreedTweenStopsWriting) {
  SceneTree tree;
  auto* owner = tree.root()->make<Node>("o");
  double a = 0, b = 0;
  auto ta = tree.createTween();
  ta->property(&a, 0, 10, 1.0);
  tree.createTween(owner)->property(&b, 0, 10, 1.0);
  tree.frame(0.1);
  double aAtKill = a;
  ta->kill();
  owner->queueFree();
  tree.frame(0.1);
  double bAfterFree = b;
  tree.frame(0.5);
  EXPECT_EQ(a, aAtKill);
  EXPECT_EQ(b, bAfterFree);
}

namespace {

// The probes of a tree whose process is on, in pre-order: the order a frame must process them in.
// A subtree queued for freeing is not processed, though it is in the tree until the frame ends.
void preOrder(const Node* n, std::vector<std::string>& out) {
  if (n->isQueuedForDeletion()) return;
  if (dynamic_cast<const Probe*>(n) && n->wantsProcess()) out.push_back("process " + n->name());
  for (const auto& c : n->children()) preOrder(c.get(), out);
}

std::vector<std::string> processedInOneFrame(SceneTree& tree, std::vector<std::string>& j) {
  j.clear();
  tree.frame(1.0 / 60.0);
  std::vector<std::string> out;
  for (const auto& line : j)
    if (line.rfind("process ", 0) == 0) out.push_back(line);
  return out;
}

}  // namespace

// A node's process may change the tree under the running pass: what joins after the running node
// in tree order runs in this pass, what joins before it waits for the next, what leaves does not
// run, and nothing else is skipped or run twice.
TEST(SceneTree, NodesJoiningAndLeavingDuringAPass) {
  struct Actor : Probe {
    std::function<void(Actor&)> act;
    using Probe::Probe;
    void process(double dt) override {
      Probe::process(dt);
      if (auto f = std::exchange(act, nullptr)) f(*this);
    }
  };
  auto actor = [](const std::string& n, std::vector<std::string>& j) { return std::make_unique<Actor>(n, &j); };
  struct Case {
    const char* what;
    // What the actor "x" does in the first frame; the tree is p, x, n, then q with child r.
    std::function<void(Actor& x, SceneTree& tree, std::vector<std::string>& j)> act;
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  const std::vector<Case> cases = {
      {"adds a child to itself", [](Actor& x, SceneTree&, auto& j) { x.addChild(probe("kid", j)); },
       {"p", "x", "kid", "n", "q", "r"}, {"p", "x", "kid", "n", "q", "r"}},
      {"adds a child to an earlier node", [](Actor&, SceneTree& t, auto& j) { t.root()->getNode("p")->addChild(probe("early", j)); },
       {"p", "x", "n", "q", "r"}, {"p", "early", "x", "n", "q", "r"}},
      {"adds a child to a later node", [](Actor&, SceneTree& t, auto& j) { t.root()->getNode("q")->addChild(probe("late", j)); },
       {"p", "x", "n", "q", "r", "late"}, {"p", "x", "n", "q", "r", "late"}},
      {"removes an earlier node", [](Actor&, SceneTree& t, auto&) { t.root()->getNode("p")->leaveTreeAndFree(); },
       {"p", "x", "n", "q", "r"}, {"x", "n", "q", "r"}},
      {"removes itself", [](Actor& x, SceneTree&, auto&) { x.leaveTreeAndFree(); },
       {"p", "x", "n", "q", "r"}, {"p", "n", "q", "r"}},
      {"queues a later subtree for freeing", [](Actor&, SceneTree& t, auto&) { t.root()->getNode("q")->queueFree(); },
       {"p", "x", "n"}, {"p", "x", "n"}},
      {"stops the next node's process", [](Actor&, SceneTree& t, auto&) { t.root()->getNode("n")->setProcess(false); },
       {"p", "x", "q", "r"}, {"p", "x", "q", "r"}},
      {"moves itself to the end", [](Actor& x, SceneTree& t, auto&) { t.root()->moveChild(&x, 3); },
       {"p", "x", "n", "q", "r"}, {"p", "n", "q", "r", "x"}},
      {"pauses the tree", [](Actor&, SceneTree& t, auto&) { t.setPaused(true); },
       {"p", "x", "r"}, {"r"}},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    std::vector<std::string> j;
    tree.root()->add(probe("p", j));
    auto* x = tree.root()->add(actor("x", j));
    tree.root()->add(probe("n", j));
    auto* q = tree.root()->add(probe("q", j));
    q->add(probe("r", j))->pauseMode = PauseMode::Always;
    x->act = [&](Actor& self) { c.act(self, tree, j); };
    std::vector<std::string> first, second;
    for (auto* out : {&first, &second})
      for (const auto& line : processedInOneFrame(tree, j)) out->push_back(line.substr(8));
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(second, c.second) << c.what << ", next frame";
  }
}

// A node whose class leaves process (or physics process) alone costs nothing after its first
// frame, however many there are, and a switched-on flag does not bring it back.
TEST(SceneTree, NodesThatDoNotProcessLeaveTheLists) {
  SceneTree tree;
  std::vector<std::string> j;
  auto* many = tree.root()->make<Node>("many");
  for (int i = 0; i < 500; ++i) many->make<Node>("n");
  many->add(probe("p", j));
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(tree.processingNodeCount(), 1u);
  EXPECT_EQ(tree.physicsProcessingNodeCount(), 1u);

  many->setProcess(false);
  many->setProcess(true);
  auto moved = tree.root()->removeChild(many);
  tree.root()->addChild(std::move(moved));
  EXPECT_EQ(tree.processingNodeCount(), 1u) << "a plain node stays off the list once found out";
  j.clear();
  tree.frame(1.0 / 60.0);
  EXPECT_EQ(j, (std::vector<std::string>{"physics p", "process p"}));
}

namespace {

// Hears input in both stages; consumes events whose action is its name, in the stage it names.
struct Listener : Node {
  std::vector<std::string>* journal;
  std::function<void(Listener&)> act;
  Listener(std::string name, std::vector<std::string>* j) : Node(std::move(name)), journal(j) {}
  void input(const InputEvent& e) override { hear("input", e); }
  void unhandledInput(const InputEvent& e) override { hear("unhandled", e); }
  void hear(const std::string& stage, const InputEvent& e) {
    journal->push_back(stage + " " + name());
    if (e.action == stage + " " + name()) e.handled = true;
    if (auto f = std::exchange(act, nullptr)) f(*this);
  }
};

std::unique_ptr<Listener> listener(const std::string& n, std::vector<std::string>& j) {
  return std::make_unique<Listener>(n, &j);
}

// The listeners whose input is on, in reverse pre-order: the order an event must reach them in.
// A subtree queued for freeing hears nothing, though it is in the tree until the frame ends.
void reversePreOrder(const Node* n, std::vector<std::string>& out) {
  if (n->isQueuedForDeletion()) return;
  for (size_t i = n->childCount(); i-- > 0;) reversePreOrder(n->child(i), out);
  if (!dynamic_cast<const Listener*>(n)) return;
  if (n->wantsInput()) out.push_back("input " + n->name());
}

std::vector<std::string> heardOneEvent(SceneTree& tree, std::vector<std::string>& j, const std::string& consumer = "") {
  j.clear();
  InputEvent e;
  e.type = InputEvent::Type::Action;
  e.action = consumer;
  tree.dispatchInput(e);
  return j;
}

std::vector<std::string> inputStage(const std::vector<std::string>& heard) {
  std::vector<std::string> out;
  for (const auto& line : heard)
    if (line.rfind("input ", 0) == 0) out.push_back(line);
  return out;
}

}  // namespace

// One of the tree's lists as a test sees it: the nodes on it, how one is switched off and on, the
// order the tree must walk them in, the order one frame or one event walked them, and its sizes.
struct WalkedList {
  const char* name;
  std::function<std::unique_ptr<Node>(const std::string&, std::vector<std::string>&)> make;
  std::function<void(Node*, bool)> switchOn;
  void (*order)(const Node*, std::vector<std::string>&);
  std::function<std::vector<std::string>(SceneTree&, std::vector<std::string>&)> walk;
  std::function<std::vector<size_t>(const SceneTree&)> sizes;
};

// The tree keeps lists of the nodes that process and of those that take input; after every kind
// of change a frame still processes exactly the tree's pre-order and an event still reaches
// exactly its reverse pre-order, with plain nodes (on no list) in between.
TEST(SceneTree, ListsFollowTheTreeThroughEveryChange) {
  const WalkedList lists[] = {
      {"process", [](const std::string& n, std::vector<std::string>& j) -> std::unique_ptr<Node> { return probe(n, j); },
       [](Node* n, bool on) { n->setProcess(on); }, preOrder, processedInOneFrame,
       [](const SceneTree& t) { return std::vector<size_t>{t.processingNodeCount(), t.physicsProcessingNodeCount()}; }},
      {"input", [](const std::string& n, std::vector<std::string>& j) -> std::unique_ptr<Node> { return listener(n, j); },
       [](Node* n, bool on) { n->setProcessInput(on); }, reversePreOrder,
       [](SceneTree& t, std::vector<std::string>& j) { return inputStage(heardOneEvent(t, j)); },
       [](const SceneTree& t) { return std::vector<size_t>{t.inputNodeCount(), t.unhandledInputNodeCount()}; }},
  };
  for (const WalkedList& l : lists) {
    SceneTree tree;
    std::vector<std::string> j;
    auto make = [&](const std::string& n) { return l.make(n, j); };
    Node* root = tree.root();
    Node* a = root->addChild(make("a"));
    auto* plain = a->make<Node>("plain");
    plain->addChild(make("b"))->addChild(make("c"));
    a->addChild(make("d"));
    Node* e = root->addChild(make("e"));
    e->make<Node>("idle");

    struct Change {
      const char* what;
      std::function<void()> apply;
    };
    std::vector<std::unique_ptr<Node>> kept;
    const std::vector<Change> changes = {
        {"a deep child joins an early subtree", [&] { plain->getNode("b")->addChild(make("b2")); }},
        {"a subtree joins under a plain node", [&] { plain->addChild(make("f"))->addChild(make("g")); }},
        {"a subtree leaves", [&] { kept.push_back(plain->removeChild(plain->getNode("b"))); }},
        {"it comes back elsewhere (reparented)", [&] { e->addChild(std::move(kept.back())); }},
        {"a child moves to the front", [&] { e->moveChild(e->getNode("b"), 0); }},
        {"a subtree moves to the end", [&] { root->moveChild(a, 1); }},
        {"a subtree moves back to the front", [&] { root->moveChild(a, 0); }},
        {"switched off", [&] { l.switchOn(a, false); }},
        {"and on again", [&] { l.switchOn(a, true); }},
        {"a node under a plain node goes", [&] { plain->getNode("f")->leaveTreeAndFree(); }},
        // One change: a frame frees the subtree at its end.
        {"a subtree is queued for freeing and a child joins it",
         [&] {
           Node* b = e->getNode("b");
           b->queueFree();
           b->addChild(make("late"));
         }},
    };
    std::vector<std::string> want;
    l.order(root, want);
    ASSERT_EQ(l.walk(tree, j), want) << l.name << ", before any change";
    for (const Change& c : changes) {
      c.apply();
      want.clear();
      l.order(root, want);
      EXPECT_EQ(l.walk(tree, j), want) << l.name << ": " << c.what;
    }
    // Every such node is listed; the plain nodes and the root left the lists on the first walk.
    tree.frame(1.0 / 60.0);
    want.clear();
    l.order(root, want);
    for (size_t size : l.sizes(tree)) EXPECT_EQ(size, want.size()) << l.name;
  }
}

// An event goes through the input stage topmost first until a node consumes it, then to the
// unhandled stage the same way; paused nodes hear nothing, and a listener's action on the tree
// during the dispatch holds for the rest of it: what joins below the running node in reverse
// order hears the event, what joins above it or leaves does not, and nothing hears it twice.
TEST(SceneTree, InputReachesListenersTopmostFirstUntilConsumed) {
  struct Case {
    const char* what;
    // The event's action names the consumer; "x" acts once on the tree when it first hears.
    // The tree is p, x, n, then q with child r (r also hears while paused).
    std::string consumer;
    std::function<void(Listener& x, SceneTree& tree, std::vector<std::string>& j)> act;
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  const std::vector<std::string> all = {"input r", "input q", "input n", "input x", "input p",
                                        "unhandled r", "unhandled q", "unhandled n", "unhandled x", "unhandled p"};
  const std::vector<Case> cases = {
      {"nobody consumes it", "", nullptr, all, all},
      {"consumed in the input stage", "input n", nullptr, {"input r", "input q", "input n"}, {"input r", "input q", "input n"}},
      {"consumed in the unhandled stage", "unhandled x", nullptr,
       {"input r", "input q", "input n", "input x", "input p", "unhandled r", "unhandled q", "unhandled n", "unhandled x"},
       {"input r", "input q", "input n", "input x", "input p", "unhandled r", "unhandled q", "unhandled n", "unhandled x"}},
      {"adds a child to an earlier node", "", [](Listener&, SceneTree& t, auto& j) { t.root()->getNode("p")->addChild(listener("early", j)); },
       {"input r", "input q", "input n", "input x", "input early", "input p", "unhandled r", "unhandled q", "unhandled n",
        "unhandled x", "unhandled early", "unhandled p"},
       {"input r", "input q", "input n", "input x", "input early", "input p", "unhandled r", "unhandled q", "unhandled n",
        "unhandled x", "unhandled early", "unhandled p"}},
      {"adds a child to a later node", "", [](Listener&, SceneTree& t, auto& j) { t.root()->getNode("q")->addChild(listener("late", j)); },
       {"input r", "input q", "input n", "input x", "input p", "unhandled late", "unhandled r", "unhandled q", "unhandled n",
        "unhandled x", "unhandled p"},
       {"input late", "input r", "input q", "input n", "input x", "input p", "unhandled late", "unhandled r", "unhandled q",
        "unhandled n", "unhandled x", "unhandled p"}},
      {"removes itself", "", [](Listener& x, SceneTree&, auto&) { x.leaveTreeAndFree(); },
       {"input r", "input q", "input n", "input x", "input p", "unhandled r", "unhandled q", "unhandled n", "unhandled p"},
       {"input r", "input q", "input n", "input p", "unhandled r", "unhandled q", "unhandled n", "unhandled p"}},
      {"queues an earlier node for freeing", "", [](Listener&, SceneTree& t, auto&) { t.root()->getNode("p")->queueFree(); },
       {"input r", "input q", "input n", "input x", "unhandled r", "unhandled q", "unhandled n", "unhandled x"},
       {"input r", "input q", "input n", "input x", "unhandled r", "unhandled q", "unhandled n", "unhandled x"}},
      {"switches off the next node's input", "", [](Listener&, SceneTree& t, auto&) { t.root()->getNode("p")->setProcessInput(false); },
       {"input r", "input q", "input n", "input x", "unhandled r", "unhandled q", "unhandled n", "unhandled x", "unhandled p"},
       {"input r", "input q", "input n", "input x", "unhandled r", "unhandled q", "unhandled n", "unhandled x", "unhandled p"}},
      {"moves itself to the front", "", [](Listener& x, SceneTree& t, auto&) { t.root()->moveChild(&x, 0); },
       {"input r", "input q", "input n", "input x", "input p", "unhandled r", "unhandled q", "unhandled n", "unhandled p",
        "unhandled x"},
       {"input r", "input q", "input n", "input p", "input x", "unhandled r", "unhandled q", "unhandled n", "unhandled p",
        "unhandled x"}},
      {"pauses the tree", "", [](Listener&, SceneTree& t, auto&) { t.setPaused(true); },
       {"input r", "input q", "input n", "input x", "unhandled r"}, {"input r", "unhandled r"}},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    std::vector<std::string> j;
    tree.root()->add(listener("p", j));
    auto* x = tree.root()->add(listener("x", j));
    tree.root()->add(listener("n", j));
    auto* q = tree.root()->add(listener("q", j));
    q->add(listener("r", j))->pauseMode = PauseMode::Always;
    if (c.act) x->act = [&](Listener& self) { c.act(self, tree, j); };
    EXPECT_EQ(heardOneEvent(tree, j, c.consumer), c.first) << c.what;
    EXPECT_EQ(heardOneEvent(tree, j, c.consumer), c.second) << c.what << ", next event";
  }
}
