/*
 * Shows one course record as read-only rows and sends the request to join or quit it. setupUI
 * builds the views once, and loadData copies the record into them each time the screen is about to
 * appear. The record's selectStatus decides both the button's title and which request submitAction
 * sends. Both requests report to the same two callbacks, which use quitting to choose their words;
 * a success then leads through the success box to dismissLoadedSuccessView, which leaves the
 * screen.
 */
#include "schedule/ScheduleDetailViewController.h"

#include <string>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"
#include "schedule/CancelScheduleDAO.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/SelectScheduleDAO.h"
#include "schedule/UserManagerSchedule.h"
#include "ui/DetailItemView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

namespace {

constexpr CGFloat kTop = 65;
constexpr CGFloat kRowHeight = 49;
constexpr const char* kButtonImage = "pay_btn.png";
constexpr const char* kButtonTappedImage = "pay_btn_tapped.png";

}  // namespace

ScheduleDetailViewController::ScheduleDetailViewController() = default;
ScheduleDetailViewController::~ScheduleDetailViewController() = default;

void ScheduleDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

void ScheduleDetailViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat w = screen.width(), h = screen.height();
  scrollView_ = UIView::make<UIScrollView>(CGRect{{0, kTop}, {w, h - kTop}});
  scrollView_->setContentSize({w, h - kTop});
  scrollView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scrollView_);

  // Makes a row, adds it to the scroll view and returns it, so that loadData can fill its field
  // later.
  const auto row = [&](const char* name, CGFloat y) {
    auto item = UIView::make<DetailItemView>(CGRect{{0, y}, {w, kRowHeight}});
    item->nameLabel()->setText(name);
    // A detail to read: the text is not for editing.
    item->contentField()->setUserInteractionEnabled(false);
    scrollView_->addSubview(item);
    return item;
  };
  nameView_ = row("名称：", 0);
  teacherView_ = row("教师：", 49);
  addrView_ = row("教室：", 108);
  sectionView_ = row("节数：", 157);
  weekdayView_ = row("周数：", 206);
  // Hairlines go in after the rows so that they lie on top. The rows form two groups, 0 to 98 and
  // 108 to 255, with a gap of 10 between them. Lines at x 0 mark the edges of a group and lines at
  // x 10 divide its rows, so moving a row means moving its line too: the fourth starts at 108 + 49
  // = 157.
  for (const auto& [x, y] : {std::pair<CGFloat, CGFloat>{0, 0},
                             {10, 49},
                             {0, 98},
                             {0, 108},
                             {10, 157},
                             {10, 206},
                             {0, 255}}) {
    auto line = UIView::make<UIView>(CGRect{{x, y}, {w, 0.5}});
    line->setBackgroundColor(colorWithHex("#d7d7d7"));
    scrollView_->addSubview(line);
  }

  submitBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  submitBtn_->setFrame({{29, 290}, {w - 57, 40}});
  submitBtn_->setTitle(kJoinTitle, UIControlState::Normal);
  submitBtn_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  submitBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  submitBtn_->setBackgroundImage(stretched(kButtonImage), UIControlState::Normal);
  submitBtn_->setBackgroundImage(stretched(kButtonTappedImage), UIControlState::Highlighted);
  submitBtn_->setAccessibilityIdentifier(kSubmitId);
  submitBtn_->addTarget(sharedSelf<ScheduleDetailViewController>(),
                        &ScheduleDetailViewController::submitAction,
                        UIControlEvents::TouchUpInside);
  scrollView_->addSubview(submitBtn_);
}

void ScheduleDetailViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  loadData();
}

void ScheduleDetailViewController::loadData() {
  // The record may be set before the views exist, or not at all. nameView_ stands for all the
  // views here, because setupUI makes them in one run.
  if (!model_ || !nameView_) return;
  nameView_->contentField()->setText(model_->name().value_or(""));
  teacherView_->contentField()->setText(model_->teacher().value_or(""));
  addrView_->contentField()->setText(model_->addr().value_or(""));
  sectionView_->contentField()->setText(model_->timeText());
  weekdayView_->contentField()->setText(model_->weekDes().value_or(""));
  submitBtn_->setTitle(model_->selectStatus() != 0 ? kQuitTitle : kJoinTitle,
                       UIControlState::Normal);
}

void ScheduleDetailViewController::submitAction() {
  if (!model_) return;
  if (model_->selectStatus() != 0) {
    // The request object is made once and reused, so its delegate is set once. The course id is
    // set on every tap, because setModel may have changed the record since the last one.
    if (!cancelDAO_) {
      cancelDAO_ = std::make_shared<CancelScheduleDAO>();
      cancelDAO_->setDelegate(weakSelf<ScheduleDetailViewController>());
    }
    cancelDAO_->setScheduleId(model_->itemId());
    cancelDAO_->cancelSchedule();
    return;
  }
  if (!selectedDAO_) {
    selectedDAO_ = std::make_shared<SelectScheduleDAO>();
    selectedDAO_->setDelegate(weakSelf<ScheduleDetailViewController>());
  }
  selectedDAO_->setScheduleId(model_->itemId());
  selectedDAO_->selectSchedule();
}

// Tells the two requests apart by address. Before the first quit cancelDAO_ is empty, and the
// answer is false, meaning a join. The words thus follow the request that replied, not the
// record's present status.
bool ScheduleDetailViewController::quitting(const TLBaseDAO& dao) const {
  return cancelDAO_ && &dao == cancelDAO_.get();
}

void ScheduleDetailViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  auto& manager = *UserManager::sharedUserManager();
  // The flags are set as soon as the reply arrives, not when the screen is popped, so they hold
  // even if the user goes back before the box has gone.
  saveNeedRefreshSchedule(manager, true);
  saveNeedRefreshScheduleList(manager, true);
  ::showLoadedSuccessView(*this, std::string(quitting(dao) ? kQuitText : kJoinedText));
}

void ScheduleDetailViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  ::showLoadedFailedView(*this, std::string(quitting(dao) ? kQuitFailedText : kJoinFailedText));
}

void ScheduleDetailViewController::dismissLoadedSuccessView() {
  // Without a navigation controller there is nothing to pop, and the call does nothing.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
