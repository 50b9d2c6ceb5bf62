/*
 * Places a view from its layout attributes, clearing the old transform before the frame goes in;
 * the base prepareForReuse leaves resetting content to subclasses.
 */
#include "platform/ui/UICollectionReusableView.h"

#include "platform/ui/UICollectionViewLayout.h"

UICollectionReusableView::UICollectionReusableView(Key key) : UIView(key) {}

UICollectionReusableView::UICollectionReusableView(Key key, const CGRect& frame)
    : UIView(key, frame) {}

UICollectionReusableView::~UICollectionReusableView() = default;

void UICollectionReusableView::prepareForReuse() {}

void UICollectionReusableView::applyLayoutAttributes(const UICollectionViewLayoutAttributes& a) {
  // The frame is the untransformed box; the transform goes about its centre.
  setTransform(CGAffineTransformIdentity);
  setFrame(a.frame());
  if (!a.transform().isIdentity()) setTransform(a.transform());
  // Set on each pass, so a reused view drops its last element's alpha.
  setAlpha(a.alpha());
  setHidden(a.isHidden());
}
