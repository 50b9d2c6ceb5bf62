/*
 * Lays a tap mask and a list above it over the whole view, and fills the list from one of two
 * sources picked by useWeeks_: the weeks of model_ or the terms in dataArr_. The setters only
 * store, so the owner sets the mode and its data first and then calls reloadData. A chosen row and
 * a tap on the mask both end in dismiss and postCleanup; the row only reports its index
 * beforehand.
 */
#include "schedule/ScheduleWeekView.h"

#include <string>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "schedule/ScheduleTermModel.h"
#include "schedule/ScheduleWeekCell.h"
#include "ui/UIImageTLCategory.h"

namespace {

constexpr int kMostRowsShown = 5;

}  // namespace

ScheduleWeekView::~ScheduleWeekView() = default;

void ScheduleWeekView::setUp() {
  UIView::setUp();
  useWeeks_ = true;
  const CGRect all{{0, 0}, bounds().size};
  // This view keeps the mask and the mask keeps its recogniser, so a strong reference in the
  // callback would close a cycle and the view would never go away.
  std::weak_ptr<ScheduleWeekView> weak = sharedSelf<ScheduleWeekView>();
  maskView_ = UIView::make<UIView>(all);
  maskView_->setAccessibilityIdentifier(kMaskId);
  maskView_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(weak, &ScheduleWeekView::hideWeekView)));
  addSubview(maskView_);

  bgView_ = UIView::make<UIImageView>(all);
  bgView_->setBackgroundColor(UIColor::clearColor());
  bgView_->setImage(stretched(ScheduleWeekView::kBackgroundImage, 20, 20));

  listView_ = TLTableView::create(all);
  listView_->setDataSource(weakSelf<ScheduleWeekView>());
  listView_->setActionDelegate(weakSelf<ScheduleWeekView>());
  listView_->setBackgroundColor(UIColor::clearColor());
  listView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listView_->setCanRefreshable(false);
  listView_->setCanShowFooterTip(false);
  listView_->setBackgroundView(bgView_);
  listView_->registerClass<ScheduleWeekCell>(ScheduleWeekCell::kIdentifier);
  // Added after the mask, so touches inside the list's frame go to the list. It starts as large as
  // the mask; reloadData shortens it and so uncovers mask to tap.
  addSubview(listView_);
}

// The list's height, its number of rows and the hidden last hairline all use this count, which
// keeps them in agreement. Weeks mode without a term counts as 0.
int ScheduleWeekView::rowCount() const {
  if (useWeeks_) return model_ ? static_cast<int>(model_->weekModelArr().size()) : 0;
  return static_cast<int>(dataArr_.size());
}

void ScheduleWeekView::reloadData() {
  const int rows = rowCount();
  CGRect frame = listView_->frame();
  // Three rows give 135 points; twenty stop at five rows, 225 points, and scroll. An empty term
  // list shrinks to 0, while weeks mode without a model keeps the height it had.
  if (!useWeeks_ || model_) {
    frame.size.height =
        ScheduleWeekCell::cellHeight() * (rows > kMostRowsShown ? kMostRowsShown : rows);
    listView_->setFrame(frame);
  }
  bgView_->setImage(stretched(ScheduleWeekView::kBackgroundImage, 20, 20));
  bgView_->setBounds({{0, 0}, {frame.width(), frame.height() + 3}});
  listView_->reloadData();
}

int ScheduleWeekView::numberOfRowsInSection(UITableView&, int) {
  return rowCount();
}

std::shared_ptr<UITableViewCell> ScheduleWeekView::cellForRowAtIndexPath(UITableView& table,
                                                                         const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ScheduleWeekCell>(
      table.dequeueReusableCellWithIdentifier(ScheduleWeekCell::kIdentifier, path));
  if (!cell) return cell;
  const auto row = static_cast<std::size_t>(path.row());
  // Stays empty for a null term or one without a name. It is still set below, so a reused cell
  // does not keep its former text.
  std::string text;
  if (useWeeks_) {
    text = "第" + std::to_string(row + 1) + "周";
  } else if (row < dataArr_.size() && dataArr_[row]) {
    text = dataArr_[row]->termName().value_or("");
  }
  cell->textLabel()->setText(text);
  cell->setAccessibilityIdentifier("scheduleWeek.row." + std::to_string(row));
  // Set both ways for each row, because a reused cell may come from the last row with its line
  // hidden.
  cell->lineView()->setHidden(path.row() + 1 == rowCount());
  return cell;
}

std::optional<CGFloat> ScheduleWeekView::heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) {
  return ScheduleWeekCell::cellHeight();
}

void ScheduleWeekView::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  // Reports the row, counted from 0: the row labelled "第1周" reports 0.
  if (auto delegate = delegate_.lock()) delegate->selectCurrentWeek(path.row());
  dismiss(true);
}

void ScheduleWeekView::hideWeekView() {
  dismiss(true);
}

void ScheduleWeekView::dismiss(bool animated) {
  // Without animation the cleanup runs inside this call, so cancelSelect arrives before dismiss
  // returns.
  if (!animated) return postCleanup();
  UIViewAnimation::animateWithDuration(
      kCloseSeconds, [] {},
      platform::weakBind(weakSelf<ScheduleWeekView>(), &ScheduleWeekView::postCleanup));
}

void ScheduleWeekView::postCleanup() {
  // Runs after a choice too, so the owner cannot take cancelSelect to mean that nothing was
  // chosen.
  if (auto delegate = delegate_.lock()) delegate->cancelSelect();
  removeFromSuperview();
}
