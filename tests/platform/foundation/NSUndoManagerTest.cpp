#include "platform/foundation/NSUndoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"

using platform::RunLoop;

namespace {

// A document that records every undo it hears, in order.
struct Doc : NSObject {
  std::string name;
  std::vector<std::string>* undone;
  Doc(std::string n, std::vector<std::string>* log) : name(std::move(n)), undone(log) {}
};

void recordUndo(NSObject& target, const nlohmann::json& object) {
  auto& doc = static_cast<Doc&>(target);
  doc.undone->push_back(doc.name + ":" + object.get<std::string>());
}

class NSUndoManagerTest : public testing::Test {
 protected:
  std::shared_ptr<NSUndoManager> manager = NSUndoManager::create();
  std::vector<std::string> undone;
  std::shared_ptr<Doc> doc = std::make_shared<Doc>("doc", &undone);
  std::shared_ptr<Doc> other = std::make_shared<Doc>("other", &undone);

  void edit(const std::shared_ptr<Doc>& target, const std::string& what) {
    manager->registerUndo(target, recordUndo, what);
  }
  void inEvent(const std::function<void()>& work) { RunLoop::main().performAsEvent(work); }
};

}  // namespace

TEST_F(NSUndoManagerTest, EachEventIsOneGroupUndoneNewestFirst) {
  inEvent([&] {
    edit(doc, "a");
    edit(other, "b");
  });
  inEvent([&] { edit(doc, "c"); });
  // Timers and delayed calls are events too.
  RunLoop::main().schedule(1, [&] { edit(doc, "d"); });
  RunLoop::main().schedule(2, [&] { edit(doc, "e"); });
  RunLoop::main().advance(3);

  ASSERT_TRUE(manager->undo());
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:e"}));
  ASSERT_TRUE(manager->undo());
  ASSERT_TRUE(manager->undo());
  ASSERT_TRUE(manager->undo());
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:e", "doc:d", "doc:c", "other:b", "doc:a"}));
  EXPECT_FALSE(manager->canUndo());
  EXPECT_FALSE(manager->undo());
}

TEST_F(NSUndoManagerTest, NestedEventsCloseTheGroupOnlyAtTheOutermostEnd) {
  inEvent([&] {
    edit(doc, "outer");
    inEvent([&] { edit(doc, "inner"); });
    edit(doc, "after");
  });
  ASSERT_TRUE(manager->undo());
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:after", "doc:inner", "doc:outer"}));
  EXPECT_FALSE(manager->canUndo());
}

TEST_F(NSUndoManagerTest, RegistrationsOutsideEventsJoinTheNextEventOrCloseAtUndo) {
  edit(doc, "x");
  EXPECT_TRUE(manager->canUndo());
  inEvent([&] { edit(doc, "y"); });
  inEvent([&] { edit(doc, "z"); });
  ASSERT_TRUE(manager->undo());
  ASSERT_TRUE(manager->undo());
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:z", "doc:y", "doc:x"}));

  undone.clear();
  edit(doc, "p");
  edit(doc, "q");
  ASSERT_TRUE(manager->undo());
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:q", "doc:p"}));
  EXPECT_FALSE(manager->canUndo());
}

TEST_F(NSUndoManagerTest, ALevelLimitKeepsOnlyTheNewestWholeGroups) {
  inEvent([&] { edit(doc, "a"); });
  inEvent([&] { edit(doc, "b"); });
  inEvent([&] { edit(doc, "c"); });
  manager->setLevelsOfUndo(2);  // drops "a" at once
  // The open group counts only once it closes, so "b" survives until then.
  edit(doc, "d");
  inEvent([&] {
    edit(doc, "e");
    edit(other, "f");
  });
  ASSERT_TRUE(manager->undo());
  ASSERT_TRUE(manager->undo());
  EXPECT_FALSE(manager->undo());
  EXPECT_EQ(undone, (std::vector<std::string>{"other:f", "doc:e", "doc:d", "doc:c"}));

  undone.clear();
  manager->setLevelsOfUndo(1);
  inEvent([&] { edit(doc, "g"); });
  edit(doc, "h");
  ASSERT_TRUE(manager->undo()) << "closing at undo trims as well";
  EXPECT_FALSE(manager->canUndo());
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:h"}));
}

TEST_F(NSUndoManagerTest, ActionsOfGoneTargetsAreSkippedAndEmptyGroupsVanish) {
  inEvent([&] { edit(doc, "kept"); });
  inEvent([&] {
    edit(other, "gone1");
    edit(doc, "kept2");
    edit(other, "gone2");
  });
  inEvent([&] { edit(other, "onlyGone"); });
  other.reset();

  ASSERT_TRUE(manager->undo());  // the all-gone group is not an undo step
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:kept2"}));
  ASSERT_TRUE(manager->undo());
  EXPECT_EQ(undone.back(), "doc:kept");
  EXPECT_FALSE(manager->canUndo());
}

TEST_F(NSUndoManagerTest, CanUndoIgnoresGroupsWhoseTargetsAreAllGone) {
  inEvent([&] { edit(other, "x"); });
  EXPECT_TRUE(manager->canUndo());
  other.reset();
  EXPECT_FALSE(manager->canUndo());
  EXPECT_FALSE(manager->undo());
  EXPECT_TRUE(undone.empty());
}

TEST_F(NSUndoManagerTest, WhatAnActionRegistersWhileUndoingIsDropped) {
  auto undoAndRegisterAgain = [this](NSObject& target, const nlohmann::json& object) {
    recordUndo(target, object);
    manager->registerUndo(doc, recordUndo, "redo");
    EXPECT_FALSE(manager->undo());  // no re-entry
  };
  inEvent([&] { edit(doc, "first"); });
  inEvent([&] { manager->registerUndo(doc, undoAndRegisterAgain, "second"); });

  ASSERT_TRUE(manager->undo());
  ASSERT_TRUE(manager->undo());
  EXPECT_EQ(undone, (std::vector<std::string>{"doc:second", "doc:first"}));
  EXPECT_FALSE(manager->canUndo());
}

TEST_F(NSUndoManagerTest, AManagerThatIsGoneStopsObservingTheLoop) {
  inEvent([&] { edit(doc, "a"); });
  std::weak_ptr<NSUndoManager> weak = manager;
  manager.reset();
  EXPECT_TRUE(weak.expired());  // the loop's observer held it weakly
  inEvent([] {});               // and no longer calls into it
}
