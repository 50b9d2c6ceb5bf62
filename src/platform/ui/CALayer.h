// CALayer: the drawing properties of a view that the view itself does not
// name: rounded corners, a border, a shadow, clipping. Every view has one
// (UIView::layer()); the renderer reads it.
//
// Ownership: made and held by its view, which it refers back to weakly so a
// change marks the view for redrawing. Thread: main.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIColor;
class UIView;

class CALayer : public NSObject {
 public:
  CALayer();
  ~CALayer() override;

  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius);
  // The view's clipsToBounds is this same value.
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks);

  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width);
  // Default: opaque black, as on the phone.
  const std::shared_ptr<UIColor>& borderColor() const { return borderColor_; }
  void setBorderColor(std::shared_ptr<UIColor> color);

  // Default: opaque black.
  const std::shared_ptr<UIColor>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::shared_ptr<UIColor> color);
  // Default: (0, -3).
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset);
  // Default: 3.
  CGFloat shadowRadius() const { return shadowRadius_; }
  // Default: 0, so no shadow shows until it is raised.
  double shadowOpacity() const { return shadowOpacity_; }

  // The view whose layer this is; null once it has gone.
  std::shared_ptr<UIView> delegate() const { return view_.lock(); }

 private:
  friend class UIView;
  void changed();

  std::weak_ptr<UIView> view_;
  CGFloat cornerRadius_ = 0;
  bool masksToBounds_ = false;
  CGFloat borderWidth_ = 0;
  std::shared_ptr<UIColor> borderColor_;
  std::shared_ptr<UIColor> shadowColor_;
  CGSize shadowOffset_{0, -3};
  CGFloat shadowRadius_ = 3;
  double shadowOpacity_ = 0;
};
