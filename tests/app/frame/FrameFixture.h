// A launched frame for the frame's tests: the stand-in screens, recording
// screens for those with none, and the root registered, the outside clients and the application
// fresh, and helpers to reach the window's stack and the tabs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/frame/TLFrame.h"
#include "app/frame/TLRootViewController.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLPostListScreen.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/services/MapKitClient.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/services/PushClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/StandInScreens.h"

// A screen the frame opens that has no stand-in (its subsystem sits above
// the frame): it shows only its title.
template <class Base>
class RecordingScreen : public Base {
 public:
  explicit RecordingScreen(std::string title) : title_(std::move(title)) {}
  void viewDidLoad() override {
    Base::viewDidLoad();
    this->setTitle(title_);
  }

 private:
  std::string title_;
};

// A post list the frame opens (the forum sits above it): it notes what its
// opener set and shows the title.
class RecordingPostList : public TLSubViewController, public TLPostListScreen {
 public:
  void viewDidLoad() override {
    TLSubViewController::viewDidLoad();
    setTitle(cusTitle);
  }
  void setCusTitle(const std::string& title) override { cusTitle = title; }
  void setShowRightBtn(bool show) override { showRightBtn = show; }
  void setPostType(int type) override { postType = type; }
  std::string cusTitle;
  bool showRightBtn = false;
  int postType = 0;
};

class FrameTest : public testing::Test {
 protected:
  void SetUp() override {
    resetAll();
    install();
  }
  // The frame, and recording screens where it has no stand-in.
  void install() {
    talvenor::registerStandInScreens();
    delegate = talvenor::installFrame();
    registerRecording<TLViewController>(talvenor::screen::kFoundViewController, "");
    registerRecording<TLViewController>(talvenor::screen::kMineViewController, "");
    registerRecording<TLViewController>(talvenor::screen::kServinceViewController, "");
    registerRecording<TLSubViewController>(talvenor::screen::kNoticeViewController, "公告");
    registerRecording<TLSubViewController>(talvenor::screen::kScheduleViewController, "课程表");
    registerRecording<TLSubViewController>(talvenor::screen::kMapViewController, "校园地图");
    registerRecording<TLSubViewController>(talvenor::screen::kFaultPairViewController, "宿舍报修");
    registerRecording<TLSubViewController>(talvenor::screen::kFruitListViewController, "rez");
    registerRecording<TLViewController>(talvenor::screen::kDishesListViewController, "");
    registerRecording<TLSubViewController>(talvenor::screen::kMyOrderViewController, "我的订单");
    registerRecording<TLSubViewController>(talvenor::screen::kTLWebViewController, "");
    registerRecording<TLSubViewController>(talvenor::screen::kWalletRecharge_ViewController,
                                           "钱包充值");
    registerRecording<TLSubViewController>(talvenor::screen::kWalletViewController, "我的钱包");
    registerRecording<TLSubViewController>(talvenor::screen::kWalletBillViewController, "账单");
    registerRecording<TLSubViewController>(talvenor::screen::kOneCardViewController, "洗浴服务");
    registerRecording<TLSubViewController>(talvenor::screen::kBillViewController, "洗浴卡充值记录");
    registerRecording<TLSubViewController>(talvenor::screen::kCardLossListViewController,
                                           "洗浴卡挂失");
    registerRecording<TLSubViewController>(talvenor::screen::kMineTicketViewController,
                                           "我的优惠劵");
    registerRecording<TLSubViewController>(talvenor::screen::kBusViewController, "校园班车");
    registerRecording<TLSubViewController>(talvenor::screen::kRoomViewController, "空教室查询");
    registerRecording<TLSubViewController>(talvenor::screen::kDeliveryViewController, "快递");
    for (const char* list : {talvenor::screen::kEmploymentViewController,
                             talvenor::screen::kEmploymentOtherViewController}) {
      talvenor::registerScreen<RecordingPostList>(
          list, [] { return std::make_shared<RecordingPostList>(); });
    }
  }
  template <class Base>
  static void registerRecording(const char* name, const char* title) {
    talvenor::registerScreen<RecordingScreen<Base>>(
        name, [title] { return std::make_shared<RecordingScreen<Base>>(title); });
  }
  void TearDown() override { resetAll(); }

  static void resetAll() {
    talvenor::resetScreensForTesting();
    TLAppDelegate::resetHooksForTesting();
  }

  // Launches (and so becomes active) and lets transitions end.
  void launch(const nlohmann::json& options = nlohmann::json::object()) {
    app()->launchWithOptions(options);
    settle();
  }
  static void settle() { platform::RunLoop::main().advance(1); }

  static std::shared_ptr<UIApplication> app() { return UIApplication::sharedApplication(); }
  static NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

  std::shared_ptr<TLRootViewController> root() const {
    // installFrame() registers the root under the name the delegate makes.
    return std::static_pointer_cast<TLRootViewController>(delegate->rootVC());
  }
  std::shared_ptr<UINavigationController> stack() const {
    return std::static_pointer_cast<UINavigationController>(
        delegate->window()->rootViewController());
  }
  std::shared_ptr<UIViewController> top() const { return stack()->topViewController(); }
  // Whether the window's top screen is one of that class.
  bool topIs(const std::string& className) const { return talvenor::isScreen(*top(), className); }

  void deliver(const nlohmann::json& payload) {
    app()->deliverRemoteNotification(payload);
    settle();
  }

  std::shared_ptr<TLAppDelegate> delegate;
};
