/*
 * Shows a checked recharge in four rows, submits it as an order and moves on to the payment page.
 * viewDidLoad secures a record, builds the labels and fills them from it; the submit button then
 * sends that same record through rechargeDAO_, whose reply comes back to didFinishDAO or
 * didFailDAO. The record has to be set before the view loads, because the rows are filled once and
 * not refreshed afterwards.
 */
#include "bathcard/RechargeDetailViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "bathcard/BathCardViews.h"
#include "bathcard/BathRechargeResultViewController.h"
#include "net/TLModel.h"
#include "payments/PaymentText.h"
#include "payments/RechargeDAO.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kRowHeight = 44;

}  // namespace

RechargeDetailViewController::~RechargeDetailViewController() = default;

// Keeps the caller's record itself, not a copy, so the page reads and submits the very object the
// form filled.
void RechargeDetailViewController::setModel(std::shared_ptr<RechargeModel> model) {
  if (model) model_ = std::move(model);
}

void RechargeDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // A page opened without a record gets a fresh one here, so the texts below and the dereference
  // of model_ on submit have something to read.
  if (!model_) model_ = RechargeModel::model();
  bathcard::dressBathScreen(*this, kTitle);
  // setupUI creates the four labels, so it has to run before their texts are set.
  setupUI();
  lab_schoolName_->setText(model_->schoolName().value_or(""));
  lab_name_->setText(model_->name().value_or(""));
  lab_studentNum_->setText(model_->studentId().value_or(""));
  lab_money_->setText(payments::twoDecimals(model_->money().value_or("")) + "元");
}

void RechargeDetailViewController::setupUI() {
  const CGFloat width = view()->bounds().size.width;
  auto self = sharedSelf<RechargeDetailViewController>();
  view()->setBackgroundColor(colorWithHex("#f6f6f6"));
  auto caption = UIView::make<UILabel>(CGRectMake(15, kTopStripHeight + 10, width - 30, 20));
  caption->setText("充值详情");
  caption->setFont(UIFont::systemFontOfSize(13));
  caption->setTextColor(colorWithHex("#686868"));
  view()->addSubview(caption);

  auto block =
      UIView::make<UIView>(CGRectMake(0, caption->frame().maxY() + 8, width, 4 * kRowHeight));
  block->setBackgroundColor(UIColor::whiteColor());
  block->layer()->setBorderWidth(1);
  block->layer()->setBorderColor(colorWithHex("#e5e5e5"));
  view()->addSubview(block);
  const char* names[4] = {"学校", "姓名", "学号", "充值金额"};
  // Addresses of the members, in the order of names, let one loop build the rows and still store
  // each label and ground in its own field. Index 1 captions the row "姓名" and fills lab_name_ and
  // vi_name_. Reordering one array alone would put a value under the wrong caption.
  std::shared_ptr<UILabel>* values[4] = {&lab_schoolName_, &lab_name_, &lab_studentNum_,
                                         &lab_money_};
  std::shared_ptr<UIView>* grounds[4] = {&vi_school_, &vi_name_, &vi_studentId_, &vi_money_};
  for (int i = 0; i < 4; ++i) {
    const CGFloat y = i * kRowHeight;
    auto ground = UIView::make<UIView>(CGRectMake(0, y, width, kRowHeight));
    ground->setBackgroundColor(UIColor::clearColor());
    block->addSubview(ground);
    *grounds[i] = ground;
    auto name = UIView::make<UILabel>(CGRectMake(15, 0, 80, kRowHeight));
    name->setText(names[i]);
    name->setFont(UIFont::systemFontOfSize(15));
    name->setTextColor(colorWithHex("#686868"));
    ground->addSubview(name);
    auto value = UIView::make<UILabel>(CGRectMake(100, 0, width - 115, kRowHeight));
    value->setFont(UIFont::systemFontOfSize(15));
    value->setTextColor(colorWithHex(i == 3 ? "#ff0000" : "#252525"));
    ground->addSubview(value);
    *values[i] = value;
    // The divider belongs to the block and lies at the top of rows 1 to 3, at y 44, 88 and 132;
    // above row 0 the block's own border does the job.
    if (i > 0) {
      auto line = UIView::make<UIView>(CGRectMake(15, y, width - 15, 0.5));
      line->setBackgroundColor(colorWithHex("#e5e5e5"));
      block->addSubview(line);
    }
  }

  confirmButton_ =
      talvenor::makeBrandButton(CGRectMake(29, block->frame().maxY() + 40, width - 57, 40),
                                kConfirmTitle, UIColor::whiteColor(), 18);
  confirmButton_->setAccessibilityIdentifier("bathConfirm.submit");
  confirmButton_->addTarget(self, &RechargeDetailViewController::clickSubmitOrderAction,
                            UIControlEvents::TouchUpInside);
  view()->addSubview(confirmButton_);

  auto bills = UIButton::buttonWithType(UIButtonType::Custom);
  bills->setFrame(CGRectMake(0, 0, 40, 40));
  bills->setTitle("账单", UIControlState::Normal);
  bills->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  bills->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  bills->setAccessibilityIdentifier("bathConfirm.bills");
  bills->addTarget(self, &RechargeDetailViewController::checkBillAction,
                   UIControlEvents::TouchUpInside);
  if (navBar()) navBar()->setRightView(bills);
}

void RechargeDetailViewController::clickSubmitOrderAction() {
  if (!rechargeDAO_) {
    rechargeDAO_ = std::make_shared<RechargeDAO>();
    // The request gets a weak reference back: this screen owns it, and a strong one could keep
    // both alive in a cycle.
    rechargeDAO_->setDelegate(weakSelf<RechargeDetailViewController>());
  }
  rechargeDAO_->rechargeSubmit(*model_);
}

void RechargeDetailViewController::checkBillAction() {
  auto bills = talvenor::makeScreen(talvenor::screen::kBillViewController);
  if (auto navigation = navigationController(); navigation && bills) {
    navigation->pushViewController(bills, true);
  }
}

void RechargeDetailViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != rechargeDAO_.get()) return;
  auto order = rechargeDAO_->result();
  // A reply that finished without an order pushes nothing, and the screen stays.
  if (!order) return;
  // The next page is given the order, not the record, so the amount is carried across before the
  // push.
  order->setMoney(model_->money());
  order->setTradeType("2");
  auto page = std::make_shared<BathRechargeResultViewController>();
  page->setModel(order);
  page->setDissmisToCtr(dissmisToCtr());
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

void RechargeDetailViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != rechargeDAO_.get()) return;
  // A missing and an empty "errorMsg" are treated alike; both fall back to kFailedText.
  const auto message = TLModel::textForKey(userInfo, "errorMsg");
  ::showLoadedFailedView(*this, message && !message->empty() ? *message : std::string(kFailedText));
}
