// ServinceViewController: the "客服" tab, the customer-service hub. Three
// agents stand as round pictures with name labels over the hub's
// background; each appearance lets them rise from below the screen (0.5 s)
// and pop once (1.2 times in 0.4 s, back in 0.2 s) without connecting. A
// tap stores the agent's chat avatar under "chatKefuImg" at once, pops the
// agent and then runs the connect flow (ServiceChatConnect): registration,
// chat login under the HUD and the chat with "kefu1001". Every tap starts a
// flow of its own; the screen keeps no connection state.
//
// Ownership: the tab's root screen, shared, owned by its navigation
// controller; animation completions hold it weakly. Thread: main.
#pragma once

#include <array>
#include <memory>

#include "base/TLViewController.h"

class UIGestureRecognizer;
class UIImageView;
class UILabel;

class ServinceViewController : public TLViewController {
 public:
  static constexpr const char* kChatKefuImgKey = "chatKefuImg";
  static constexpr const char* kBackgroundImage = "service_bg_ios.png";
  static constexpr double kEntranceDuration = 0.5;
  static constexpr double kPopDuration = 0.4;
  static constexpr double kPopBackDuration = 0.2;
  static constexpr double kPopScale = 1.2;

  struct Agent {
    int tag;
    const char* name;
    const char* hubImage;
    const char* chatImage;  // stored under "chatKefuImg"
    const char* accessibilityId;
    double x, y;            // resting origin, in fractions of the screen
    double labelX, labelY;  // label origin, in fractions of the screen
  };
  static constexpr double kAvatarWidth = 0.34375, kAvatarHeight = 0.2218;
  static constexpr double kLabelWidth = 0.1406, kLabelHeight = 0.044;
  static constexpr std::array<Agent, 3> kAgents{{
      {10001, "小桐", "service_btn_xiaotong.png", "qvn_service_icon3Custom.png", "service.agent.1",
       0.31875, 0.3609, 0.421875, 0.5827},
      {10002, "小岚", "service_btn_xiaolan.png", "qvn_service_icon1Custom.png", "service.agent.2",
       0.5875, 0.5897, 0.69375, 0.8115},
      {10003, "小禾", "service_btn_xiaohe.png", "qvn_service_icon2Custom.png", "service.agent.3",
       0.078125, 0.5897, 0.18125, 0.8115},
  }};

  ~ServinceViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The pop of agent `index` (0 to 2); with `connect` the connect flow
  // follows it.
  void imgAnimate(std::size_t index, bool connect);
  void clickImgAction(UIGestureRecognizer& recognizer);

  // Agents 0 to 2 (headImageView, headImageView2, headImageView3).
  const std::shared_ptr<UIImageView>& headImageView(std::size_t index) const {
    return headImageViews_.at(index);
  }
  const std::shared_ptr<UILabel>& nameLabel(std::size_t index) const {
    return nameLabels_.at(index);
  }

 private:
  void initUILayout();
  void registerVelmora();

  std::array<std::shared_ptr<UIImageView>, 3> headImageViews_;
  std::array<std::shared_ptr<UILabel>, 3> nameLabels_;
};
