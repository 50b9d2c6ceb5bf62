// The filter widgets of the order list:
// - MyOrderSegmented: the bar of two halves, "订单类别" and "订单状态";
//   a tap on a half tells the owner which (0 category, 1 state). Each label
//   is sized once, from its first text, and keeps that size.
// - MyOrderTable: a drop-down list of texts under one half; a tap on a row
//   tells the owner the row and which drop-down it was.
// - MyOrderTableCell: one row of a drop-down.
// Delegates are held weakly; a widget without one swallows its taps.
//
// Ownership: views (UIView::make), owned by the order list. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIView.h"

class MyOrderTable;
class UIControl;
class UILabel;

class MyOrderSegmentDelegate {
 public:
  virtual ~MyOrderSegmentDelegate() = default;
  // 0 the category half, 1 the state half.
  virtual void clickButtonAtIndex(int) {}
};

class MyOrderSegmented : public UIView {
 public:
  static constexpr const char* kCategoryText = "订单类别";
  static constexpr const char* kStateText = "订单状态";
  static constexpr const char* kArrowImage = "arrow_down";
  static constexpr const char* kMoreImage = "more_tabbar_icon";
  static constexpr CGFloat kHeight = 44;
  static constexpr int kCategoryTag = 1000;
  static constexpr int kStateTag = 1001;

  using UIView::UIView;

  std::shared_ptr<MyOrderSegmentDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MyOrderSegmentDelegate>& d) { delegate_ = d; }
  CGFloat commonWidth() const { return commonWidth_; }
  CGFloat commonHeight() const { return kHeight; }
  const std::shared_ptr<UILabel>& categoryLabel() const { return categoryLabel_; }
  const std::shared_ptr<UILabel>& stateLabel() const { return stateLabel_; }

  void clickButton(UIControl& sender);

 protected:
  void setUp() override;

 private:
  // One half: its button at `x`, `width` wide, the arrow at `arrowX`, the
  // label sized within `labelWidth`.
  std::shared_ptr<UILabel> addHalf(CGFloat x, CGFloat width, CGFloat arrowX, CGFloat labelWidth,
                                   int tag, const char* text, const char* identifier);

  CGFloat commonWidth_ = 0;
  std::shared_ptr<UILabel> categoryLabel_, stateLabel_;
  std::weak_ptr<MyOrderSegmentDelegate> delegate_;
};

class MyOrderTableDelegate {
 public:
  virtual ~MyOrderTableDelegate() = default;
  virtual void clickIndex(int index, MyOrderTable& view) = 0;
};

class MyOrderTableCell : public UITableViewCell {
 public:
  using UITableViewCell::UITableViewCell;

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> titleLabel_;
};

class MyOrderTable : public UIView, public UITableViewDataSource, public UITableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "UITableviewCell";
  static constexpr CGFloat kRowHeight = 44;

  // `type`: 0 categories, 1 states (nothing depends on it).
  MyOrderTable(Key key, const CGRect& frame, int type, std::vector<std::string> list);

  std::shared_ptr<MyOrderTableDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MyOrderTableDelegate>& d) { delegate_ = d; }
  int myOrderType() const { return myOrderType_; }
  const std::vector<std::string>& myOrderList() const { return myOrderList_; }
  const std::shared_ptr<UITableView>& conetntTable() const { return conetntTable_; }

  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override;

 protected:
  void setUp() override;

 private:
  int myOrderType_ = 0;
  std::vector<std::string> myOrderList_;
  std::shared_ptr<UITableView> conetntTable_;
  std::weak_ptr<MyOrderTableDelegate> delegate_;
};
