/*
 * Lays out a row of square tiles from a shared list, with the add button after the last. Adding,
 * deleting or replacing the list ends in updateCurrentView, which builds the tiles anew; a caller
 * that changes the shared list itself must call it too.
 */
#include "ui/AddImageView.h"

#include <algorithm>
#include <string>

#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "ui/ImageItemModel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

void AddImageView::setUp() {
  UIView::setUp();
  const CGFloat side = bounds().height();
  addImageBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  addImageBtn_->setFrame({{0, 0}, {side, side}});
  addImageBtn_->setBackgroundImage(UIImage::imageNamed(kAddButtonImage), UIControlState::Normal);
  addImageBtn_->layer()->setBorderWidth(1.0);
  addImageBtn_->layer()->setBorderColor(colorWithHex(kAddButtonBorder));
  addImageBtn_->setTag(kAddButtonTag);
  addImageBtn_->addTarget(sharedSelf<AddImageView>(), &AddImageView::addImageAction,
                          UIControlEvents::TouchUpInside);
  addSubview(addImageBtn_);
}

CGFloat AddImageView::sideFitting(CGFloat width, std::size_t slots, CGFloat largest) {
  if (slots == 0) return largest;
  const auto n = static_cast<CGFloat>(slots);
  // The gaps are taken off before dividing: 4 slots in 320 points give (320 - 15) / 4 = 76.25,
  // while 600 points give 146.25, held to 100. A width too small for the gaps gives 0, not a
  // negative side.
  return std::max<CGFloat>(0, std::min(largest, (width - (n - 1) * kGap) / n));
}

void AddImageView::addImage(const std::shared_ptr<ImageItemModel>& model) {
  // A list made here is the strip's own; callers reach it through dataArr().
  if (!dataArr_) dataArr_ = std::make_shared<List>();
  dataArr_->push_back(model);
  updateCurrentView();
}

void AddImageView::setDataArr(std::shared_ptr<List> list) {
  dataArr_ = std::move(list);
  updateCurrentView();
}

void AddImageView::updateCurrentView() {
  // The add button goes too, kept alive by addImageBtn_ until it is put back below.
  removeAllSubviews(*this);
  const CGFloat s = height(*this);
  const std::size_t n = dataArr_ ? dataArr_->size() : 0;
  const auto self = sharedSelf<AddImageView>();
  for (std::size_t i = 0; i < n; ++i) {
    auto item =
        UIView::make<AddItemView>(CGRect{{static_cast<CGFloat>(i) * (s + kGap), 0}, {s, s}});
    item->setModel((*dataArr_)[i]);
    item->setTag(static_cast<int>(i));
    item->setDelegate(std::static_pointer_cast<AddItemViewDelegate>(self));
    item->deleteBtn()->setAccessibilityIdentifier(kDeleteButtonId + std::to_string(i));
    addSubview(item);
  }
  // With three tiles of 60 points the button starts at 195; with no list, at 0.
  addImageBtn_->setFrame({{static_cast<CGFloat>(n) * (s + kGap), 0}, {s, s}});
  addSubview(addImageBtn_);
}

void AddImageView::deleteImage(const std::shared_ptr<ImageItemModel>& model) {
  // Equal addresses as text; a picture without one matches nothing.
  if (dataArr_ && model && model->imageUrl()) {
    const auto found = std::find_if(dataArr_->begin(), dataArr_->end(), [&](const auto& item) {
      return item && item->imageUrl() == model->imageUrl();
    });
    // Only the first match goes; a second picture with the same address stays.
    if (found != dataArr_->end()) dataArr_->erase(found);
  }
  updateCurrentView();
}

void AddImageView::addImageAction() {
  if (auto delegate = delegate_.lock()) delegate->addBtnTapped();
}

void AddImageView::deleteBtnTapped(const std::shared_ptr<ImageItemModel>& model) {
  deleteImage(model);
  if (auto delegate = delegate_.lock()) delegate->deleteBtnTapped(model);
}
