/*
 * Builds the search bar in setUp, then switches it between two layouts, with the chip or without.
 * The chip's text comes from the stored search key: a search writes the key, reads it back into
 * the label and then tells the delegate. The delete button changes the layout and tells the
 * delegate, but does not touch the stored key itself. The other methods use the subviews
 * unchecked, so setUp has to run first.
 */
#include "schedule/ScheduleSearchView.h"

#include "account/UserManager.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "schedule/UserManagerSchedule.h"
#include "ui/TLTextField.h"
#include "ui/UIColorQorvCategory.h"

ScheduleSearchView::~ScheduleSearchView() = default;

void ScheduleSearchView::setUp() {
  UIView::setUp();
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  setBackgroundColor(colorWithHex("#f8f8f9"));

  resultView_ = UIView::make<UIView>(CGRect{{10, 6}, {90, 30}});
  resultView_->setBackgroundColor(colorWithHex("#e3e3e3"));
  resultView_->layer()->setCornerRadius(5);
  resultView_->setClipsToBounds(true);
  addSubview(resultView_);
  resultLabel_ = UIView::make<UILabel>(CGRect{{5, 8}, {63, 14}});
  resultLabel_->setBackgroundColor(UIColor::clearColor());
  resultLabel_->setTextColor(colorWithHex("#686868"));
  resultLabel_->setFont(UIFont::systemFontOfSize(13));
  resultView_->addSubview(resultLabel_);
  clearBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  clearBtn_->setFrame({{66, 0}, {30, 30}});
  clearBtn_->setBackgroundColor(UIColor::clearColor());
  clearBtn_->setImage(UIImage::imageNamed(kDeleteImage), UIControlState::Normal);
  // Leaves the picture 10 by 10 points inside a 30-point button, so the button is larger than its
  // picture.
  clearBtn_->setImageEdgeInsets({10, 10, 10, 10});
  clearBtn_->setAccessibilityIdentifier(kClearId);
  clearBtn_->addTarget(sharedSelf<ScheduleSearchView>(), &ScheduleSearchView::clearBtnTapped,
                       UIControlEvents::TouchUpInside);
  resultView_->addSubview(clearBtn_);

  searView_ = UIView::make<UIView>(CGRect{{110, 6}, {w - 120, 30}});
  searView_->setBackgroundColor(UIColor::whiteColor());
  searView_->layer()->setCornerRadius(5);
  searView_->layer()->setBorderWidth(0.5);
  searView_->layer()->setBorderColor(colorWithHex("#d7d7d7"));
  searView_->setClipsToBounds(true);
  addSubview(searView_);
  searchField_ = TLTextField::initWithFrame({{0, 0}, searView_->bounds().size});
  searchField_->setPlaceholder(kPlaceholder);
  searchField_->setDelegate(weakSelf<ScheduleSearchView>());
  searchField_->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  auto icon = UIView::make<UIView>(CGRect{{0, 0}, {25, 19}});
  icon->setBackgroundColor(UIColor::clearColor());
  auto picture = UIView::make<UIImageView>(CGRect{{0, 0}, {19, 19}});
  picture->setImage(UIImage::imageNamed(kSearchImage));
  icon->addSubview(picture);
  searchField_->setRightView(icon);
  searchField_->setRightViewMode(UITextFieldViewMode::UnlessEditing);
  // Return on an empty field keeps the keyboard: only a search closes it.
  searchField_->removeTarget(searchField_.get(), UIControlEvents::EditingDidEndOnExit);
  searchField_->setAccessibilityIdentifier(kFieldId);
  searView_->addSubview(searchField_);

  // The label is filled first because the chip's visibility is decided from its text.
  updateSearchKey();
  showChip(!resultLabel_->text().empty());
}

void ScheduleSearchView::showChip(bool shown) {
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  resultView_->setHidden(!shown);
  // On a 320-point screen the box is 200 wide beside the chip or 300 wide alone; its right edge
  // stays at 310.
  searView_->setFrame(shown ? CGRect{{110, 6}, {w - 120, 30}} : CGRect{{10, 6}, {w - 20, 30}});
  // Follows the box's resize: read earlier, the bounds would give the field the previous layout's
  // width.
  searchField_->setFrame({{0, 0}, searView_->bounds().size});
}

void ScheduleSearchView::updateSearchKey() {
  resultLabel_->setText(readScheduleSearchKey(*UserManager::sharedUserManager()).value_or(""));
}

std::optional<bool> ScheduleSearchView::textFieldShouldReturn(UITextField& field) {
  const std::string text = field.text();
  if (text.empty()) return false;
  field.resignFirstResponder();
  showChip(true);
  // Saved before updateSearchKey, which reads the store: the other way round, the chip would show
  // the previous search.
  saveScheduleSearchKey(*UserManager::sharedUserManager(), text);
  updateSearchKey();
  // With the delegate gone, the search is still stored and shown; only the report is dropped.
  if (auto delegate = delegate_.lock()) delegate->searchScheduleByKey(text);
  return true;
}

void ScheduleSearchView::clearBtnTapped() {
  showChip(false);
  if (auto delegate = delegate_.lock()) delegate->clearSearchKey();
}
