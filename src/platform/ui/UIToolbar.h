// UIToolbar: a bar of UIBarButtonItems laid out left to right.
//
// Each item shows as a button (its title or image), as its custom view, or
// as space: a fixed space takes its width, flexible spaces share what is
// left of the bar's width equally. Items start 12 points in from either
// edge; two items side by side are 8 points apart (spaces add none). With
// no flexible space, the items keep to the left.
//
// Ownership: shared like any view; it keeps its items and the buttons it
// made for them. Thread: main.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

class UIBarButtonItem;
class UIColor;

enum class UIBarStyle { Default, Black };

class UIToolbar : public UIView {
 public:
  explicit UIToolbar(Key key);
  UIToolbar(Key key, const CGRect& frame);
  ~UIToolbar() override;

  const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);

  void setBarStyle(UIBarStyle style);
  void setTranslucent(bool translucent) { translucent_ = translucent; }

  void layoutSubviews() override;
  // 44 points tall; the width is kept.
  CGSize sizeThatFits(CGSize size) const override;

 private:
  // Finds an item's view (tests/support).
  friend class UIToolbarTestApi;

  struct Entry {
    std::shared_ptr<UIBarButtonItem> item;
    std::shared_ptr<UIView> view;  // null for spaces
    bool madeButton = false;
    int observer = 0;
  };

  void makeView(Entry& entry);
  void itemChanged(const UIBarButtonItem& item);
  CGFloat widthOf(const Entry& entry) const;

  std::vector<std::shared_ptr<UIBarButtonItem>> items_;
  std::vector<Entry> entries_;
  UIBarStyle barStyle_ = UIBarStyle::Default;
  bool translucent_ = true;
  std::shared_ptr<UIColor> barTintColor_;
};
