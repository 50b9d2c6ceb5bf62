/*
 * Draws one column of a timetable row as two stacked halves, each a slot button lying over an add
 * button. The models, the period index and the title flag are set first; refreshData then settles
 * frames, visibility and colours from them, merging the halves when both name the same course. A
 * tap on a slot with a school id reports its model. On another slot of a weekday column it
 * uncovers the add button, whose own tap reports the model with its section filled in.
 */
#include "schedule/ScheduleCellView.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "schedule/ScheduleItemModel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// No model, no name and an empty name all count as a free slot.
bool hasName(const std::shared_ptr<ScheduleItemModel>& model) {
  return model && model->name() && !model->name()->empty();
}

// Colours and fonts are immutable: every column of every row shares one of
// each, as a timetable makes and binds dozens of columns at once.
struct Looks {
  std::shared_ptr<UIColor> white = colorWithHex("#ffffff");
  std::shared_ptr<UIColor> periodNumber = colorWithHex("#686868");
  std::shared_ptr<UIColor> line = colorWithHex(ScheduleCellView::kLineColor);
  std::shared_ptr<UIFont> title = UIFont::systemFontOfSize(14);
  std::shared_ptr<UIFont> courseName = UIFont::systemFontOfSize(12);
};

const Looks& looks() {
  // Made on the first call and kept for the life of the program, so later columns reuse the same
  // objects.
  static const Looks shared;
  return shared;
}

}  // namespace

ScheduleCellView::ScheduleCellView(Key key, const CGRect& frame) : UIView(key, frame) {}

ScheduleCellView::~ScheduleCellView() = default;

void ScheduleCellView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width(), h = bounds().height();
  auto self = sharedSelf<ScheduleCellView>();
  // Pictures are immutable too: the halves share one.
  const auto addImage = UIImage::imageNamed(kAddImage);
  const auto& white = looks().white;
  const auto& titleFont = looks().title;
  const auto& lineColor = looks().line;
  const auto addButton = [&](const CGRect& frame, void (ScheduleCellView::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(addImage, UIControlState::Normal);
    button->setTitleColor(white, UIControlState::Normal);
    button->titleLabel()->setFont(titleFont);
    button->addTarget(self, action, UIControlEvents::TouchUpInside);
    addSubview(button);
    return button;
  };
  // The white background is opaque, so a slot button covers the add button of its half until it is
  // hidden.
  const auto slotButton = [&](const CGRect& frame, void (ScheduleCellView::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(UIColor::whiteColor());
    button->setTitleColor(white, UIControlState::Normal);
    button->titleLabel()->setFont(titleFont);
    button->titleLabel()->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    button->titleLabel()->setNumberOfLines(3);
    button->addTarget(self, action, UIControlEvents::TouchUpInside);
    addSubview(button);
    return button;
  };
  const auto line = [&](const CGRect& frame) {
    auto view = UIView::make<UIView>(frame);
    view->setBackgroundColor(lineColor);
    addSubview(view);
    return view;
  };
  // The order of creation is the stacking order: add buttons lowest, slot buttons over them, lines
  // on top. The second slot button also lies above the first, which refreshData needs when it
  // stretches it over both halves.
  firstBtn_ = addButton({{0, 0}, {w, h / 2}}, &ScheduleCellView::firstAddBtnTapped);
  sencondBtn_ = addButton({{0, h / 2}, {w, h / 2}}, &ScheduleCellView::secondAddBtnTapped);
  firstParentBtn_ = slotButton({{0, 0}, {w, h / 2}}, &ScheduleCellView::firstParentBtnTapped);
  secondParentBtn_ = slotButton({{0, h / 2}, {w, h / 2}}, &ScheduleCellView::secondParentBtnTapped);
  secondView_ = line({{0, h / 2}, {w, 0.5}});
  rightLine_ = line({{w - 0.5, 0}, {0.5, h}});
  bottomLine_ = line({{0, h - 0.5}, {w, 0.5}});
}

// Sets the upper half's title; whether the halves merge is left to refreshData, which needs both
// models.
void ScheduleCellView::setModel1(const std::shared_ptr<ScheduleItemModel>& model) {
  model1_ = model;
  if (hasName(model)) {
    firstBtn_->setHidden(true);
    // Titled first: the font then changes a title the next layout places.
    firstParentBtn_->setTitle(*model->name(), UIControlState::Normal);
    firstParentBtn_->titleLabel()->setFont(looks().courseName);
  } else {
    // A reused column may still carry the previous course's name, so a free slot clears it.
    firstParentBtn_->setTitle("", UIControlState::Normal);
  }
}

void ScheduleCellView::setModel2(const std::shared_ptr<ScheduleItemModel>& model) {
  model2_ = model;
  if (hasName(model)) {
    sencondBtn_->setHidden(true);
    // Titled first: the font then changes a title the next layout places.
    secondParentBtn_->setTitle(*model->name(), UIControlState::Normal);
    secondParentBtn_->titleLabel()->setFont(looks().courseName);
    // An earlier tap or showAddBtnWithIndex may have left this slot hidden.
    secondParentBtn_->setHidden(false);
  } else {
    secondParentBtn_->setTitle("", UIControlState::Normal);
  }
}

// Puts both slot buttons back on their own halves, undoing a merge.
void ScheduleCellView::halfFrames() {
  const CGFloat w = bounds().width(), h = bounds().height();
  firstParentBtn_->setFrame({{0, 0}, {w, h / 2}});
  secondParentBtn_->setFrame({{0, h / 2}, {w, h / 2}});
}

void ScheduleCellView::refreshData() {
  const CGFloat w = bounds().width(), h = bounds().height();
  // Two periods of one course appear as a single block. Names are compared, not ids, and two free
  // slots never merge because both need a name.
  if (hasName(model1_) && hasName(model2_) && *model1_->name() == *model2_->name()) {
    // The lower slot button grows over the whole column and covers the upper one, so a tap
    // anywhere on the merged block reports model2_. The middle line is hidden, as it would cut
    // through the name.
    secondParentBtn_->setFrame({{0, 0}, {w, h}});
    secondView_->setHidden(true);
    firstBtn_->setHidden(true);
    sencondBtn_->setHidden(true);
  } else {
    // A column merged in an earlier binding needs its halves and its middle line back.
    halfFrames();
    secondView_->setHidden(false);
    firstBtn_->setHidden(false);
    // Showing the add buttons here does not make them visible to the user while the slot buttons
    // still cover them.
    sencondBtn_->setHidden(false);
  }
  // The period column runs after the general layout and overrides it: index 5 writes "5" and "6"
  // in grey, one per half, and hides the add buttons that the branch above has just shown.
  if (useTitle_) {
    firstParentBtn_->setTitle(std::to_string(modelIndex_), UIControlState::Normal);
    secondParentBtn_->setTitle(std::to_string(modelIndex_ + 1), UIControlState::Normal);
    for (const auto& button : {firstParentBtn_, secondParentBtn_}) {
      button->setTitleColor(looks().periodNumber, UIControlState::Normal);
    }
    halfFrames();
    firstBtn_->setHidden(true);
    sencondBtn_->setHidden(true);
  } else {
    for (const auto& button : {firstParentBtn_, secondParentBtn_}) {
      button->setTitleColor(looks().white, UIControlState::Normal);
    }
  }
}

// In each half exactly one of the two buttons shows. With index 5, period 6 uncovers the lower add
// button and restores the upper slot; a period outside this row restores both slots.
void ScheduleCellView::showAddBtnWithIndex(std::int64_t period) {
  const bool upper = period == modelIndex_;
  const bool lower = period == modelIndex_ + 1;
  firstBtn_->setHidden(!upper);
  firstParentBtn_->setHidden(upper);
  sencondBtn_->setHidden(!lower);
  secondParentBtn_->setHidden(lower);
}

void ScheduleCellView::nameForScripts() {
  // The period column has no weekday, so its buttons get no identifiers.
  if (useTitle_) return;
  const auto id = [this](const char* kind, std::int64_t period) {
    return std::string("schedule.") + kind + "." + std::to_string(curDayWeek_) + "." +
           std::to_string(period);
  };
  // On weekday 3 with index 5 the slots become "schedule.slot.3.5" and "schedule.slot.3.6", and
  // the add buttons use "add" in place of "slot".
  firstParentBtn_->setAccessibilityIdentifier(id("slot", modelIndex_));
  secondParentBtn_->setAccessibilityIdentifier(id("slot", modelIndex_ + 1));
  firstBtn_->setAccessibilityIdentifier(id("add", modelIndex_));
  sencondBtn_->setAccessibilityIdentifier(id("add", modelIndex_ + 1));
}

void ScheduleCellView::slotTapped(bool upper) {
  const auto& model = upper ? model1_ : model2_;
  // A school id other than 0 marks a slot whose model is reported as it stands; a slot without one
  // is treated as free, even if it has a model.
  if (model && model->schoolId() != 0) {
    if (auto delegate = delegate_.lock()) delegate->scheduleBtnTapped(model);
    return;
  }
  // The period numbers are slot buttons too, and tapping them must not uncover an add button.
  if (tag() == kTitleColumnTag) return;
  // If the halves were merged, the lower button would still cover the add button about to be
  // shown, so the frames are split first.
  halfFrames();
  (upper ? firstParentBtn_ : secondParentBtn_)->setHidden(true);
  (upper ? firstBtn_ : sencondBtn_)->setHidden(false);
  (upper ? sencondBtn_ : firstBtn_)->setHidden(true);
  // The lower half is the later period: with index 5 it stores 6.
  curSection_ = upper ? modelIndex_ : modelIndex_ + 1;
  if (model) model->setSection(std::to_string(curSection_));
  if (auto delegate = delegate_.lock()) {
    // Sends the choice upwards as weekday and period, the same pair that checkIfCanAdd takes to
    // show the add button again after a new binding.
    delegate->refreshAllData({{"curDayWeek", curDayWeek_}, {"curSection", curSection_}});
  }
}

void ScheduleCellView::addTapped(bool upper) {
  const auto& model = upper ? model1_ : model2_;
  // Without a model there is nothing to store the section in or to report, so the tap does
  // nothing.
  if (!model) return;
  // The section is written before the report, so the delegate receives a model that already names
  // the chosen period.
  model->setSection(std::to_string(upper ? modelIndex_ : modelIndex_ + 1));
  if (auto delegate = delegate_.lock()) delegate->scheduleBtnTapped(model);
}

// Button actions take no arguments, so each half has its own entry point that passes on which half
// was tapped.
void ScheduleCellView::firstParentBtnTapped() {
  slotTapped(true);
}
void ScheduleCellView::secondParentBtnTapped() {
  slotTapped(false);
}
void ScheduleCellView::firstAddBtnTapped() {
  addTapped(true);
}
void ScheduleCellView::secondAddBtnTapped() {
  addTapped(false);
}
