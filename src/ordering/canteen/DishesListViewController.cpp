/*
 * Runs the canteen's dish list: it builds the views, loads the dishes page by page, fills the rows
 * and passes plus and minus on to the shared cart store. Pulling the table leads through
 * tableViewRefresh() to loadData(); the request's answer comes back through didFinishDAO() or
 * didFailDAO(), and both end in dishesReported(), which brings the table up to date. The rows are
 * read straight from the request's dataArr(), so the screen keeps no second list. Whatever changes
 * the cart must be followed by refreshCartCommodityCount(), since the badge and the total are
 * plain texts that do not follow the store.
 */
#include "ordering/canteen/DishesListViewController.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarControllerManager.h"
#include "base/screens/TLShoppingCartScreen.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/OrderTypeDAOs.h"
#include "ordering/ShopItemModels.h"
#include "ordering/ShopListDAOs.h"
#include "ordering/shop/ShopListBars.h"
#include "ordering/shop/ShoppingCartView.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

// The status bar above the screen's own top bar.
constexpr CGFloat kStatusBar = 20;
// Tall enough for the bar's second row ("类别", "排序") with its line under
// it: a 50-point bar left the row's foot under the list, whose rows then
// scrolled over the buttons, and drew its line through them.
constexpr CGFloat kTopBarHeight = DishesListTopView::kSecondRowBottom;
// The list ends this far above the cart bar.
constexpr CGFloat kGapAboveCartBar = 20;

CGSize screenSize() {
  return UIScreen::mainScreen()->bounds().size;
}

}  // namespace

DishesListViewController::DishesListViewController() = default;
DishesListViewController::~DishesListViewController() = default;

void DishesListViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::whiteColor());
  const CGSize screen = screenSize();
  const CGFloat w = screen.width, h = screen.height;
  const auto weak = weakSelf<DishesListViewController>();

  topView_ = UIView::make<DishesListTopView>(CGRectMake(0, kStatusBar, w, kTopBarHeight));
  topView_->setDelegate(weak);

  const CGFloat listTop = topView_->frame().maxY();
  // With the bar ending at 20 + 65 = 85, the list gets the screen's height less 85, less the gap
  // of 20 and less the cart bar's height.
  disheseLisaTabelView_ = TLTableView::create(
      CGRectMake(0, listTop, w, h - listTop - kGapAboveCartBar - ShoppingCartView::kHeight));
  disheseLisaTabelView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  disheseLisaTabelView_->setBackgroundColor(UIColor::clearColor());
  disheseLisaTabelView_->setShowsVerticalScrollIndicator(false);
  disheseLisaTabelView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                             UIViewAutoresizing::FlexibleHeight);
  // Must use the same identifier as the dequeue in cellForRowAtIndexPath(), which returns no cell
  // when it gets one of another class.
  disheseLisaTabelView_->registerClass<CustomDishesListCell>(
      CustomDishesListCell::kReuseIdentifier);
  disheseLisaTabelView_->setDataSource(weak);
  disheseLisaTabelView_->setActionDelegate(weak);
  disheseLisaTabelView_->setAccessibilityIdentifier("canteen.dishes");

  shoppingCartView_ = UIView::make<ShoppingCartView>(
      CGRectMake(0, h - ShoppingCartView::kHeight, w, ShoppingCartView::kHeight));
  shoppingCartView_->setAccessibilityIdentifier("canteen.cartBar");
  shoppingCartView_->shoppingPrice()->setAccessibilityIdentifier("canteen.total");
  // Both the target and the bound call are weak, so the recognizer, held by a view this screen
  // owns, does not keep the screen alive in a cycle.
  shoppingCartView_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(this, &DishesListViewController::shoppingCartViewTapGestureAction)));
  // The count shows on a badge as in the goods shop; the bar alone has none.
  cartImageView_ = shoplist::makeCartIcon(screen, "canteen", shoppingCartLabel_);

  view()->addSubview(topView_);
  view()->addSubview(disheseLisaTabelView_);
  view()->addSubview(shoppingCartView_);
  // Added last so that the icon and its badge lie above the list and the cart bar.
  view()->addSubview(cartImageView_);
  loadOrderTypeDao();
}

void DishesListViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  TLTabBarControllerManager::sharedTabBarControllerManager()->showTabBar(false, false);
  // The test is the number of dishes, not whether this is the first appearance: after a load that
  // failed or found nothing, coming back pulls the list again. With dishes loaded the rows are
  // only redrawn, because the cart may have changed on the screen that was on top.
  if (dishCount() > 0) {
    disheseLisaTabelView_->reloadData();
  } else {
    disheseLisaTabelView_->pullingDowntoRefresh();
  }
  refreshCartCommodityCount();
}

void DishesListViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  TLTabBarControllerManager::sharedTabBarControllerManager()->showTabBar(true, false);
}

// --- loading ---

void DishesListViewController::loadOrderTypeDao() {
  if (!orderTypeDao_) {
    orderTypeDao_ = std::make_shared<DishesOrderTypeDAO>();
    orderTypeDao_->setDelegate(weakSelf<DishesListViewController>());
  }
  orderTypeDao_->getAppCodeList();
}

void DishesListViewController::loadData() {
  // The request is made on the first pull and kept, so its filter and order are set just once.
  // Later pulls reuse the same object, and didFinishDAO() can go on recognising it by its address.
  if (!dishesListDao_) {
    dishesListDao_ = std::make_shared<DishesListDAO>();
    dishesListDao_->setDelegate(weakSelf<DishesListViewController>());
    dishesListDao_->setGoodsType(std::string(kGoodsType));
    dishesListDao_->setOrderByFlag(std::string(kOrderBySales));
    dishesListDao_->setOrderByDesc(std::string(kDescending));
  }
  dishesListDao_->reloadData();
  dishesListDao_->fetchData();
}

std::size_t DishesListViewController::dishCount() const {
  // The table may ask for its rows before the first pull has made the request; it then has none.
  return dishesListDao_ ? dishesListDao_->dataArr().size() : 0;
}

// Both requests report here, so the sender is told apart by address. Without the test, the
// categories' reply would end the table's loading state while the dishes are still on their way.
void DishesListViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // The categories' reply is kept by their request object; nothing shows it.
  if (dishesListDao_ && &dao == dishesListDao_.get()) dishesReported(std::nullopt);
}

void DishesListViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (dishesListDao_ && &dao == dishesListDao_.get()) dishesReported(userInfo);
}

// Takes no value for success and the error's details for a failure. Both callers have checked that
// dishesListDao_ is set, and it is used here without another test. The loading state ends in
// either case, or a failed page would leave the table waiting.
void DishesListViewController::dishesReported(const std::optional<nlohmann::json>& failure) {
  disheseLisaTabelView_->didFinishLoadData();
  disheseLisaTabelView_->reloadData();
  // After the last page the list stops asking for more.
  disheseLisaTabelView_->setHasMore(dishesListDao_->hasMore());
  if (!failure) {
    // On success the call is made with false too, so a prompt left by an earlier empty or failed
    // load goes away once dishes arrive.
    disheseLisaTabelView_->showPromptView(dishCount() == 0, TLPromptTypeNoData);
  } else if (dishCount() == 0) {
    // A further page that failed or came empty leaves the dishes shown.
    disheseLisaTabelView_->showPromptView(true, shoplist::promptTypeFor(*failure));
  }
}

// --- the list ---

int DishesListViewController::numberOfRowsInSection(UITableView& table, int) {
  return &table == disheseLisaTabelView_.get() ? static_cast<int>(dishCount()) : 0;
}

std::shared_ptr<UITableViewCell> DishesListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  // A negative row is raised to 0 before the cast; cast as it is, -1 would become a huge unsigned
  // number. The bound check below then covers every row, including a request for row 0 of an empty
  // list.
  const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
  if (&table != disheseLisaTabelView_.get() || row >= dishCount()) return nullptr;
  auto cell = std::dynamic_pointer_cast<CustomDishesListCell>(
      table.dequeueReusableCellWithIdentifier(CustomDishesListCell::kReuseIdentifier, path));
  if (!cell) return nullptr;
  // An entry of another type gives null. The cell is still returned, with a null model and without
  // new texts or picture.
  const auto dish = std::dynamic_pointer_cast<DishesCommodityModel>(dishesListDao_->dataArr()[row]);
  cell->setDelegate(weakSelf<DishesListViewController>());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setRowIdentifiers(path.row());
  cell->setModel(dish);
  if (dish) {
    cell->commodityNameLabel()->setText(dish->name().text().value_or(""));
    // The two prices form one line across two labels: the slash that ends the first text separates
    // it from the member price in the second.
    cell->commodityPriceLabel()->setText("价格" + shoplist::priceText(dish->origPrice()) + "/");
    cell->commodityMemberPriceLabel()->setText(shoplist::priceText(dish->schprice()));
    cell->commoditySalesLabel()->setText("销量:" + dish->salesNum().text().value_or(""));
    setImageWithURL(*cell->commodityImage(), dish->pic().text().value_or(""),
                    UIImage::imageNamed(kPlaceholderImage));
  }
  return cell;
}

std::optional<CGFloat> DishesListViewController::heightForRowAtIndexPath(TLTableView&,
                                                                         const NSIndexPath&) {
  return CustomDishesListCell::kHeight;
}

void DishesListViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) {
  // hiddenScrtordView() is empty here, so touching a row outside its controls changes nothing.
  hiddenScrtordView();
}

bool DishesListViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool DishesListViewController::tableViewFetchMoreData(TLTableView&) {
  // Before the first pull there is no request to continue; false tells the table that no fetch was
  // started.
  if (!dishesListDao_) return false;
  dishesListDao_->fetchMoreData();
  return true;
}

// --- the cart ---

void DishesListViewController::addCartDelegateActionForCommodity(
    const std::shared_ptr<DishesCommodityModel>& dish, UIButton&, UILabel& numberLabel,
    UIButton& deleteButton) {
  if (!dish) return;
  // Dishes have no cap; only a price that is no money keeps one out.
  if (LikeCummodityDefaultManager::defaultManager()->addCommodity(dish) ==
      LikeCummodityDefaultManager::AddResult::Unpriced) {
    showError(LikeCummodityDefaultManager::kUnpricedText, view());
    return;
  }
  // The count is read after addCommodity() has run. The row is updated in place through the
  // controls the cell handed over, without reloading the table, and both are unhidden because the
  // minus and the count are hidden while a dish is not in the cart.
  numberLabel.setText(std::to_string(dish->select_num()));
  numberLabel.setHidden(false);
  deleteButton.setHidden(false);
  refreshCartCommodityCount();
}

void DishesListViewController::delectCartDelegateActionForCommodity(
    const std::shared_ptr<DishesCommodityModel>& dish, UIButton& sender, UILabel& numberLabel) {
  if (!dish) return;
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  // The quantity is taken before the removal and decides what the row shows after it. From 1, the
  // count is cleared and hidden together with the minus, which is the sender itself; from 3, the
  // label shows the dish's count after the removal. At 0 nothing is removed and only the totals
  // are refreshed.
  const std::int64_t quantity = cart->quantityOf(dish->ID());
  if (quantity > 0) {
    cart->removeCommodity(dish);
    if (quantity < 2) {
      numberLabel.setText("");
      sender.setHidden(true);
      numberLabel.setHidden(true);
    } else {
      numberLabel.setText(std::to_string(dish->select_num()));
    }
  }
  refreshCartCommodityCount();
}

void DishesListViewController::refreshCartCommodityCount() {
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  // This method is public and may be called before viewDidLoad() has made the badge and the bar,
  // hence the two tests.
  if (shoppingCartLabel_)
    shoppingCartLabel_->setText(std::to_string(static_cast<std::int32_t>(cart->cartCount())));
  if (shoppingCartView_) shoppingCartView_->shoppingPrice()->setText("￥" + cart->cartTotalText());
}

void DishesListViewController::shoppingCartViewTapGestureAction() {
  auto screen = talvenor::makeScreen(talvenor::screen::kShoppingCartViewController);
  auto navigation = navigationController();
  if (!screen || !navigation) return;
  // The mode is set before the push, so the cart has it when it appears. A screen of another class
  // from the factory is pushed without a mode.
  if (auto* cart = dynamic_cast<TLShoppingCartScreen*>(screen.get()))
    cart->setComefromStyle(TLShoppingCartScreen::kFromCanteen);
  navigation->pushViewController(screen, true);
}

// --- back ---

void DishesListViewController::goBackByNavigation() {
  // The canteen's lines go with it; a chosen coupon stays for the shop.
  LikeCummodityDefaultManager::defaultManager()->clearLines();
  // Clearing belongs here and not in viewWillDisappear(), which also runs when the cart screen is
  // pushed and would empty the cart just as it opens.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- the enlarged picture ---

void DishesListViewController::tapImageViewDelegateAction(UIImageView& picture) {
  auto overlay = shoplist::makeEnlargedPicture(
      picture, screenSize(), "canteen",
      platform::weakBind(this, &DishesListViewController::removeBigImage));
  // A picture of width 0 has no height to scale to: nothing opens.
  if (!overlay) return;
  // One enlarged picture at a time: bigView_ is the only reference kept, so replacing it without
  // removing the old overlay would leave that one on the screen with nothing here able to remove
  // it.
  if (bigView_) removeBigImage();
  bigView_ = std::move(overlay);
  view()->addSubview(bigView_);
}

void DishesListViewController::removeBigImage() {
  shoplist::removeEnlargedPicture(bigView_);
}
