#include "platform/ui/UICollectionViewCell.h"

UICollectionViewCell::UICollectionViewCell(Key key)
    : UICollectionReusableView(key), contentView_(UIView::make<UIView>()) {
  contentView_->setBackgroundColor(nullptr);
  contentView_->setOpaque(false);
  contentView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                    UIViewAutoresizing::FlexibleHeight);
}

UICollectionViewCell::UICollectionViewCell(Key key, const CGRect& frame)
    : UICollectionViewCell(key) {
  setFrame(frame);
  contentView_->setFrame(bounds());
}

UICollectionViewCell::~UICollectionViewCell() = default;

void UICollectionViewCell::setUp() {
  UICollectionReusableView::setUp();
  // A background a subclass's constructor set goes in first, at the back.
  if (backgroundView_) addSubview(backgroundView_);
  addSubview(contentView_);
}

const std::shared_ptr<UIView>& UICollectionViewCell::contentView() {
  return contentView_;
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_ && backgroundView_->superview().get() == this) {
    backgroundView_->removeFromSuperview();
  }
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
  if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) {
    selectedBackgroundView_->removeFromSuperview();
  }
  selectedBackgroundView_ = std::move(view);
  updateSelectionLook();
}

void UICollectionViewCell::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  updateSelectionLook();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  updateSelectionLook();
}

void UICollectionViewCell::prepareForReuse() {
  UICollectionReusableView::prepareForReuse();
  setHighlighted(false);
  setSelected(false);
}

void UICollectionViewCell::updateSelectionLook() {
  if (!selectedBackgroundView_) return;
  const bool lit = selected_ || highlighted_;
  const bool shown = selectedBackgroundView_->superview().get() == this;
  if (lit && !shown) {
    insertSubviewBelowSubview(selectedBackgroundView_, contentView_);
    selectedBackgroundView_->setFrame(bounds());
  } else if (!lit && shown) {
    selectedBackgroundView_->removeFromSuperview();
  }
}

void UICollectionViewCell::layoutSubviews() {
  UICollectionReusableView::layoutSubviews();
  const CGRect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
  updateSelectionLook();
}
