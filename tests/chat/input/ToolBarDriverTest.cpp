// The input bar in a window of the screen's size, driven by accessibility id
// as the chat screen's script will drive it (tap into the box, type, return,
// faces, delete, the voice switch, press-to-talk), with a shot of each state.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/input/FacialView.h"
#include "chat/input/KRMessageToolBar.h"
#include "chat/input/WNMessageTextView.h"
#include "chat/voice/KRRecordView.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/Snapshot.h"

namespace tool_bar_driver_test {

// What the chat screen will do: take the text, keep the bar's bottom on the
// screen's, show the record box centred while the button is held.
class ChatScreenStandIn : public KRMessageToolBarDelegate {
 public:
  void didChangeFrameToHeight(double) override {}
  void showMoreSelectedService(bool) override {}
  std::optional<bool> didSendText(const std::string& text) override {
    sent.push_back(text);
    return true;
  }
  void didStartRecordingVoiceAction(UIView& hud) override {
    auto host = window.lock();
    if (!host) return;
    const CGRect screen = host->bounds();
    hud.setCenter({screen.midX(), screen.midY()});
    host->addSubview(hud.sharedSelf<UIView>());
  }
  std::weak_ptr<UIWindow> window;
  std::vector<std::string> sent;
};

class ToolBarDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Keyboard::shared();
    window = UIView::make<UIWindow>();
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    const CGRect screen = UIScreen::mainScreen()->bounds();
    bar = KRMessageToolBar::make(CGRect{{0, screen.height() - 46}, {screen.width(), 46}});
    screenStandIn->window = window;
    bar->setDelegate(screenStandIn);
    window->addSubview(bar);
    driver = std::make_unique<platform::UIDriver>(window);
  }

  void expectShot(const std::string& name) {
    ASSERT_TRUE(driver->settle()) << name;
    const auto result = platform::windowMatchesSnapshot(*window, name);
    EXPECT_TRUE(result) << result.message;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<KRMessageToolBar> bar;
  std::shared_ptr<ChatScreenStandIn> screenStandIn = std::make_shared<ChatScreenStandIn>();
  std::unique_ptr<platform::UIDriver> driver;
};

TEST_F(ToolBarDriverTest, AScriptTypesSendsPicksFacesAndHoldsToTalk) {
  expectShot("chat_toolbar_placeholder");

  ASSERT_TRUE(driver->tapId(KRMessageToolBar::kInputId));
  ASSERT_TRUE(driver->type("请问校园卡怎么充值？"));
  expectShot("chat_toolbar_one_line");
  ASSERT_TRUE(driver->type("\n"));
  EXPECT_EQ(screenStandIn->sent, std::vector<std::string>{"请问校园卡怎么充值？"});

  ASSERT_TRUE(
      driver->type("宿舍的热水器坏了，洗澡没有热水，已经三天了，"
                   "请尽快安排师傅上门维修，谢谢！"));
  EXPECT_GT(bar->inputTextView()->frame().height(), 36);
  expectShot("chat_toolbar_lines");

  ASSERT_TRUE(driver->tapId(KRMessageToolBar::kFaceButtonId));
  const auto faces = bar->faceView()->facialView()->faces();
  ASSERT_TRUE(driver->tap(faces[0]));
  ASSERT_TRUE(driver->tap(faces[29]));
  ASSERT_TRUE(driver->tapId(FacialView::kDeleteButtonId));
  EXPECT_EQ(bar->frame().height(), 46 + 200 + bar->inputTextView()->frame().height() - 36);
  expectShot("chat_toolbar_faces");
  ASSERT_TRUE(driver->tapId(FacialView::kSendButtonId));
  ASSERT_EQ(screenStandIn->sent.size(), 2u);
  EXPECT_EQ(screenStandIn->sent[1].substr(screenStandIn->sent[1].size() - faces[0].size()),
            faces[0]);

  ASSERT_TRUE(driver->tapId(KRMessageToolBar::kStyleButtonId));
  EXPECT_EQ(bar->frame().height(), 46);
  expectShot("chat_toolbar_voice");

  // Press-to-talk: held down, the box shows the level; let go, it goes.
  const auto record = driver->viewWithId(KRMessageToolBar::kRecordButtonId);
  ASSERT_TRUE(record);
  const CGPoint centre =
      record->convertPointToView({record->bounds().midX(), record->bounds().midY()}, window);
  window->sendTouch(UITouchPhase::Began, centre);
  ASSERT_TRUE(bar->recordView()->superview());
  expectShot("chat_toolbar_press_to_talk");
  window->sendTouch(UITouchPhase::Ended, centre);
  EXPECT_FALSE(bar->recordView()->superview());
}

}  // namespace tool_bar_driver_test
