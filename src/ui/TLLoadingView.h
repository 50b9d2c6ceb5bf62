// TLLoadingView: the dark rounded loading box, a rotating indicator with an
// optional one-line text under it; it sizes itself around them at each
// layout and keeps its origin. Stopping it never removes it: that is its
// owner's job.
//
// Ownership: a view (make with create()), owned by its host and by the
// request description that starts and stops it. Thread: main.
#pragma once

#include <memory>

#include "net/TLAnimatingView.h"

class TLActivityIndicatorView;
class UILabel;

class TLLoadingView : public TLAnimatingView {
 public:
  static constexpr const char* kRingImage = "bigLoading_circle_icon.png";
  static constexpr const char* kDotImage = "bigLoading_point_icon.png";
  // For scripts and tests, since the box may show no text.
  static constexpr const char* kAccessibilityId = "loadingBox";

  static std::shared_ptr<TLLoadingView> create(const CGRect& frame = {});
  using TLAnimatingView::TLAnimatingView;

  void startAnimating() override;
  void stopAnimating() override;
  bool isAnimating() const;
  // Hidden when the box has no text.
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<TLActivityIndicatorView> indicator_;
  std::shared_ptr<UILabel> titleLabel_;
};
