// TLActivityIndicatorView: the app's rotating indicator, a ring image and a
// dot image turned together, a full turn every 0.8 seconds. "Animating"
// means a rotation is registered on its layer under "circlerotation".
//
// Ownership: a view (make with create()), owned by its superview.
// Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIImageView;

class TLActivityIndicatorView : public UIView {
 public:
  static constexpr const char* kRotationKey = "circlerotation";
  static constexpr const char* kRingImage = "loading_cicle_icon.png";
  static constexpr const char* kDotImage = "loading_point_icon.png";

  // The ring and dot laid out for `frame`'s width.
  static std::shared_ptr<TLActivityIndicatorView> create(const CGRect& frame = {});
  using UIView::UIView;

  // Starting again replaces the rotation, so there is only ever one.
  void startAnimating();
  // Removes the indicator from its superview when removesWhenStopped().
  void stopAnimating();
  bool isAnimating() const;

  const std::shared_ptr<UIImageView>& activityView() const { return activityView_; }
  void setActivityView(std::shared_ptr<UIImageView> view) { activityView_ = std::move(view); }
  const std::shared_ptr<UIImageView>& pointView() const { return pointView_; }
  void setPointView(std::shared_ptr<UIImageView> view) { pointView_ = std::move(view); }
  bool removesWhenStopped() const { return removesWhenStopped_; }
  void setRemovesWhenStopped(bool removes) { removesWhenStopped_ = removes; }

 private:
  std::shared_ptr<UIImageView> activityView_;
  std::shared_ptr<UIImageView> pointView_;
  bool removesWhenStopped_ = false;
};
