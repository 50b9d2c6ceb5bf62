// The launch sequence's stage: the fake server answers "getFirstImageUrl"
// as the test says and serves one launch picture (held back on demand), a
// key window of the main screen's size stands for the app's, and helpers
// read which of the sequence's views lie on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/LaunchDAO.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "support/RequestFixture.h"
#include "ui/TLImageCache.h"

namespace launch_test {

using platform::RunLoop;

class LaunchTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // The answers live as long as the server's threads may read them.
    server.setDispatcher([answers = answers](const FakeServer::Request& request) {
      std::lock_guard lock(answers->mutex);
      if (request.path == kPicturePath) return answers->picture;
      if (request.functionId == LaunchDAO::kFunctionId) return answers->launchReply;
      return FakeServer::Reply::json(R"({"code":"0"})");
    });
    TLImageCache::sharedImageCache()->clearMemory();
    UIViewAnimation::setRecordingForTesting(true);
    openWindow();
  }
  void TearDown() override {
    UIViewAnimation::setRecordingForTesting(false);
    window.reset();
    RequestTest::TearDown();
  }

  // A new key window of the main screen's size (after a screen change).
  void openWindow() {
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
  }

  // "getFirstImageUrl" answers `reply`; the picture is served as a 40 × 60
  // PNG, held until releaseStalled() when `held`, or refused.
  void answer(const nlohmann::json& reply, bool held = false, bool refused = false) {
    std::lock_guard lock(answers->mutex);
    answers->launchReply = FakeServer::Reply::json(reply.dump());
    answers->picture = refused ? FakeServer::Reply::withStatus(404) : pictureReply();
    answers->picture.stall = held;
  }
  // `query` tells pictures apart (a failed address is not asked again).
  nlohmann::json goodReply(const std::string& query = "") const {
    return {{"code", "0"},
            {"result", {{"resultCode", "0"}, {"imgUrl", server.url(kPicturePath) + query}}}};
  }

  // The window's subviews of type T, back to front.
  template <class T>
  std::vector<std::shared_ptr<T>> onWindow() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& view : window->subviews()) {
      if (auto typed = std::dynamic_pointer_cast<T>(view)) found.push_back(typed);
    }
    return found;
  }
  bool onWindow(const std::shared_ptr<UIView>& view) const {
    const auto& views = window->subviews();
    return view && std::find(views.begin(), views.end(), view) != views.end();
  }

  // The recorded changes of `property` on `view`.
  static std::vector<UIViewAnimation::Change> changes(const std::shared_ptr<UIView>& view,
                                                      const std::string& property) {
    std::vector<UIViewAnimation::Change> found;
    for (const auto& change : UIViewAnimation::recordedForTesting()) {
      if (change.view.lock() == view && change.property == property) found.push_back(change);
    }
    return found;
  }
  static CGAffineTransform zoomed() { return CGAffineTransformMakeScale(1.2, 1.2); }

  static constexpr const char* kPicturePath = "/pictures/launch.png";

  std::shared_ptr<UIWindow> window;

 private:
  struct Answers {
    std::mutex mutex;
    FakeServer::Reply launchReply = FakeServer::Reply::json(R"({"code":"1"})");
    FakeServer::Reply picture = pictureReply();
  };

  static FakeServer::Reply pictureReply() {
    FakeServer::Reply reply;
    reply.body = platform::fastPNGBytes(
        UIImage(40, 60, std::vector<std::uint8_t>(static_cast<std::size_t>(40 * 60 * 4), 200)));
    reply.contentType = "image/png";
    return reply;
  }

  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

}  // namespace launch_test
