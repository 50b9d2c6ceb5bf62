// Test doubles for the controller tests: a controller that writes every
// loading and appearance callback it hears into a journal shared by the
// test, and a fixture with a shown key window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

using Journal = std::shared_ptr<std::vector<std::string>>;

// The overrides only write to the journal and do not call the base class. Each entry is the name,
// the callback and, if animated, a final word: viewWillAppear(true) on "a" gives "a willAppear
// animated".
class RecordingViewController : public UIViewController {
 public:
  RecordingViewController(std::string name, Journal journal)
      : name_(std::move(name)), journal_(std::move(journal)) {
    // The title is read from the member, because the parameter has already been moved from.
    setTitle(name_);
  }
  // Loading has no animated flag, so false is passed to keep the suffix away.
  void viewDidLoad() override { note("viewDidLoad", false); }
  void viewWillAppear(bool animated) override { note("willAppear", animated); }
  void viewDidAppear(bool animated) override { note("didAppear", animated); }
  void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
  void viewDidDisappear(bool animated) override { note("didDisappear", animated); }

 private:
  void note(const char* what, bool animated) {
    journal_->push_back(name_ + " " + what + (animated ? " animated" : ""));
  }
  std::string name_;
  // Shared ownership lets a controller that outlives the fixture still write into a live vector.
  Journal journal_;
};

// Containers that also note their own callbacks, for scenarios where the
// order across levels matters.
template <class Container>
class Recording : public Container {
 public:
  Recording(std::string name, Journal journal)
      : name_(std::move(name)), journal_(std::move(journal)) {}
  void viewWillAppear(bool animated) override {
    // The container runs first, so whatever its children journal during this call stands before
    // the container's own line. The qualified name is needed, since a plain call would come back
    // to this override. The other three callbacks follow the same order.
    Container::viewWillAppear(animated);
    journal_->push_back(name_ + " willAppear" + (animated ? " animated" : ""));
  }
  void viewDidAppear(bool animated) override {
    Container::viewDidAppear(animated);
    journal_->push_back(name_ + " didAppear" + (animated ? " animated" : ""));
  }
  void viewWillDisappear(bool animated) override {
    Container::viewWillDisappear(animated);
    journal_->push_back(name_ + " willDisappear" + (animated ? " animated" : ""));
  }
  void viewDidDisappear(bool animated) override {
    Container::viewDidDisappear(animated);
    journal_->push_back(name_ + " didDisappear" + (animated ? " animated" : ""));
  }

 private:
  std::string name_;
  Journal journal_;
};

class ControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The alert overlay's state is static and so outlasts a test; it is reset both before and
    // after each one.
    platform::AlertOverlayView::resetForTesting();
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
  }
  void TearDown() override { platform::AlertOverlayView::resetForTesting(); }

  std::shared_ptr<RecordingViewController> make(const std::string& name) {
    // Every controller made here writes to the one journal, which keeps the order of callbacks
    // between controllers.
    return std::make_shared<RecordingViewController>(name, journal);
  }
  // The callbacks heard since the last call.
  std::vector<std::string> take() {
    auto lines = std::move(*journal);
    // A moved-from vector has no specified content, so it is cleared. The vector object itself
    // stays in place, because the controllers hold pointers to it.
    journal->clear();
    return lines;
  }
  // isViewLoaded is asked first, because view() would load the view just by being read.
  bool inWindow(const std::shared_ptr<UIViewController>& c) const {
    return c->isViewLoaded() && c->view()->window() == window;
  }

  Journal journal = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<UIWindow> window;
};

using Lines = std::vector<std::string>;
