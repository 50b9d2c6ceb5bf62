/*
 * Lets the user pick one of several fixed amounts and turns the choice into a recharge order.
 * choose() writes the amount into the shared record and marks its tile; submitting adds the user's
 * details and passes the record to the request object. The explanation text and the order use
 * separate requests with this screen as delegate of both, so the callbacks tell them apart by
 * address. A successful order is completed with the chosen amount and handed to a newly pushed
 * payment page. Submission passes through a login check first, and may therefore run long after
 * the tap.
 */
#include "payments/WalletRecharge_ViewController.h"

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLBrand.h"
#include "net/TLModel.h"
#include "payments/MoneyCell.h"
#include "payments/MoneyModel.h"
#include "payments/RechargeInfoDAO.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "payments/WalletRechargeDAO.h"
#include "payments/WalletRechargeResultViewController.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "ui/RechargeInfoView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr CGFloat kTilesTop = TLViewController::kTopStripHeight + 30;
// Fits three rows of tiles: 3 * 34 = 102 plus insets of 5 + 5 makes 112, which leaves 20 for the
// two gaps between rows. A tenth amount would need a fourth row and so a greater height.
constexpr CGFloat kTilesHeight = 132;

}  // namespace

WalletRecharge_ViewController::WalletRecharge_ViewController() : model_(RechargeModel::model()) {}

WalletRecharge_ViewController::~WalletRecharge_ViewController() = default;

void WalletRecharge_ViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  // The collection view has to exist before choose() below, which reloads it. Until the tiles are
  // added, it is told there are 0 items.
  setupUI();
  // These texts serve as tile label, tile identity and order amount at once. Each must be a whole
  // number of yuan that the request object accepts, and no two may be equal, or choose() would
  // mark both.
  dataArr_ = {"30", "50", "100", "200", "300", "400", "500", "800", "1000"};
  for (const auto& amount : dataArr_) {
    auto tile = MoneyModel::model();
    tile->setName(amount);
    moneyModelArray_.push_back(tile);
  }
  // Runs after the loop because it marks tiles that already exist; called earlier, it would set
  // the amount but leave no tile marked.
  choose(kFirstChoice);
  loadExplanation();
}

void WalletRecharge_ViewController::setupUI() {
  const CGFloat width = view()->bounds().size.width;
  auto layout = std::make_shared<UICollectionViewFlowLayout>();
  // Three tiles fit in a row at any usual width. At 375 a tile is 335 / 3 - 2, about 109.7, so
  // three take 329 of the 367 - 12 = 355 inside the insets, leaving 26 for the two gaps.
  layout->setItemSize({(width - 40) / 3 - 2, 34});
  layout->setSectionInset({5, 6, 5, 6});
  collectionView_ =
      UIView::make<UICollectionView>(CGRectMake(4, kTilesTop, width - 8, kTilesHeight), layout);
  collectionView_->setBackgroundColor(UIColor::clearColor());
  collectionView_->setAlwaysBounceVertical(true);
  collectionView_->registerClass<MoneyCell>(MoneyCell::kIdentifier);
  collectionView_->setDataSource(weakSelf<WalletRecharge_ViewController>());
  collectionView_->setDelegate(weakSelf<WalletRecharge_ViewController>());
  view()->addSubview(collectionView_);

  rechargeExplainView_ =
      UIView::make<RechargeInfoView>(CGRectMake(0, bottom(*collectionView_) + 22, width, 0));
  rechargeExplainView_->setBackgroundColor(UIColor::clearColor());
  view()->addSubview(rechargeExplainView_);

  // With the explanation still at height 0, the button starts 132 + 22 + 26 = 180 below the top of
  // the tiles. didFinishDAO() moves it when the text arrives.
  payBtn_ =
      talvenor::makeBrandButton(CGRectMake(29, bottom(*rechargeExplainView_) + 26, width - 57, 40),
                                kSubmitTitle, UIColor::whiteColor(), 18);
  payBtn_->setAccessibilityIdentifier("recharge.submit");
  payBtn_->addTarget(sharedSelf<WalletRecharge_ViewController>(),
                     &WalletRecharge_ViewController::checkPayButtonAction,
                     UIControlEvents::TouchUpInside);
  view()->addSubview(payBtn_);
}

void WalletRecharge_ViewController::loadExplanation() {
  rechargeInfoDAO_ = std::make_shared<RechargeInfoDAO>();
  // Set before the request starts, as the answer is delivered to the delegate alone.
  rechargeInfoDAO_->setDelegate(weakSelf<WalletRecharge_ViewController>());
  rechargeInfoDAO_->setType(1);
  rechargeInfoDAO_->setPaySubmit(kTextConfigLocation);
  rechargeInfoDAO_->getTextConfig();
}

// Keeps the record and the tiles in step: choose("100") sets the money to "100", marks the third
// tile and clears the other eight. Changing the money elsewhere would leave the wrong tile marked.
void WalletRecharge_ViewController::choose(const std::string& amount) {
  model_->setMoney(amount);
  for (const auto& tile : moneyModelArray_) {
    tile->setSelectState(tile->name() == amount ? MoneyModel::kChosen : MoneyModel::kNotChosen);
  }
  // The tiles are plain models, so the visible cells show the new marks only after this reload.
  collectionView_->reloadData();
}

int WalletRecharge_ViewController::numberOfItemsInSection(UICollectionView&, int) {
  return static_cast<int>(moneyModelArray_.size());
}

std::shared_ptr<UICollectionViewCell> WalletRecharge_ViewController::cellForItemAtIndexPath(
    UICollectionView& view, const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<MoneyCell>(
      view.dequeueReusableCellWithReuseIdentifier(MoneyCell::kIdentifier, indexPath));
  // A negative index turns into a very large unsigned number, so the single comparison with the
  // size rejects it as well.
  const auto item = static_cast<std::size_t>(indexPath.item());
  if (cell && item < moneyModelArray_.size()) {
    cell->setModel(moneyModelArray_[item]);
    cell->setAccessibilityIdentifier("recharge.amount." + moneyModelArray_[item]->name());
  }
  return cell;
}

void WalletRecharge_ViewController::didSelectItemAtIndexPath(UICollectionView&,
                                                             const NSIndexPath& indexPath) {
  const auto item = static_cast<std::size_t>(indexPath.item());
  if (item < moneyModelArray_.size()) choose(moneyModelArray_[item]->name());
}

void WalletRecharge_ViewController::checkPayButtonAction() {
  auto manager = UserManager::sharedUserManager();
  // When logged in, the order goes out at once. Otherwise submit() is left with the user manager's
  // undo manager as the action to run later, held by a weak reference so that waiting for the
  // login does not keep this screen alive.
  if (manager->checkUserLogin()) return submit();
  // The login screen is on its way; the submission follows a good login.
  manager->undoManager()->registerUndo(
      weakSelf(),
      [](NSObject& target, const nlohmann::json&) {
        // The handler receives its target as a plain NSObject, so the cast is needed to reach
        // submit(); a target of another type is passed over.
        if (auto* self = dynamic_cast<WalletRecharge_ViewController*>(&target)) self->submit();
      },
      nullptr);
}

void WalletRecharge_ViewController::submit() {
  // Read at submission and not when the screen opens, because the user may have logged in or
  // changed in between. rechargeSubmit() itself takes only the money from the record; these three
  // fields are the ones rechargeCheck() reads.
  if (auto user = UserManager::sharedUserManager()->currentLoginUser()) {
    model_->setSchoolId(user->schoolId());
    model_->setStudentId(user->studentId());
    model_->setName(user->realName());
  }
  // Created at the first submission and then reused. Until then the pointer is null, so no
  // callback can be taken for an order's answer.
  if (!walletRechargeDAO_) {
    walletRechargeDAO_ = std::make_shared<WalletRechargeDAO>();
    walletRechargeDAO_->setDelegate(weakSelf<WalletRecharge_ViewController>());
  }
  // Bad input makes this call didFailDAO() before it returns, so the member and its delegate must
  // be in place by now.
  walletRechargeDAO_->rechargeSubmit(*model_);
}

void WalletRecharge_ViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == rechargeInfoDAO_.get()) {
    rechargeExplainView_->setDataArr(rechargeInfoDAO_->lines(), kExplanationTitle);
    // Measured after the lines are set, so the button follows the real height of the text, now
    // with a gap of 13 instead of 26.
    setOriginY(*payBtn_, bottom(*rechargeExplainView_) + 13);
    return;
  }
  if (&dao != walletRechargeDAO_.get()) return;
  auto order = walletRechargeDAO_->result();
  // result() can be null even after a finish, and the payment page cannot do its work without an
  // order, so none is pushed.
  if (!order) return;
  // The payment page checks this money before it lets the user pay, so it must be filled in before
  // the order is handed over.
  order->setMoney(model_->money());
  order->setTradeType("2");
  auto page = std::make_shared<WalletRechargeResultViewController>();
  page->setRechargeResultModel(order);
  // Passed on so that the pushed page holds the same value as this screen.
  page->setDissmisToCtr(dissmisToCtr());
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

void WalletRecharge_ViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // A failed explanation leaves the form as it is.
  if (&dao != walletRechargeDAO_.get()) return;
  // A network failure or an order refused before sending carries no such text, so the general
  // message is shown; an empty text from the server is treated the same way.
  const auto message = TLModel::textForKey(userInfo, "errorMsg");
  ::showLoadedFailedView(*this, message && !message->empty() ? *message : kFailedText);
}

void WalletRecharge_ViewController::resignFirstResponderGestureRecognizerAction() {
  if (rechargeMoneyNumberField_) rechargeMoneyNumberField_->resignFirstResponder();
}
