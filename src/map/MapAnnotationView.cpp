/*
 * Sizes the pin view and adds the image view for the place's picture.
 */
#include "map/MapAnnotationView.h"

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"

void MapAnnotationView::setUp() {
  MKPinAnnotationView::setUp();
  setFrame(CGRectMake(0, 0, kSide, kSide));
  setBackgroundColor(UIColor::clearColor());
  // Larger than the pin, the picture reaches 20 points past its right and bottom edges.
  annotationImageView_ = UIView::make<UIImageView>(CGRectMake(0, 0, kPictureSide, kPictureSide));
  annotationImageView_->setUserInteractionEnabled(false);
  addSubview(annotationImageView_);
}
