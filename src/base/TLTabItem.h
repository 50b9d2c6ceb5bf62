// TLTabItem: one item of the app's tab bar, an icon over a small title,
// both showing their highlighted look (selected icon, selected colour)
// while the item is selected. Built 80 wide; the flexible margins keep the
// icon and title centred when the bar widens the item.
//
// Ownership: a view made with initWithFrame(), owned by its tab bar.
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class UIColor;
class UIImage;
class UIImageView;
class UILabel;

class TLTabItem : public UIView {
 public:
  static std::shared_ptr<TLTabItem> initWithFrame(const CGRect& frame,
                                                  std::shared_ptr<UIImage> icon,
                                                  std::shared_ptr<UIImage> selectedIcon,
                                                  const std::string& title,
                                                  std::shared_ptr<UIColor> textColor,
                                                  std::shared_ptr<UIColor> selectedColor);
  using UIView::UIView;
  ~TLTabItem() override;

  bool selected() const { return selected_; }
  void setSelected(bool selected);

  const std::shared_ptr<UIImageView>& iconView() const { return iconV_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

 private:
  std::shared_ptr<UIImageView> iconV_;
  std::shared_ptr<UILabel> titleLabel_;
  bool selected_ = false;
};
