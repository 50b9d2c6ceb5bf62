/*
 * Registered actions collect in one open group; the end of the outermost run-loop event, or a call
 * to undo(), moves it onto a stack, and undo() takes the last group there and runs it backwards.
 * The public methods share State with the two observer callbacks that create() adds, where
 * eventDepth tells whether an event is still running. Entries whose target has gone are swept out
 * before undo() and canUndo() look for work.
 */
#include "platform/foundation/NSUndoManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"

struct NSUndoManager::State {
  struct Entry {
    std::weak_ptr<NSObject> target;
    Action action;
    nlohmann::json object;
  };
  using Group = std::vector<Entry>;

  std::vector<Group> closed;  // oldest first
  Group open;
  int eventDepth = 0;
  bool undoing = false;
  std::size_t levels = 0;

  void closeOpenGroup() {
    // An event that registered nothing leaves no group, so undo() has no empty step to spend.
    if (!open.empty()) closed.push_back(std::move(open));
    open.clear();
    trimToLevels();
  }

  void trimToLevels() {
    if (levels == 0 || closed.size() <= levels) return;
    // With levels 3 and 5 closed groups, the first 2 go, which are the oldest.
    closed.erase(closed.begin(), closed.end() - static_cast<std::ptrdiff_t>(levels));
  }

  template <class Pred>
  void removeEntries(Pred pred) {
    std::erase_if(open, pred);
    for (auto& group : closed) std::erase_if(group, pred);
    // A group that lost its last entry goes too; otherwise undo() could pop it, run nothing and
    // still return true.
    std::erase_if(closed, [](const Group& g) { return g.empty(); });
  }

  void pruneGoneTargets() {
    removeEntries([](const Entry& e) { return e.target.expired(); });
  }
};

std::shared_ptr<NSUndoManager> NSUndoManager::create() {
  auto manager = std::make_shared<NSUndoManager>(Passkey{});
  manager->observerToken_ = platform::RunLoop::main().addEventObserver(
      platform::weakBind(manager, [](NSUndoManager& self) { ++self.state_->eventDepth; }),
      platform::weakBind(manager, [](NSUndoManager& self) {
        State& s = *self.state_;
        // An observer added during an event hears its end without its begin.
        if (s.eventDepth > 0) --s.eventDepth;
        if (s.eventDepth == 0) s.closeOpenGroup();
      }));
  return manager;
}

NSUndoManager::NSUndoManager(Passkey) : state_(std::make_unique<State>()) {}

NSUndoManager::~NSUndoManager() {
  if (observerToken_) platform::RunLoop::main().removeEventObserver(observerToken_);
}

void NSUndoManager::registerUndo(std::weak_ptr<NSObject> target, Action action,
                                 nlohmann::json object) {
  if (state_->undoing || !action || target.expired()) return;
  state_->open.push_back({std::move(target), std::move(action), std::move(object)});
}

bool NSUndoManager::undo() {
  State& s = *state_;
  if (s.undoing) return false;
  // An action may drop the last other reference to this manager.
  auto keepAlive = sharedSelf();
  s.closeOpenGroup();
  s.pruneGoneTargets();
  if (s.closed.empty()) return false;
  // Taken off the stack before it runs, so an action that calls setLevelsOfUndo() cannot erase the
  // group in use.
  State::Group group = std::move(s.closed.back());
  s.closed.pop_back();

  s.undoing = true;
  // The destructor clears the flag even when an action throws; left set, it would block later
  // undo() and registerUndo() calls.
  struct Done {
    State& s;
    ~Done() { s.undoing = false; }
  } done{s};
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    if (auto target = it->target.lock()) it->action(*target, it->object);
  }
  return true;
}

bool NSUndoManager::canUndo() {
  state_->pruneGoneTargets();
  return !state_->open.empty() || !state_->closed.empty();
}

void NSUndoManager::setLevelsOfUndo(std::size_t levels) {
  state_->levels = levels;
  state_->trimToLevels();
}
