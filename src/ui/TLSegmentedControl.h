// TLSegmentedControl: a row of equal-width tabs drawn by the app (the wallet
// bills' "充值账单" / "消费账单", the idle-classroom header's "上午" / "下午" /
// "晚间"). A tap selects the tab under the finger, recolours the tabs, slides
// the selection indicator under it in 0.2 s and reports the index, also when
// the tab was already selected. Screens read `selectedIndex` at other times.
//
// Only a tap ending inside the control counts: one that ends outside changes
// nothing and reports nothing. A control made without items has no tabs and
// ignores taps.
//
// Ownership: a view (make with initWithFrame), owned by its superview; it
// owns its tabs; the delegate is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

class TLSegment;
class UIImage;
class UIImageView;

class TLSegmentedControlDelegate {
 public:
  virtual ~TLSegmentedControlDelegate() = default;
  virtual void selectedSegmentAtIndex(std::int64_t /*index*/) {}
};

class TLSegmentedControl : public UIView {
 public:
  static constexpr const char* kSelectedColor = "#f15353";
  static constexpr const char* kNormalColor = "#9a9a9a";
  static constexpr const char* kLineColor = "#d7d7d7";
  static constexpr double kIndicatorDuration = 0.2;

  // One tab's texts and backgrounds; what is left empty shows nothing.
  struct Item {
    std::string title;
    std::string subTitle;
    std::shared_ptr<UIImage> bgImage;
    std::shared_ptr<UIImage> selectedBgImage;
  };

  // One tab per item, tab 0 selected; nothing is reported.
  static std::shared_ptr<TLSegmentedControl> initWithFrame(const CGRect& frame,
                                                           const std::vector<Item>& itemArray);
  using UIView::UIView;
  ~TLSegmentedControl() override;

  // Shows tab `index` as selected and the others not, and stores the index;
  // the indicator stays and nothing is reported.
  void updateSegmentByIndex(std::int64_t index);
  // New titles and subtitles for the first tabs, in order; items beyond the
  // last tab are ignored. Images, selection and indicator stay.
  void updateItemArrayName(const std::vector<Item>& items);

  const std::vector<std::shared_ptr<TLSegment>>& segments() const { return itemArray_; }
  const std::shared_ptr<UIImageView>& selectedView() const { return selectedView_; }
  std::int64_t selectedIndex() const { return selectedIndex_; }
  // Only stores the index: the tabs keep their look.
  void setSelectedIndex(std::int64_t index) { selectedIndex_ = index; }

  std::shared_ptr<TLSegmentedControlDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLSegmentedControlDelegate>& delegate) {
    delegate_ = delegate;
  }

  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 private:
  CGFloat tabWidth() const;

  std::vector<std::shared_ptr<TLSegment>> itemArray_;
  std::shared_ptr<UIImageView> selectedView_;
  std::int64_t selectedIndex_ = 0;
  std::weak_ptr<TLSegmentedControlDelegate> delegate_;
};
