/*
 * Holds a cell's content view and optional background, and keeps both sized to the cell. The
 * constructors create and configure the content view, and setUp() later puts the views in the
 * hierarchy, background first. Selection and highlight are plain flags here: the setters store a
 * change and draw nothing, so a subclass overrides them to show it.
 */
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
  // Gives the content view its size at once, so a subclass constructor can place subviews against
  // it before any layout pass.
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
  // The old background may have been moved to another parent since; it is removed only while it is
  // still this cell's subview.
  if (backgroundView_ && backgroundView_->superview().get() == this) {
    backgroundView_->removeFromSuperview();
  }
  backgroundView_ = std::move(view);
  // Index 0 keeps the background behind the content view. A null view just clears the background.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void UICollectionViewCell::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
}

void UICollectionViewCell::prepareForReuse() {
  UICollectionReusableView::prepareForReuse();
  // Goes through the setters rather than the fields, so a subclass's override also resets its
  // look.
  setHighlighted(false);
  setSelected(false);
}

void UICollectionViewCell::layoutSubviews() {
  UICollectionReusableView::layoutSubviews();
  const CGRect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
}
