/*
 * Shows one repair and answers for its timeline table, its cancel request and its way into
 * customer service. The model is expected before the view loads, because viewDidLoad takes the
 * header height, the row count behind the cancel button and the header's contents from it. Row
 * contents and row heights both go through stepAt, so they agree on what a row holds. Cancelling
 * runs through a request object whose success closes the screen, while the rating is left to a
 * helper that gets the table and the model on each appearance.
 */
#include "repairs/FaultPairDetailViewController.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairDetailLayout.h"
#include "repairs/FaultPairModel.h"
#include "repairs/NewFaultPairStatusCell.h"
#include "repairs/RepairCalls.h"
#include "repairs/StatusModel.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/UIColorQorvCategory.h"

FaultPairDetailViewController::~FaultPairDetailViewController() = default;

void FaultPairDetailViewController::setModel(const std::shared_ptr<FaultPairModel>& model) {
  // Before viewDidLoad there is no header yet, so the record is just stored and reaches the header
  // when the layout is made. A null record changes nothing.
  if (detailView_) detailView_->setModel(model);
  if (model) model_ = model;
}

std::pair<CGFloat, CGFloat> FaultPairDetailViewController::headerHeights(
    const std::optional<std::string>& content) {
  // The text is measured 70 points narrower than the screen, so a 320-point screen wraps it at
  // 250.
  const CGFloat width = UIScreen::mainScreen()->bounds().width() - 70;
  const CGFloat h = platform::boundingSizeOfText(
                        content.value_or(""), *UIFont::systemFontOfSize(15), CGSizeMake(width, 0))
                        .height;
  // Three rows of 48, the fourth, the photo block (reserved also without
  // photos) and the caption's 37.
  if (h > 49) return {h + 291, h};
  // The same sum with the least fourth row: 144 + 49 + 110 + 37 = 340. A text measured at 60 gives
  // {351, 60} instead.
  return {340, 49};
}

void FaultPairDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  if (const auto& strip = realTopView()) strip->setBackgroundColor(talvenor::brandYellow());
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const auto [headerHeight, rowHeight] = headerHeights(model_ ? model_->content() : std::nullopt);

  auto layout = layOutFaultPairDetail(*this, headerHeight, rowHeight, false, model_);
  detailView_ = std::move(layout.header);
  tableView_ = std::move(layout.table);
  tableView_->registerClass<NewFaultPairStatusCell>(NewFaultPairStatusCell::kIdentifier);

  // A second step means the repair has moved on, so no button is made then.
  if (model_ && model_->statusCount() == 1) {
    // Centred across the screen, x = 65 at a width of 320, and placed from the header's height. It
    // is added to the screen's view after the table, so it lies above the table and does not
    // scroll with it.
    cancelButton_ = talvenor::makeBrandButton(
        CGRectMake((screen.width() - 190) / 2, headerHeight + 158, 190, 48), kCancelTitle,
        colorWithHex("#535353"), 0, 5);
    cancelButton_->setAccessibilityIdentifier("repairs.cancel");
    cancelButton_->addTarget(sharedSelf<FaultPairDetailViewController>(),
                             &FaultPairDetailViewController::cancelAction,
                             UIControlEvents::TouchUpInside);
    view()->addSubview(cancelButton_);
  }
  rating_ = FaultPairRating::make(sharedSelf<TLViewController>());
  evaluateView_ = rating_->evaluateView();
}

void FaultPairDetailViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  // Runs on each appearance, so the rating gets the current model again when the user comes back
  // from another screen.
  if (tableView_ && rating_) rating_->showOn(*tableView_, model_);
}

std::shared_ptr<StatusModel> FaultPairDetailViewController::stepAt(int row) const {
  // The sign is tested before the cast, as a negative row would turn into a huge index. Each call
  // builds a new StatusModel, so the marks set below do not carry over to the next call.
  if (!model_ || row < 0 || static_cast<std::size_t>(row) >= model_->statusCount()) return nullptr;
  const auto& element = model_->statusItems()[static_cast<std::size_t>(row)];
  if (!element.is_object()) return nullptr;
  auto step = StatusModel::modelWithDic(element);
  // One step is both the newest and the oldest.
  if (row == 0) step->setState(1);
  // With three steps, row 0 gets state 1 and row 2 the last mark.
  if (static_cast<std::size_t>(row) + 1 == model_->statusCount()) step->setLastState(true);
  return step;
}

int FaultPairDetailViewController::numberOfRowsInSection(UITableView&, int) {
  return model_ ? static_cast<int>(model_->statusCount()) : 0;
}

std::shared_ptr<UITableViewCell> FaultPairDetailViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewFaultPairStatusCell>(
      table.dequeueReusableCellWithIdentifier(NewFaultPairStatusCell::kIdentifier, indexPath));
  // The table still gets a cell if the dequeued one is missing or of another class.
  if (!cell) return UIView::make<UITableViewCell>();
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setModel(stepAt(indexPath.row()));
  // Bound weakly: the screen holds the table and its cells, so a strong reference back would keep
  // them all alive.
  cell->setKefublock(platform::weakBind(this, &FaultPairDetailViewController::doVelmoraAction));
  return cell;
}

std::optional<CGFloat> FaultPairDetailViewController::heightForRowAtIndexPath(
    TLTableView&, const NSIndexPath& indexPath) {
  const auto step = stepAt(indexPath.row());
  // An entry that is not an object still counts as a row but gets height 0, which keeps row
  // numbers equal to positions in statusItems().
  return step ? NewFaultPairStatusCell::cellHeight(*step) : 0;
}

void FaultPairDetailViewController::cancelAction() {
  if (!model_) return;
  // Made at the first cancel and reused afterwards; the id is set again each time, so it follows
  // model_.
  if (!repairCancelDAO_) {
    repairCancelDAO_ = std::make_shared<RepairCancelDAO>();
    repairCancelDAO_->setDelegate(weakSelf<FaultPairDetailViewController>());
  }
  repairCancelDAO_->setRepairId(model_->pairId());
  repairCancelDAO_->repairCancel();
}

void FaultPairDetailViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Answers are told apart by the sender's address, so another request finishing here cannot close
  // the screen.
  if (&dao != repairCancelDAO_.get()) return;
  showMessag(kCancelledText, nullptr, 1.0);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void FaultPairDetailViewController::touchImgInFaultPairDetailViewAtIndex(int index) {
  if (model_) showFaultPairPictures(*this, *model_, index);
}

void FaultPairDetailViewController::doVelmoraAction() {
  // Stored first, so the chat a login resumes shows this agent too.
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setObject(kChatKefuImgKey, kServiceIcon);
  defaults.synchronize();
  ServiceChatConnect::start(*this, ServiceChatConnect::Start::Login);
}

void FaultPairDetailViewController::showServiceCenter() {
  ServiceChatConnect::showServiceCenter(*this);
}
