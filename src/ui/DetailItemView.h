// DetailItemView: one row of a detail form, a name on the left and a text
// field on the right (course, repair and recharge details). Screens fill
// both themselves.
//
// The field keeps the place it got at creation, so a name wider than its
// 70 points runs under the field: rows are made for short names.
//
// Ownership: a view (UIView::make with a frame), owned by its superview.
// Thread: main.
#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/UIView.h"

class UIFont;
class UILabel;
class UITextField;

class DetailItemView : public UIView {
 public:
  DetailItemView(Key key, const CGRect& frame);
  ~DetailItemView() override;

  const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<UITextField>& contentField() const { return contentField_; }

  // The size of the text wrapped at `maxW`, with no height limit.
  static CGSize sizeWithText(std::string_view text, const UIFont& font, CGFloat maxW);

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> nameLabel_;
  std::shared_ptr<UITextField> contentField_;
};
