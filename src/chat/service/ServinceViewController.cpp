/*
 * Builds the hub's views once, at load; the later callbacks only move and scale them. Entry i of
 * the agent table, the picture array and the label array belong together, so one index links all
 * three. Pictures are parked below the screen at load and on every disappearance, which gives each
 * appearance a distance to animate. A tap is matched to its agent by view tag, and the connect
 * flow starts from the last completion of the pop.
 */
#include "chat/service/ServinceViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "chat/ServiceChatConnect.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIColorQorvCategory.h"

namespace {

CGSize screenSize() {
  return UIScreen::mainScreen()->bounds().size;
}

// Scales the table's fractions to the current screen. On 320 by 568 points the first agent rests
// at x = 0.31875 * 320 = 102 and y of about 205, 110 wide and about 126 high.
CGRect restingFrame(const ServinceViewController::Agent& agent) {
  const auto [w, h] = screenSize();
  return CGRectMake(agent.x * w, agent.y * h, ServinceViewController::kAvatarWidth * w,
                    ServinceViewController::kAvatarHeight * h);
}

// Below the screen, where every appearance starts.
CGFloat hiddenY() {
  // Ten points beyond the bottom edge, 578 on a 568-point screen, so that no strip of a parked
  // picture shows.
  return screenSize().height + 10;
}

void setOriginY(UIView& view, CGFloat y) {
  CGRect frame = view.frame();
  frame.origin.y = y;
  view.setFrame(frame);
}

}  // namespace

ServinceViewController::~ServinceViewController() = default;

void ServinceViewController::viewDidLoad() {
  TLViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  if (navBar_) navBar_->setLeftView(nullptr);
  initUILayout();
}

void ServinceViewController::initUILayout() {
  const auto [w, h] = screenSize();
  if (realTopView_) realTopView_->setBackgroundColor(talvenor::brandYellow());
  auto background = UIView::make<UIImageView>(CGRectMake(0, 25, w, h - 76));
  background->setImage(UIImage::imageNamed(kBackgroundImage));
  view()->addSubview(background);

  for (std::size_t i = 0; i < kAgents.size(); ++i) {
    const Agent& agent = kAgents[i];
    CGRect frame = restingFrame(agent);
    // Only y differs from the resting frame, so the entrance is a purely vertical move.
    frame.origin.y = hiddenY();
    auto avatar = UIView::make<UIImageView>(frame);
    avatar->layer()->setCornerRadius(frame.width() / 2);
    avatar->setBackgroundColor(UIColor::clearColor());
    // clickImgAction finds the agent by this tag, so the tags in kAgents must differ from one
    // another.
    avatar->setTag(agent.tag);
    avatar->setImage(UIImage::imageNamed(agent.hubImage));
    avatar->setAccessibilityIdentifier(agent.accessibilityId);
    view()->addSubview(avatar);

    auto label = UIView::make<UILabel>(
        CGRectMake(agent.labelX * w, agent.labelY * h, kLabelWidth * w, kLabelHeight * h));
    label->setText(agent.name);
    label->setTextColor(colorWithHex("#535353"));
    label->setBackgroundColor(UIColor::whiteColor());
    label->layer()->setCornerRadius(7);
    // The label's white background needs clipping to follow the rounded corners.
    label->setClipsToBounds(true);
    label->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(label);

    auto tap = std::make_shared<UITapGestureRecognizer>();
    // The controller holds the picture and the picture its recogniser; a strong reference back
    // from here would close a cycle and keep the screen alive.
    tap->addTarget(weakSelf(), platform::weakBind(this, &ServinceViewController::clickImgAction));
    avatar->addGestureRecognizer(tap);
    // Image views ignore touches by default, as in UIKit, so the recogniser would get none without
    // this.
    avatar->setUserInteractionEnabled(true);

    headImageViews_[i] = avatar;
    nameLabels_[i] = label;
  }
}

void ServinceViewController::viewWillAppear(bool animated) {
  TLViewController::viewWillAppear(animated);
  // The first slot stands for all three, because initUILayout fills the arrays in one pass. The
  // block below dereferences each picture without a test of its own.
  if (!headImageViews_[0]) return;
  UIViewAnimation::animateWithDuration(
      kEntranceDuration,
      [this] {
        for (std::size_t i = 0; i < kAgents.size(); ++i) {
          setOriginY(*headImageViews_[i], restingFrame(kAgents[i]).origin.y);
        }
      },
      platform::weakBind(this, [](ServinceViewController& self) {
        // The pops wait for the end of the rise, and false keeps them from opening a chat.
        for (std::size_t i = 0; i < kAgents.size(); ++i) self.imgAnimate(i, false);
      }));
}

void ServinceViewController::viewWillDisappear(bool animated) {
  TLViewController::viewWillDisappear(animated);
  for (const auto& avatar : headImageViews_) {
    // Set without animation. If the pictures stayed at rest, the next viewWillAppear would animate
    // them from their place to the same place.
    if (avatar) setOriginY(*avatar, hiddenY());
  }
}

void ServinceViewController::imgAnimate(std::size_t index, bool connect) {
  // An index above 2 throws std::out_of_range here, while an agent whose view is not built yet is
  // skipped.
  auto avatar = headImageViews_.at(index);
  if (!avatar) return;
  // Every agent, the first included, pops in place at its resting frame.
  UIViewAnimation::animateWithDuration(
      kPopDuration,
      [avatar] { avatar->setTransform(CGAffineTransformMakeScale(kPopScale, kPopScale)); },
      platform::weakBind(this, [avatar, connect](ServinceViewController& self) {
        // Shrinking back starts from the completion of the growth, so the two steps never overlap,
        // and the connect flow comes about 0.4 + 0.2 = 0.6 s after the tap.
        UIViewAnimation::animateWithDuration(
            kPopBackDuration, [avatar] { avatar->setTransform(CGAffineTransformIdentity); },
            platform::weakBind(&self, [connect](ServinceViewController& again) {
              if (connect) again.registerVelmora();
            }));
      }));
}

void ServinceViewController::clickImgAction(UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UIGestureRecognizerState::Ended) return;
  auto tapped = recognizer.view();
  if (!tapped) return;
  for (std::size_t i = 0; i < kAgents.size(); ++i) {
    if (kAgents[i].tag != tapped->tag()) continue;
    imgAnimate(i, true);
    // Stored at once, before any answer, so the chat shows this agent.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(kChatKefuImgKey, kAgents[i].chatImage);
    defaults.synchronize();
    return;
  }
}

void ServinceViewController::registerVelmora() {
  ServiceChatConnect::start(*this, ServiceChatConnect::Start::Registration);
}
