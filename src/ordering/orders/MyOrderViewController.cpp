/*
 * Runs the order list and its two filters around one list request object, which holds the chosen
 * category, state and page as well as the loaded rows. User actions change that object or start
 * another request, and the replies come back through `didFinishDAO` and `didFailDAO`, which tell
 * the requests apart by address. A finished list request refreshes the table, a finished cancel or
 * receipt starts page 1 again, and a detail or payment reply may push a new screen. `loadingMore_`
 * records which kind of list request is under way, so that a failure knows whether to keep the
 * rows.
 */
#include "ordering/orders/MyOrderViewController.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "base/TLMoneyText.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLOrderPaymentScreen.h"
#include "net/TLModel.h"
#include "ordering/GoodsOrderActionDAOs.h"
#include "ordering/OrderListDAOs.h"
#include "ordering/OrderRecords.h"
#include "ordering/OrderTypeDAOs.h"
#include "ordering/TLRefundReasonScreen.h"
#include "ordering/orders/MyOrderDetailController.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLPromptView.h"
#include "ui/TLViewControllerTLPrompt.h"

namespace {

// The prompts of the list (TLPromptView's types).

std::int64_t stateOf(const MyOrderModel& order) {
  // A missing status reads as 0, which matches no case in the two button handlers, so such an
  // order offers no action.
  return order.statusId() ? platform::text::integerValue(*order.statusId()) : 0;
}

}  // namespace

MyOrderViewController::MyOrderViewController() = default;
MyOrderViewController::~MyOrderViewController() = default;

// The order of building matters: the table's frame is measured from the bar, and the data source
// and action delegate must be set before the pull-down starts, because it is `tableViewRefresh`
// that sends the first list request.
void MyOrderViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  const CGSize screen = UIScreen::mainScreen()->bounds().size;
  const CGFloat w = screen.width, h = screen.height;
  // Right under this app's bar, which is a point taller than the phone's.
  const CGFloat top = kTopStripHeight;
  const auto weak = weakSelf<MyOrderViewController>();

  ordersBacView_ = UIView::make<UIView>(CGRectMake(0, top, w, h - top - 20));
  view()->addSubview(ordersBacView_);
  vi_segmented_ = UIView::make<MyOrderSegmented>(CGRectMake(0, 0, w, MyOrderSegmented::kHeight));
  vi_segmented_->setDelegate(weak);
  ordersBacView_->addSubview(vi_segmented_);

  table_content_ = TLTableView::create(
      CGRectMake(0, vi_segmented_->frame().maxY() + 5, w, ordersBacView_->frame().height() - 30));
  table_content_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                      UIViewAutoresizing::FlexibleHeight);
  table_content_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  table_content_->setBackgroundColor(UIColor::clearColor());
  table_content_->setOpaque(false);
  table_content_->setShowsVerticalScrollIndicator(false);
  table_content_->setScrollEnabled(true);
  table_content_->setCanRefreshable(true);
  table_content_->setDataSource(weak);
  table_content_->setActionDelegate(weak);
  table_content_->setAccessibilityIdentifier("orders.list");
  ordersBacView_->addSubview(table_content_);

  // The list's pull-down asks for page 1 once it has engaged.
  table_content_->pullingDowntoRefresh();
  // These two come after the bar and the container exist, since `dropDown` uses both without a
  // null check when the replies arrive.
  loadOrderTypeDao();
  loadOrderStatusTypeDao();
}

// With no rows loaded nothing is sent, so the first appearance doesn't add a second request to the
// pull-down begun in `viewDidLoad`. A list that was empty on leaving is not reloaded on return
// either.
void MyOrderViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  // Back from the detail, the payment or the refund: the states may have moved.
  if (orderCount() > 0) reloadFirstPage();
}

// --- the loaders ---

MyOrderDao& MyOrderViewController::orderDao() {
  // The starting filter is set once, on creation; later calls return the same object with whatever
  // category, state and page were chosen since. State 0 stands for every state.
  if (!myOrderDao_) {
    myOrderDao_ = std::make_shared<MyOrderDao>();
    myOrderDao_->setDelegate(weakSelf<MyOrderViewController>());
    myOrderDao_->setTypeId(std::string(kFirstCategory));
    myOrderDao_->setStatusId(0);
    myOrderDao_->setPageNum(1);
  }
  return *myOrderDao_;
}

// Sends the request with the page already set, so callers put it back to 1 first. Clearing the
// flag makes a failure count as a first-page failure, which empties the list.
void MyOrderViewController::loadOrderDao() {
  loadingMore_ = false;
  orderDao().getOrderFormList();
}

// Only the page goes back; the chosen category and state stay. The old rows also remain until the
// reply is handled.
void MyOrderViewController::reloadFirstPage() {
  orderDao().setPageNum(1);
  loadOrderDao();
}

// Calling this again reuses the request object, but a drop-down that already exists is not rebuilt
// from the new reply.
void MyOrderViewController::loadOrderTypeDao() {
  if (!orderTypeDao_) {
    orderTypeDao_ = std::make_shared<OrderTypeDAO>();
    orderTypeDao_->setDelegate(weakSelf<MyOrderViewController>());
    orderTypeDao_->setType(1);
  }
  orderTypeDao_->getAppCodeList();
}

void MyOrderViewController::loadOrderStatusTypeDao() {
  if (!orderStatusTypeDao_) {
    orderStatusTypeDao_ = std::make_shared<OrderStatusTypeDAO>();
    orderStatusTypeDao_->setDelegate(weakSelf<MyOrderViewController>());
  }
  orderStatusTypeDao_->getOrderStatustypeList();
}

// One request object serves all rows, so the ids are written again before each request. A null
// order, as `orderAt` returns for a row out of range, sends nothing.
void MyOrderViewController::loadOrderDetailInfoDao(const std::shared_ptr<MyOrderModel>& order) {
  if (!order) return;
  if (!orderDetailDao_) {
    orderDetailDao_ = std::make_shared<OrderDetailInfoDAO>();
    orderDetailDao_->setDelegate(weakSelf<MyOrderViewController>());
  }
  orderDetailDao_->setOrderId(order->orderId());
  orderDetailDao_->setTypeId(order->typeId());
  orderDetailDao_->reloadData();
  orderDetailDao_->getOrderDetailInfo();
}

// --- the list ---

std::size_t MyOrderViewController::orderCount() const {
  // The request object is made on first use, so before that the list simply counts as empty.
  return myOrderDao_ ? myOrderDao_->dataArr().size() : 0;
}

// The range check also covers the missing request object: the count is then 0, so any row is
// rejected before `myOrderDao_` is dereferenced. A record of another type gives null as well.
std::shared_ptr<MyOrderModel> MyOrderViewController::orderAt(std::size_t row) const {
  if (row >= orderCount()) return nullptr;
  return std::dynamic_pointer_cast<MyOrderModel>(myOrderDao_->dataArr()[row]);
}

int MyOrderViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(orderCount());
}

std::shared_ptr<UITableViewCell> MyOrderViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MyOrderCell>(
      table.dequeueReusableCellWithIdentifier(MyOrderCell::kIdentifier));
  // No cell class is registered by this controller, so an empty dequeue is expected and a new cell
  // is made under the same identifier for later reuse.
  if (!cell) {
    cell = UIView::make<MyOrderCell>(UITableViewCellStyle::Default, MyOrderCell::kIdentifier);
  }
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setDelegate(weakSelf<MyOrderViewController>());
  // Set on each pass because a reused cell still holds another row's order.
  cell->setModel(orderAt(static_cast<std::size_t>(std::max(path.row(), 0))));
  return cell;
}

std::optional<CGFloat> MyOrderViewController::heightForRowAtIndexPath(TLTableView&,
                                                                      const NSIndexPath&) {
  return MyOrderCell::kHeight;
}

bool MyOrderViewController::tableViewRefresh(TLTableView&) {
  reloadFirstPage();
  return true;
}

// Reports the end of loading itself when there is no further page, since no reply will come to do
// it.
bool MyOrderViewController::tableViewFetchMoreData(TLTableView& table) {
  if (!myOrderDao_ || !myOrderDao_->hasMore()) {
    // Nothing to ask: the list's load-more ends here.
    table.didFinishLoadData();
    return true;
  }
  // Set directly before the fetch and not through `loadOrderDao`, which would clear it;
  // `ordersFailed` needs it to keep the rows already shown.
  loadingMore_ = true;
  myOrderDao_->fetchMoreData();
  return true;
}

// A tap only asks for the detail. The screen is pushed by `detailArrived` once the reply is there,
// so a failed request leaves the user on the list.
void MyOrderViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  loadOrderDetailInfoDao(orderAt(static_cast<std::size_t>(std::max(path.row(), 0))));
}

// --- the rows' actions ---

void MyOrderViewController::clickBtnOneWithModel(const std::shared_ptr<MyOrderModel>& order) {
  if (!order) return;
  // The first button cancels in state 1 and asks for a refund in states 2 and 3. An order with
  // status "2" therefore gets a refund here and nothing from the second button.
  switch (stateOf(*order)) {
    case 1:
      cancelOrderAction(order);
      break;
    case 2:
    case 3:
      applyRefundAction(order);
      break;
    default:
      break;
  }
}

void MyOrderViewController::clickBtnTwoWithModel(const std::shared_ptr<MyOrderModel>& order) {
  if (!order) return;
  // The second button pays in state 1 and confirms receipt in state 3; other states are ignored.
  switch (stateOf(*order)) {
    case 1:
      payOrderAction(order);
      break;
    case 3:
      confirmHarvestAction(order);
      break;
    default:
      break;
  }
}

// The row is not changed locally. Success reloads page 1 through `didFinishDAO`, so the new state
// shown is the server's. The order must not be null, which the button handlers check beforehand.
void MyOrderViewController::cancelOrderAction(const std::shared_ptr<MyOrderModel>& order) {
  if (!cancelGoodsDao_) {
    cancelGoodsDao_ = std::make_shared<CancelGoodsOrderDAO>();
    cancelGoodsDao_->setDelegate(weakSelf<MyOrderViewController>());
  }
  cancelGoodsDao_->setTypeId(order->typeId());
  cancelGoodsDao_->setOrderId(order->orderId());
  cancelGoodsDao_->cancelGoodsOrder();
}

// Follows the same path as the cancel: the ids are set anew, then success reloads page 1.
void MyOrderViewController::confirmHarvestAction(const std::shared_ptr<MyOrderModel>& order) {
  if (!completeGoodsDao_) {
    completeGoodsDao_ = std::make_shared<CompleteGoodsOrderDAO>();
    completeGoodsDao_->setDelegate(weakSelf<MyOrderViewController>());
  }
  completeGoodsDao_->setTypeId(order->typeId());
  completeGoodsDao_->setOrderId(order->orderId());
  completeGoodsDao_->completeGoodsOrderDao();
}

// Only asks for the order to pay; `paymentArrived` decides from the reply whether the payment page
// opens.
void MyOrderViewController::payOrderAction(const std::shared_ptr<MyOrderModel>& order) {
  if (!payGoosDao_) {
    payGoosDao_ = std::make_shared<PayGoodsOrderDAO>();
    payGoosDao_->setDelegate(weakSelf<MyOrderViewController>());
  }
  payGoosDao_->setTypeId(order->typeId());
  payGoosDao_->setOrderId(order->orderId());
  payGoosDao_->PayGoodsOrderDao();
}

void MyOrderViewController::applyRefundAction(const std::shared_ptr<MyOrderModel>& order) {
  hideTableList();
  auto form = talvenor::makeScreen(talvenor::screen::kFeedBackViewController);
  // The raw pointer only views the screen that `form` owns. If the factory gives nothing, or a
  // screen without this interface, the cast is null and nothing is pushed.
  auto* refund = dynamic_cast<TLRefundReasonScreen*>(form.get());
  if (!refund) return;
  refund->setModel(order);
  refund->setFeedBackStyle(kRefundStyle);
  if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

// --- the bar and the drop-downs ---

void MyOrderViewController::clickButtonAtIndex(int index) {
  // Index 0 is the category half and 1 the state half; anything else is ignored.
  if (index != 0 && index != 1) return;
  const auto& shown = index == 0 ? categoryTable_ : stateTable_;
  const auto& other = index == 0 ? stateTable_ : categoryTable_;
  // Closing the other one first keeps at most one drop-down open. With the states open, a tap on
  // the category half hides them and shows the categories; a second tap on that half closes those
  // too.
  if (other) other->setHidden(true);
  // A drop-down whose list has not arrived shows nothing.
  if (shown) shown->setHidden(!shown->isHidden());
}

// Either table may still be missing, because each is built when its own list arrives.
void MyOrderViewController::hideTableList() {
  if (categoryTable_) categoryTable_->setHidden(true);
  if (stateTable_) stateTable_->setHidden(true);
}

// Makes a hidden drop-down half a screen wide, directly under the bar. It is added after the order
// table, so it lies above the rows when shown.
std::shared_ptr<MyOrderTable> MyOrderViewController::dropDown(int type, CGFloat x,
                                                              std::vector<std::string> texts) {
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  // Taken before `texts` is moved into the table, since its size can't be relied on afterwards.
  // The height fits every entry: four texts give four times `kRowHeight`.
  const CGFloat height = MyOrderTable::kRowHeight * static_cast<CGFloat>(texts.size());
  auto table = UIView::make<MyOrderTable>(
      CGRectMake(x, vi_segmented_->frame().maxY(), w / 2, height), type, std::move(texts));
  table->setDelegate(weakSelf<MyOrderViewController>());
  table->setHidden(true);
  table->setAccessibilityIdentifier(type == 0 ? "orders.categories" : "orders.states");
  ordersBacView_->addSubview(table);
  return table;
}

// Runs only from the category request's own reply, so `orderTypeDao_` is set here.
void MyOrderViewController::addCategoryTable() {
  std::vector<std::string> texts;
  for (const auto& item : orderTypeDao_->dataArr()) {
    // A category without a name keeps its row, so the indexes still match.
    const auto category = std::dynamic_pointer_cast<OrderTypeModel>(item);
    texts.push_back(category && category->typeName() ? *category->typeName() : "");
  }
  categoryTable_ = dropDown(0, 0, std::move(texts));
}

void MyOrderViewController::addstateTable() {
  std::vector<std::string> texts;
  for (const auto& item : orderStatusTypeDao_->dataArr()) {
    const auto state = std::dynamic_pointer_cast<OrderStatusModel>(item);
    // As with the categories, an unnamed state adds an empty text instead of being skipped,
    // because `clickIndex` uses the row to look up the record.
    texts.push_back(state && state->statusName() ? *state->statusName() : "");
  }
  // The states take the right half: on a screen 320 points wide, x and the width are both 160.
  stateTable_ = dropDown(1, UIScreen::mainScreen()->bounds().width() / 2, std::move(texts));
}

// Turns a chosen row into a new filter. The drop-downs close even if the choice turns out to be
// unusable. The table's address tells which list the index belongs to, and the index is checked
// against that list's current records.
void MyOrderViewController::clickIndex(int index, MyOrderTable& view) {
  hideTableList();
  if (index < 0) return;
  const auto row = static_cast<std::size_t>(index);
  if (&view == categoryTable_.get() && orderTypeDao_ && row < orderTypeDao_->dataArr().size()) {
    const auto category = std::dynamic_pointer_cast<OrderTypeModel>(orderTypeDao_->dataArr()[row]);
    if (!category) return;
    orderDao().setTypeId(category->typeId());
    orderDao().setPageNum(1);
    // A state picked under the previous category must not narrow the new one, so the filter and
    // its label are both reset.
    orderDao().setStatusId(0);
    vi_segmented_->categoryLabel()->setText(category->typeName().value_or(""));
    // Every state again: the state half says so.
    vi_segmented_->stateLabel()->setText(MyOrderSegmented::kStateText);
  } else if (&view == stateTable_.get() && orderStatusTypeDao_ &&
             row < orderStatusTypeDao_->dataArr().size()) {
    const auto state =
        std::dynamic_pointer_cast<OrderStatusModel>(orderStatusTypeDao_->dataArr()[row]);
    if (!state) return;
    // A state without an id is read as "0", which asks for every state. The category is left as it
    // was.
    orderDao().setStatusId(platform::text::integerValue(state->statusId().value_or("0")));
    orderDao().setPageNum(1);
    vi_segmented_->stateLabel()->setText(state->statusName().value_or(""));
  } else {
    // An unknown table or a row beyond the records changes no filter and sends no request.
    return;
  }
  // Both branches have set page 1 by now, so this starts the newly filtered list from its
  // beginning.
  loadOrderDao();
}

// --- the requests ---

void MyOrderViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // Requests are matched by address, and each pointer is tested first because most of them are
  // made on first use. A reply from an object held in none of these members is ignored.
  if (myOrderDao_ && &dao == myOrderDao_.get()) {
    ordersFinished();
  } else if (orderTypeDao_ && &dao == orderTypeDao_.get()) {
    // Built once; a later reply must not stack a second drop-down on the first.
    if (!categoryTable_) addCategoryTable();
  } else if (orderStatusTypeDao_ && &dao == orderStatusTypeDao_.get()) {
    if (!stateTable_) addstateTable();
  } else if (orderDetailDao_ && &dao == orderDetailDao_.get()) {
    detailArrived();
  } else if ((cancelGoodsDao_ && &dao == cancelGoodsDao_.get()) ||
             (completeGoodsDao_ && &dao == completeGoodsDao_.get())) {
    // The reload keeps the current filter, so an order whose state no longer fits it can drop out
    // of the list.
    reloadFirstPage();
  } else if (payGoosDao_ && &dao == payGoosDao_.get()) {
    paymentArrived(userInfo);
  }
}

void MyOrderViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (myOrderDao_ && &dao == myOrderDao_.get()) {
    ordersFailed(userInfo);
  } else if (payGoosDao_ && &dao == payGoosDao_.get()) {
    std::string text;
    // A transport failure takes precedence: its fixed message is shown even if the reply also
    // carries an "errorMsg".
    if (failureFlag(userInfo, "NetError")) {
      text = std::string(kNetworkFailureMessage);
    } else if (auto message = TLModel::descriptionForKey(userInfo, "errorMsg")) {
      text = *message;
    }
    // A refusal with nothing to say shows no empty box.
    if (!text.empty()) ::showLoadedFailedView(*this, text);
  }
  // The categories, states, detail, cancel and receipt fail silently: the
  // screen stays as it was.
}

// Serves first and further pages alike. The loading indicator is ended before the rows are
// reloaded, and the prompt follows the total count: 0 rows show it, while one or more hide it.
void MyOrderViewController::ordersFinished() {
  loadingMore_ = false;
  if (!table_content_) return;
  table_content_->didFinishLoadData();
  table_content_->reloadData();
  table_content_->setHasMore(myOrderDao_->hasMore());
  table_content_->showPromptView(orderCount() == 0, TLPromptTypeNoData);
}

void MyOrderViewController::ordersFailed(const nlohmann::json& userInfo) {
  // Reads the flag and clears it in one step, so it can't leak into the next request.
  const bool further = std::exchange(loadingMore_, false);
  if (!table_content_) return;
  table_content_->didFinishLoadData();
  if (further) {
    // The rows stay; the request has stepped its page back, so the next
    // load-more asks for it again. An empty page was the end of the list.
    if (failureFlag(userInfo, "NoData")) table_content_->setHasMore(false);
    table_content_->reloadData();
    return;
  }
  // The records are cleared before the reload because the table's row count comes straight from
  // this array.
  myOrderDao_->dataArr().clear();
  table_content_->reloadData();
  if (failureFlag(userInfo, "NoData")) {
    table_content_->showPromptView(true, TLPromptTypeNoData);
  } else if (failureFlag(userInfo, "NetError")) {
    table_content_->showPromptView(true, TLPromptTypeNetError);
  } else {
    // Any other failure hides the prompt and leaves an empty list without a message.
    table_content_->showPromptView(false, TLPromptTypeNoData);
  }
}

// Handles the reply to a pay request. The page opens only if the reply holds an order and its
// amount is payable; a missing order ends quietly, while an unusable amount shows a message.
void MyOrderViewController::paymentArrived(const nlohmann::json& reply) {
  hideTableList();
  const auto order = payGoosDao_->result();
  if (!order) return;
  // An order whose amount is no money is never taken to payment.
  if (!talvenor::payableFen(talvenor::readYuanText(order->money().value_or("")))) {
    ::showLoadedFailedView(*this, std::string(talvenor::kUnpayableAmountText));
    return;
  }
  auto page = talvenor::makeScreen(talvenor::screen::kRechargeResultViewController);
  auto* payment = dynamic_cast<TLOrderPaymentScreen*>(page.get());
  if (!payment) return;
  // The reply and the amount are handed over before the push, through the interface, so this
  // controller needs no knowledge of the concrete page.
  payment->setOrderReply(reply, order->money().value_or(""), orderDao().typeId().value_or(""));
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

void MyOrderViewController::detailArrived() {
  hideTableList();
  const auto detail = orderDetailDao_->detail();
  if (!detail) return;
  auto screen = std::make_shared<MyOrderDetailController>();
  // The order has to be set before the push, because the detail screen fills its header once, when
  // its view loads.
  screen->setOrderModel(detail);
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}
