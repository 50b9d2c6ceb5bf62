// TLLoadedView: the dark rounded success or failure box, an icon with an
// optional white text under it. Its creator fills it and lays it out once;
// the screens' toasts fade and remove it.
//
// Ownership: a view (make with create()), owned by its host. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIImageView;
class UILabel;

class TLLoadedView : public UIView {
 public:
  static constexpr const char* kSuccessImage = "tlLoaded_success_icon.png";
  static constexpr const char* kFailedImage = "tlLoaded_failed_icon.png";
  // For scripts and tests, since the box may show no text.
  static constexpr const char* kAccessibilityId = "loadedBox";

  static std::shared_ptr<TLLoadedView> create(const CGRect& frame = {});
  using UIView::UIView;

  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }
  void setIconView(std::shared_ptr<UIImageView> view) { iconView_ = std::move(view); }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  void setTitleLabel(std::shared_ptr<UILabel> label) { titleLabel_ = std::move(label); }

  // The box is sized from the icon view's size as it was before the icon
  // view takes its image's size, so both icons ship at one size.
  void layoutSubviews() override;

 private:
  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<UILabel> titleLabel_;
};
