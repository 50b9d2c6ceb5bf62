// TextInfoItemView: one paragraph of an explanation (recharge and card-loss
// notes), with an optional icon before its first line. Its height is the
// text's; a paragraph with an icon is set smaller, as an item under a lead
// line.
//
// The icon keeps its picture's own size: the text starts after it and wraps
// in what is left of the width.
//
// Ownership: a view (make with initWithTitle), owned by its superview.
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class UIImage;
class UIImageView;
class UILabel;

class TextInfoItemView : public UIView {
 public:
  static constexpr CGFloat kLeadFontSize = 15;
  static constexpr CGFloat kItemFontSize = 12;

  // `width` in points; no icon gives the lead font.
  static std::shared_ptr<TextInfoItemView> initWithTitle(const std::string& text, CGFloat width,
                                                         std::shared_ptr<UIImage> icon);
  using UIView::UIView;
  ~TextInfoItemView() override;

  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

 private:
  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<UILabel> titleLabel_;
};
