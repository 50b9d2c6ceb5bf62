// LeftNavTable: the goods shop's category column, one 44-point row per
// title, the chosen row white with a yellow strip; the first row shows
// chosen before any touch. Picking a row, the chosen one too, reloads the
// column and tells the delegate the index. RollLabel: the notice line,
// one 30-point text at a time, sliding to the next every 2 seconds (a
// repeating timer on the main run loop that holds the label weakly and
// stops when the label goes); a touch runs its callback.
//
// Ownership: views (UIView::make), owned by the shop screen; delegates
// weak. Thread: main.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIView.h"

class LeftNavTable;
class NSTimer;
class UILabel;
class UIScrollView;

class LeftNavTableDelegate {
 public:
  virtual ~LeftNavTableDelegate() = default;
  virtual void clickIndex(int index, LeftNavTable& view) = 0;
};

class LeftNavTableCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "UITableviewCell";

  using UITableViewCell::UITableViewCell;

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIView>& vi_line() const { return vi_line_; }
  const std::shared_ptr<UIView>& vi_leftLine() const { return vi_leftLine_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIView> vi_line_, vi_leftLine_;
};

class LeftNavTable : public UIView, public UITableViewDataSource, public UITableViewDelegate {
 public:
  static constexpr CGFloat kRowHeight = 44;

  LeftNavTable(Key key, const CGRect& frame, std::vector<std::string> titles);

  std::shared_ptr<LeftNavTableDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<LeftNavTableDelegate>& d) { delegate_ = d; }
  int selectedIndex() const { return selectedIndex_; }
  const std::shared_ptr<UITableView>& tableView() const { return tableView_; }

  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override;

 protected:
  void setUp() override;

 private:
  std::vector<std::string> titles_;
  int selectedIndex_ = 0;
  std::shared_ptr<UITableView> tableView_;
  std::weak_ptr<LeftNavTableDelegate> delegate_;
};

class RollLabel : public UIView {
 public:
  static constexpr CGFloat kLineHeight = 30;
  static constexpr double kInterval = 2.0;
  static constexpr double kSlideSeconds = 1.8;

  RollLabel(Key key, const CGRect& frame);
  ~RollLabel() override;

  // Shows `texts` and starts rolling.
  void loadTestArray(std::vector<std::string> texts);
  void setClickbBlock(std::function<void()> block) { clickbBlock_ = std::move(block); }

  const std::shared_ptr<UIScrollView>& contentScrollView() const { return contentScrollView_; }
  const std::vector<std::string>& textArray() const { return textArray_; }
  const std::shared_ptr<NSTimer>& timer() const { return timer_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  void setUp() override;

 private:
  void updateScrollView();

  CGRect scrollFrame_;
  std::shared_ptr<UIScrollView> contentScrollView_;
  std::vector<std::string> textArray_;
  std::function<void()> clickbBlock_;
  std::size_t counter_ = 0;
  std::shared_ptr<NSTimer> timer_;
};
