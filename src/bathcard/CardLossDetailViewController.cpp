#include "bathcard/CardLossDetailViewController.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bathcard/BathCardParts.h"
#include "bathcard/FaultPairStatusCell.h"
#include "forum/PostsModel.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairDetailViewController.h"
#include "repairs/FaultPairModel.h"
#include "repairs/NewFaultPairStatusCell.h"
#include "repairs/RepairCalls.h"
#include "repairs/StatusModel.h"
#include "ui/BigViewController.h"
#include "ui/TLViewControllerTLPrompt.h"

CardLossDetailViewController::~CardLossDetailViewController() = default;

void CardLossDetailViewController::setModel(const std::shared_ptr<FaultPairModel>& model) {
  if (detailView_) detailView_->setModel(model);
  if (model) model_ = model;
}

void CardLossDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // Only the card-loss layout is ever opened; the repair's own header rule
  // stands for the other.
  const CGFloat headerHeight =
      titleBool_
          ? kHeaderHeight
          : FaultPairDetailViewController::headerHeights(model_ ? model_->content() : std::nullopt)
                .first;
  detailView_ =
      UIView::make<FaultPairDetailView>(CGRectMake(0, 0, screen.width(), headerHeight), kRowHeight);
  detailView_->setDelegate(weakSelf<CardLossDetailViewController>());
  detailView_->setDetailTypeBool(titleBool_);
  detailView_->setModel(model_);
  detailView_->setBackgroundColor(UIColor::clearColor());

  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  // The screen's height, not the view's: a pushed screen's view runs on
  // below the screen where the tab bar would be, and a table stretched
  // with it would keep the rating footer out of reach.
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setCanRefreshable(false);
  tableView_->setScrollEnabled(true);
  tableView_->registerClass<FaultPairStatusCell>(FaultPairStatusCell::kIdentifier);
  tableView_->setDataSource(weakSelf<CardLossDetailViewController>());
  tableView_->setActionDelegate(weakSelf<CardLossDetailViewController>());
  tableView_->setTableHeaderView(detailView_);
  view()->addSubview(tableView_);

  // As tall as the repair's footer: its stars and button lie 87 deep, and
  // only what lies inside the footer takes touches.
  evaluateView_ = UIView::make<FaultPairEvaluateView>(
      CGRectMake(0, 0, screen.width(), FaultPairDetailViewController::kFooterHeight));
  evaluateView_->setDelegate(weakSelf<CardLossDetailViewController>());
}

void CardLossDetailViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (!tableView_) return;
  if (model_ && model_->statusCount() >= 3) {
    tableView_->setTableFooterView(evaluateView_);
    evaluateView_->setStarNum(platform::text::integerValue(model_->star().value_or("")));
  } else {
    tableView_->setTableFooterView(nullptr);
  }
}

const nlohmann::json* CardLossDetailViewController::stepAt(int row) const {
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
  auto shown = StatusModel::modelWithDic(step ? *step : nlohmann::json());
  if (indexPath.row() == 0) shown->setState(1);
  if (static_cast<std::size_t>(indexPath.row()) + 1 == model_->statusCount()) {
    shown->setLastState(true);
  }
  cell->setModel(shown);
  return cell;
}

std::optional<CGFloat> CardLossDetailViewController::heightForRowAtIndexPath(
    TLTableView&, const NSIndexPath& indexPath) {
  const auto* step = stepAt(indexPath.row());
  // The repair rows' rule for a step with neither flag: every row is as
  // tall as a middle one.
  return step ? NewFaultPairStatusCell::cellHeight(*StatusModel::modelWithDic(*step)) : 0;
}

void CardLossDetailViewController::confirmBtnTapped() {
  if (!pairStarDAO_) {
    pairStarDAO_ = std::make_shared<PairStarDAO>();
    pairStarDAO_->setDelegate(weakSelf<CardLossDetailViewController>());
  }
  if (evaluateView_->starNum() < 1) {
    ::showLoadedFailedView(*this, std::string(kNoStarText));
    return;
  }
  if (!model_) return;
  pairStarDAO_->setPairId(model_->pairId());
  pairStarDAO_->setStarNum(evaluateView_->starNum());
  pairStarDAO_->repairStarSubmit();
}

void CardLossDetailViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != pairStarDAO_.get()) return;
  // The list holds this same report: it stays rated on return and reopening.
  if (model_) model_->setStar(std::to_string(pairStarDAO_->starNum()));
  ::showLoadedSuccessView(*this, std::string(kRatedText));
}

void CardLossDetailViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != pairStarDAO_.get()) return;
  UIView::make<UIAlertView>("提示", kRateFailedText, std::weak_ptr<UIAlertViewDelegate>(), "确定",
                            std::vector<std::string>{})
      ->show();
}

void CardLossDetailViewController::touchImgInFaultPairDetailViewAtIndex(int index) {
  if (!model_) return;
  auto pictures = PostsModel::model();
  PostsModel::ImageItems items;
  if (const auto& urls = model_->imgUrls()) {
    for (const auto& url : *urls) items.emplace_back(url);
  }
  pictures->setImageItems(items);
  auto viewer = BigViewController::init();
  viewer->setEnterType(2);
  viewer->setModel(pictures);
  viewer->setIndex(index);
  presentViewController(viewer, true);
}
