// NSUndoManager: a stack of undo groups, grouped by run-loop event.
//
// Each registration names a target (held weakly), an action and an object to
// hand the action. Everything registered while one run-loop event is handled
// forms one group, closed when that event ends; registrations made outside
// any event join the group that the next event end (or undo()) closes.
// undo() takes the newest group and runs its actions newest first, skipping
// those whose target has gone. There is no redo: what an action registers
// while it is being undone is dropped. With levelsOfUndo N (0: no limit),
// closing a group drops the oldest groups beyond N.
//
// It hears event ends through a run-loop event observer added by create(), so
// create it before the events it should group (RunLoop::resetForTesting drops
// the observer; groups then close only at undo()).
//
// Ownership: shared (create() gives a shared_ptr); the run loop's observer
// holds it weakly. Thread: main.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"

class NSUndoManager : public NSObject {
  struct Passkey {};

 public:
  using Action = std::function<void(NSObject& target, const nlohmann::json& object)>;

  static std::shared_ptr<NSUndoManager> create();
  explicit NSUndoManager(Passkey);
  ~NSUndoManager() override;

  void registerUndo(std::weak_ptr<NSObject> target, Action action, nlohmann::json object);
  // Undoes the newest group; false when there was nothing to undo.
  bool undo();
  // Whether an action with a living target is waiting, in a closed group or
  // in the one still open.
  bool canUndo();
  // Takes effect at once: groups beyond the new limit are dropped.
  void setLevelsOfUndo(std::size_t levels);

 private:
  struct State;
  std::unique_ptr<State> state_;
  int observerToken_ = 0;
};
