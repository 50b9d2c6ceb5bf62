/*
 * Builds the header above the course list and relays its events to the list. setUp lays out the
 * search bar, the term label, the term button and two divider lines, and setModel later fills the
 * label. Taps and search reports go to the weakly held delegate and are dropped when it is gone.
 * Clearing a search also changes the stored key before the delegate hears of it.
 */
#include "schedule/ScheduleListHeadView.h"

#include "account/UserManager.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "schedule/ScheduleHeadView.h"
#include "schedule/ScheduleTermModel.h"
#include "schedule/UserManagerSchedule.h"
#include "ui/UIColorQorvCategory.h"

ScheduleListHeadView::~ScheduleListHeadView() = default;

void ScheduleListHeadView::setUp() {
  UIView::setUp();
  const CGFloat screenWidth = UIScreen::mainScreen()->bounds().width();
  const CGFloat w = bounds().width(), h = bounds().height();
  setBackgroundColor(UIColor::whiteColor());

  searchBarView_ = UIView::make<ScheduleSearchView>(CGRect{{0, 0}, {screenWidth, 42}});
  searchBarView_->setDelegate(weakSelf<ScheduleListHeadView>());
  addSubview(searchBarView_);

  termLabel_ = UIView::make<UILabel>(CGRect{{10, 52}, {200, 14}});
  termLabel_->setFont(UIFont::systemFontOfSize(13));
  termLabel_->setTextColor(colorWithHex("#686868"));
  termLabel_->setText(kNoTermText);
  addSubview(termLabel_);

  termBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Right-aligned with a 10 point margin, and 35 high, so it ends at 77, the header's full height.
  termBtn_->setFrame({{screenWidth - 120, 42}, {110, 35}});
  termBtn_->setTitle(kTermButtonTitle, UIControlState::Normal);
  termBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  termBtn_->setTitleColor(colorWithHex("#f5b231"), UIControlState::Normal);
  termBtn_->setImage(UIImage::imageNamed(ScheduleHeadView::kArrowDownImage),
                     UIControlState::Normal);
  // The left inset of 95 in a 110 point button pushes the arrow to the right of the title.
  termBtn_->setImageEdgeInsets({0, 95, 0, 0});
  termBtn_->setAccessibilityIdentifier(kTermButtonId);
  termBtn_->addTarget(sharedSelf<ScheduleListHeadView>(), &ScheduleListHeadView::termBtnTapped,
                      UIControlEvents::TouchUpInside);
  addSubview(termBtn_);

  // One line closes the search bar at 42; the other sits half a point above the bottom edge, at
  // 76.5 for a height of 77, so it stays inside the view.
  for (const CGFloat y : {42.0, h - 0.5}) {
    auto line = UIView::make<UIView>(CGRect{{0, y}, {w, 0.5}});
    line->setBackgroundColor(colorWithHex("#d7d7d7"));
    addSubview(line);
  }
}

void ScheduleListHeadView::setModel(std::shared_ptr<ScheduleTermModel> term) {
  model_ = std::move(term);
  // A null term or one without a name empties the label; the placeholder from setUp does not come
  // back.
  termLabel_->setText(model_ ? model_->termName().value_or("") : "");
}

void ScheduleListHeadView::termBtnTapped() {
  if (auto delegate = delegate_.lock()) delegate->selectWeeksInSchedule();
}

void ScheduleListHeadView::searchScheduleByKey(const std::string& text) {
  if (auto delegate = delegate_.lock()) delegate->searchScheduleListByKey(text);
}

void ScheduleListHeadView::clearSearchKey() {
  // The empty key must be stored first: the delegate's reload reads the stored key, and in the
  // other order it would send the old search text again.
  saveScheduleSearchKey(*UserManager::sharedUserManager(), "");
  if (auto delegate = delegate_.lock()) delegate->searchScheduleKayClear();
}
