/*
 * Runs a modal sheet that turns one tap into one callback. present() walks from the given screen
 * to one that is staying, shows the sheet over it and returns the sheet only when the presentation
 * took hold. loadView() lays out the texts and buttons, and a tapped button leads to choose(),
 * which takes the callback out of the sheet, dismisses the sheet and then calls it. withdraw()
 * empties the same callback field, so a sheet taken away reports no answer.
 */
#include "platform/services/PaymentStandInSheet.h"

#include <utility>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr CGFloat kBoxMargin = 30;
constexpr CGFloat kLineHeight = 24;
constexpr CGFloat kButtonHeight = 44;

}  // namespace

PaymentStandInSheet::PaymentStandInSheet(std::string heading, std::vector<std::string> lines,
                                         Chosen chosen)
    : heading_(std::move(heading)), lines_(std::move(lines)), chosen_(std::move(chosen)) {
  // This style leaves the presenter's view in place behind the sheet, so the translucent black of
  // loadView() dims it instead of replacing it.
  setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
}

PaymentStandInSheet::~PaymentStandInSheet() = default;

std::shared_ptr<UIViewController> PaymentStandInSheet::topScreenOfKeyWindow() {
  const auto window = UIApplication::sharedApplication()->keyWindow();
  // Without a key window the result is null, which present() and isOnScreen() both accept.
  auto top = window ? window->rootViewController() : nullptr;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

bool PaymentStandInSheet::isOnScreen(const std::shared_ptr<UIViewController>& over) {
  return over && over->isViewLoaded() && over->view()->window();
}

std::shared_ptr<PaymentStandInSheet> PaymentStandInSheet::present(
    const std::shared_ptr<UIViewController>& over, std::string heading,
    std::vector<std::string> lines, Chosen chosen) {
  auto target = over;
  // A presented screen being dismissed leaves the window once its dismissal
  // ends, which presenting over it would bring about at once: present over
  // the screen it uncovers instead.
  while (target) {
    // The dismissal is looked for on the outermost container, since a screen inside a navigation
    // controller goes away with it. Each pass steps down to the presenter and asks again, so
    // several screens leaving at once are all passed over.
    auto top = target;
    while (auto parent = top->parentViewController()) top = parent;
    if (!top->isBeingDismissed()) break;
    target = top->presentingViewController();
  }
  // The walk ends with a null target when a leaving screen has no presenter; that counts as not on
  // screen.
  if (!isOnScreen(target)) return nullptr;
  auto sheet = std::make_shared<PaymentStandInSheet>(std::move(heading), std::move(lines),
                                                     std::move(chosen));
  target->presentViewController(sheet, false);
  // A refused presentation leaves the sheet without a presenter. The callback is not run in that
  // case, so the caller must act on the null result itself.
  if (!sheet->presentingViewController()) return nullptr;
  return sheet;
}

void PaymentStandInSheet::loadView() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  auto root = UIView::make<UIView>(screen);
  root->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
  setView(root);

  const CGFloat width = screen.width() - 2 * kBoxMargin;
  // This sum must match the steps of y below. With two lines it is 24 * 3 + 20 + 3 * 54 + 10 =
  // 264, and the last button ends at 254, which leaves a margin of 10.
  const CGFloat height =
      kLineHeight * static_cast<CGFloat>(lines_.size() + 1) + 20 + 3 * (kButtonHeight + 10) + 10;
  auto box =
      UIView::make<UIView>(CGRectMake(kBoxMargin, (screen.height() - height) / 2, width, height));
  box->setBackgroundColor(UIColor::whiteColor());
  box->layer()->setCornerRadius(8);
  root->addSubview(box);

  CGFloat y = 10;
  std::vector<std::string> texts{heading_};
  texts.insert(texts.end(), lines_.begin(), lines_.end());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto label = UIView::make<UILabel>(CGRectMake(10, y, width - 20, kLineHeight));
    label->setText(texts[i]);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(i == 0 ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(15));
    box->addSubview(label);
    y += kLineHeight;
  }
  y += 20;

  const struct {
    const char* title;
    const char* id;
    Answer answer;
  } buttons[] = {{kPaidTitle, kPaidId, Answer::Paid},
                 {kCancelTitle, kCancelId, Answer::Cancelled},
                 {kFailTitle, kFailId, Answer::Failed}};
  for (const auto& b : buttons) {
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setFrame(CGRectMake(20, y, width - 40, kButtonHeight));
    button->setTitle(b.title, UIControlState::Normal);
    button->setAccessibilityIdentifier(b.id);
    button->setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    // The handler captures a bare this: a shared pointer would close a ring from sheet to view to
    // button and back, and keep the sheet alive.
    button->addTarget(
        weakSelf(), [this, answer = b.answer] { choose(answer); }, UIControlEvents::TouchUpInside);
    box->addSubview(button);
    y += kButtonHeight + 10;
  }
}

void PaymentStandInSheet::withdraw() {
  // Cleared before the dismissal, so that whatever the dismissal sets off can no longer produce an
  // answer.
  chosen_ = nullptr;
  if (presentingViewController()) dismissViewControllerAnimated(false);
}

void PaymentStandInSheet::choose(Answer answer) {
  // Emptying the field first means a second tap, or a withdraw() during the dismissal, finds no
  // callback left to run.
  auto chosen = std::exchange(chosen_, nullptr);
  // Kept alive while it goes: the presenter lets go of it on dismissal.
  auto keep = sharedSelf<PaymentStandInSheet>();
  if (presentingViewController()) dismissViewControllerAnimated(false);
  if (chosen) chosen(answer);
}
