/*
 * Builds a column of selectable titles and a notice that slides through its texts in a loop. The
 * column keeps its choice as a single index: a tap stores it, reloads the table so that the cells
 * restyle themselves from it, and then passes the row to the delegate. The notice stacks its texts
 * in a scroll view closed to dragging, where a repeating timer advances a line counter and the
 * offset follows. Its setUp has to run before loadTestArray, which fills the scroll view made
 * there and starts the timer.
 */
#include "ordering/shop/LeftNavTable.h"

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIColorQorvCategory.h"

// --- LeftNavTableCell ---

void LeftNavTableCell::setUp() {
  UITableViewCell::setUp();
  const CGFloat screenWidth = UIScreen::mainScreen()->bounds().width();
  vi_leftLine_ = UIView::make<UIView>(CGRectMake(0, 0, 5, bounds().height()));
  contentView()->addSubview(vi_leftLine_);
  titleLabel_ = UIView::make<UILabel>(CGRectMake(0, 4, screenWidth / 4, 36));
  titleLabel_->setFont(UIFont::systemFontOfSize(15));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  contentView()->addSubview(titleLabel_);
  // With the title at 4 to 40 and this rule at 43 to 44, a row height below 44 would push the rule
  // out of its row.
  vi_line_ = UIView::make<UIView>(CGRectMake(0, 43, screenWidth / 2, 1));
  vi_line_->setBackgroundColor(colorWithHex("#CFD0CF"));
  contentView()->addSubview(vi_line_);
}

// --- LeftNavTable ---

LeftNavTable::LeftNavTable(Key key, const CGRect& frame, std::vector<std::string> titles)
    : UIView(key, frame), titles_(std::move(titles)) {}

void LeftNavTable::setUp() {
  UIView::setUp();
  setBackgroundColor(colorWithHex("#F7F7F7"));
  tableView_ = UIView::make<UITableView>(CGRectMake(1, 0, bounds().width(), bounds().height()));
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->layer()->setBorderWidth(1);
  tableView_->layer()->setBorderColor(colorWithHex("#EFEFEF"));
  tableView_->setBackgroundColor(colorWithHex("#DEDFDE"));
  // Has to use the identifier that cellForRowAtIndexPath dequeues, or no cell of this class comes
  // back.
  tableView_->registerClass<LeftNavTableCell>(LeftNavTableCell::kIdentifier);
  // This view owns the table, so the table gets only weak references back; strong ones would form
  // a cycle and keep both alive.
  tableView_->setDataSource(weakSelf<LeftNavTable>());
  tableView_->setDelegate(weakSelf<LeftNavTable>());
  addSubview(tableView_);
}

int LeftNavTable::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(titles_.size());
}

std::shared_ptr<UITableViewCell> LeftNavTable::cellForRowAtIndexPath(UITableView& table,
                                                                     const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<LeftNavTableCell>(
      table.dequeueReusableCellWithIdentifier(LeftNavTableCell::kIdentifier));
  if (!cell) return cell;
  const bool chosen = path.row() == selectedIndex_;
  // A negative row is raised to 0 before the cast, as it would otherwise wrap to a huge index; a
  // row past the titles gets an empty text.
  const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setAccessibilityIdentifier("shop.category." + std::to_string(path.row()));
  cell->titleLabel()->setText(row < titles_.size() ? titles_[row] : "");
  // Cells are reused, so each colour and font is set for both states; setting only the chosen look
  // would leave it on a cell later reused for another row.
  cell->setBackgroundColor(colorWithHex(chosen ? "#FFFFFF" : "#DEDFDE"));
  cell->titleLabel()->setTextColor(colorWithHex(chosen ? "#6E9EA3" : "#888888"));
  cell->titleLabel()->setFont(UIFont::systemFontOfSize(chosen ? 17 : 15));
  cell->vi_leftLine()->setBackgroundColor(colorWithHex(chosen ? "#FFCC00" : "#DEDFDE"));
  return cell;
}

std::optional<CGFloat> LeftNavTable::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
  return kRowHeight;
}

void LeftNavTable::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
  // Stored before the reload, because the cells compare their row with it. The delegate is called
  // last, when the column already holds the new choice, and a tap on the chosen row reports again.
  selectedIndex_ = path.row();
  table.reloadData();
  if (auto d = delegate()) d->clickIndex(path.row(), *this);
}

// --- RollLabel ---

RollLabel::RollLabel(Key key, const CGRect& frame) : UIView(key, frame), scrollFrame_(frame) {}

// A scheduled repeating timer is kept alive by the run loop, so letting go of timer_ alone would
// not stop it. It is null when no texts were ever loaded.
RollLabel::~RollLabel() {
  if (timer_) timer_->invalidate();
}

void RollLabel::setUp() {
  UIView::setUp();
  contentScrollView_ = UIView::make<UIScrollView>(scrollFrame_);
  contentScrollView_->setBackgroundColor(UIColor::clearColor());
  contentScrollView_->setContentSize(CGSizeMake(scrollFrame_.width(), 2 * kLineHeight));
  contentScrollView_->setContentOffset(CGPointMake(0, kLineHeight), false);
  contentScrollView_->setPagingEnabled(true);
  // Stops dragging only; the offsets set by updateScrollView still take effect.
  contentScrollView_->setScrollEnabled(false);
  contentScrollView_->setShowsVerticalScrollIndicator(false);
  contentScrollView_->setShowsHorizontalScrollIndicator(false);
  contentScrollView_->setUserInteractionEnabled(true);
  addSubview(contentScrollView_);
}

void RollLabel::loadTestArray(std::vector<std::string> texts) {
  textArray_ = std::move(texts);
  const std::size_t n = textArray_.size();
  const CGFloat width = scrollFrame_.width();
  contentScrollView_->setContentSize(CGSizeMake(width, static_cast<CGFloat>(n + 2) * kLineHeight));
  const auto addLine = [&](CGFloat y, const std::string& text) {
    auto label = UIView::make<UILabel>(CGRectMake(0, y, width, kLineHeight));
    label->setText(text);
    label->setTextAlignment(NSTextAlignment::Left);
    label->setTextColor(colorWithHex("#6E9EA3"));
    label->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    contentScrollView_->addSubview(label);
  };
  for (std::size_t i = 0; i < n; ++i)
    addLine(kLineHeight + kLineHeight * static_cast<CGFloat>(i), textArray_[i]);
  if (n > 0) {
    // The last text before the first, and the first again after the last,
    // so every slide goes downwards.
    addLine(0, textArray_.back());
    addLine(kLineHeight + kLineHeight * static_cast<CGFloat>(n), textArray_.front());
  }
  counter_ = 0;
  // A repeated load must end the earlier timer, or two would advance the same counter and the
  // notice would run too fast.
  if (timer_) timer_->invalidate();
  // The label's end invalidates the timer, so a firing always finds it.
  timer_ = NSTimer::scheduledTimerWithTimeInterval(
      kInterval, true, platform::weakBind(this, &RollLabel::updateScrollView));
}

void RollLabel::updateScrollView() {
  const std::size_t shown = counter_++;
  if (shown == textArray_.size() + 1) {
    // The copy of the first text shows: swap to the real one unseen.
    contentScrollView_->setContentOffset(CGPointMake(0, kLineHeight), false);
    counter_ = 1;
    return;
  }
  const auto slide = [](RollLabel& self) {
    self.contentScrollView_->setContentOffset(
        CGPointMake(0, static_cast<CGFloat>(self.counter_) * kLineHeight));
  };
  UIViewAnimation::animateWithDuration(kSlideSeconds, platform::weakBind(this, slide));
}

void RollLabel::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (clickbBlock_) clickbBlock_();
}
