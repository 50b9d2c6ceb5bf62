/*
 * Shows one loss report as a header above a table of its processing steps, with a rating view
 * added at each appearance. viewDidLoad() builds header and table from model_; the table callbacks
 * then read the steps from the same model, through stepAt(). Row numbers are positions in
 * statusItems().
 */
#include "bathcard/CardLossDetailViewController.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "bathcard/BathCardViews.h"
#include "bathcard/FaultPairStatusCell.h"
#include "repairs/FaultPairDetailLayout.h"
#include "repairs/FaultPairDetailViewController.h"
#include "repairs/FaultPairModel.h"
#include "repairs/NewFaultPairStatusCell.h"
#include "repairs/StatusModel.h"

CardLossDetailViewController::~CardLossDetailViewController() = default;

// Before the view loads only model_ is kept, for viewDidLoad() to lay out; afterwards the header
// is told as well. A null never replaces the report held.
void CardLossDetailViewController::setModel(const std::shared_ptr<FaultPairModel>& model) {
  if (detailView_) detailView_->setModel(model);
  if (model) model_ = model;
}

void CardLossDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  // Only the card-loss layout is ever opened; the repair's own header rule
  // stands for the other.
  const CGFloat headerHeight =
      titleBool_
          ? kHeaderHeight
          : FaultPairDetailViewController::headerHeights(model_ ? model_->content() : std::nullopt)
                .first;
  auto layout = layOutFaultPairDetail(*this, headerHeight, kRowHeight, titleBool_, model_);
  detailView_ = std::move(layout.header);
  tableView_ = std::move(layout.table);
  tableView_->registerClass<FaultPairStatusCell>(FaultPairStatusCell::kIdentifier);

  rating_ = FaultPairRating::make(sharedSelf<TLViewController>());
  evaluateView_ = rating_->evaluateView();
}

void CardLossDetailViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  // Repeated at each appearance, so the rating view is given the report as it is then.
  if (tableView_ && rating_) rating_->showOn(*tableView_, model_);
}

const nlohmann::json* CardLossDetailViewController::stepAt(int row) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (!model_ || row < 0 || static_cast<std::size_t>(row) >= model_->statusCount()) return nullptr;
  const auto& step = model_->statusItems()[static_cast<std::size_t>(row)];
  return step.is_object() ? &step : nullptr;
}

int CardLossDetailViewController::numberOfRowsInSection(UITableView&, int) {
  return model_ ? static_cast<int>(model_->statusCount()) : 0;
}

std::shared_ptr<UITableViewCell> CardLossDetailViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<FaultPairStatusCell>(
      table.dequeueReusableCellWithIdentifier(FaultPairStatusCell::kIdentifier, indexPath));
  if (!cell) return UIView::make<UITableViewCell>();
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  const auto* step = stepAt(indexPath.row());
  // A step that is no object still has its row, made from a null JSON value, so later rows keep
  // their positions.
  auto shown = StatusModel::modelWithDic(step ? *step : nlohmann::json());
  // Of three steps, row 0 gets the state and row 2 the last mark; a single step gets both.
  if (indexPath.row() == 0) shown->setState(1);
  if (static_cast<std::size_t>(indexPath.row()) + 1 == model_->statusCount()) {
    shown->setLastState(true);
  }
  cell->setModel(shown);
  return cell;
}

std::optional<CGFloat> CardLossDetailViewController::heightForRowAtIndexPath(
    TLTableView&, const NSIndexPath& indexPath) {
  // The model measured here carries neither the state nor the last mark set in
  // cellForRowAtIndexPath(). A step that is no object gets height 0, which hides its row.
  const auto* step = stepAt(indexPath.row());
  // The repair rows' rule for a step with neither flag: every row is as
  // tall as a middle one.
  return step ? NewFaultPairStatusCell::cellHeight(*StatusModel::modelWithDic(*step)) : 0;
}

void CardLossDetailViewController::touchImgInFaultPairDetailViewAtIndex(int index) {
  if (model_) showFaultPairPictures(*this, *model_, index);
}
