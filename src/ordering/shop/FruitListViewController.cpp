/*
 * Runs the goods shop: a column of categories beside a paged goods list, a search mode, and a cart
 * bar. Loading is a chain, advice, then categories, then goods, where the reply to one request
 * starts the next through didFinishDAO(); the lists are built when the categories arrive, so code
 * that can run earlier checks for null. Category taps, searches and cancels change the name and
 * type filters on one goods DAO and reload it. Row buttons act on the shared cart, and
 * refreshCartCommodityCount() then copies its count and total to the screen.
 */
#include "ordering/shop/FruitListViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "advice/EAdviceModel.h"
#include "advice/GetAdviceListDAO.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLShoppingCartScreen.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/OrderTypeDAOs.h"
#include "ordering/ShopItemModels.h"
#include "ordering/ShopListDAOs.h"
#include "ordering/shop/PreferentialViewController.h"
#include "ordering/shop/ShopListBars.h"
#include "ordering/shop/ShoppingCartView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

// The status bar above the screen's own bars.
constexpr CGFloat kStatusBar = 20;
constexpr CGFloat kTopBarHeight = 50;
constexpr CGFloat kSearchBarHeight = 40;
constexpr CGFloat kNoticeHeight = 30;
// Where the lists start under a notice bar.
constexpr CGFloat kListsTopWithNotice = 100;
constexpr const char* kHistoryCell = "cell";

CGSize screenSize() {
  return UIScreen::mainScreen()->bounds().size;
}

// Target and action both hold the screen weakly: the screen owns the view that owns the
// recognizer, and a strong reference back would keep all three alive.
std::shared_ptr<UITapGestureRecognizer> tapOn(const std::weak_ptr<FruitListViewController>& weak,
                                              void (FruitListViewController::*action)()) {
  return std::make_shared<UITapGestureRecognizer>(weak, platform::weakBind(weak, action));
}

}  // namespace

FruitListViewController::FruitListViewController() = default;

FruitListViewController::~FruitListViewController() {
  // Stops the limit picture's timers now instead of at their next tick, when their block would
  // find the screen gone.
  for (const auto& timer : limitTimers_) timer->invalidate();
  // One cart for both shops: leaving the goods shop empties it.
  LikeCummodityDefaultManager::defaultManager()->clearAll();
}

// Builds just the parts that need no data. The notice bar and the lists wait for their replies.
void FruitListViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  if (const auto& strip = realTopView()) strip->setHidden(true);
  isHaveAdvice_ = false;
  view()->setBackgroundColor(UIColor::whiteColor());
  const CGSize screen = screenSize();
  const auto weak = weakSelf<FruitListViewController>();

  topView_ = UIView::make<FruitListTopView>(CGRectMake(0, kStatusBar, screen.width, kTopBarHeight));
  topView_->setDelegate(weak);
  // Takes the same place as the top bar, so one of the two must be hidden; it starts out as this
  // one.
  searchTopView_ = UIView::make<FruitListSearthTopView>(
      CGRectMake(0, kStatusBar, screen.width, kSearchBarHeight));
  searchTopView_->setDelegate(weak);
  searchTopView_->setHidden(true);
  shoppingCartView_ = UIView::make<ShoppingCartView>(CGRectMake(
      0, screen.height - ShoppingCartView::kHeight, screen.width, ShoppingCartView::kHeight));
  shoppingCartView_->addGestureRecognizer(
      tapOn(weak, &FruitListViewController::shoppingCartViewTapGestureAction));
  view()->addSubview(topView_);
  view()->addSubview(searchTopView_);
  view()->addSubview(shoppingCartView_);

  // Also under another screen: the list is fresh when the shop shows again.
  NSNotificationCenter::defaultCenter().addObserver(
      weak, UIApplicationDidBecomeActiveNotification,
      platform::weakBind(this, &FruitListViewController::becomeActive));
  const auto& field = searchTopView_->searchView()->searchTextField();
  // Passing the field as the last argument limits the notification to this field; other text
  // fields in the app post it too.
  NSNotificationCenter::defaultCenter().addObserver(
      weak, UITextFieldTextDidChangeNotification,
      platform::weakBind(this, &FruitListViewController::searchTextFieldValueChange), field);
  field->addTarget(sharedSelf<FruitListViewController>(),
                   &FruitListViewController::searchTextFieldValueChange,
                   UIControlEvents::ValueChanged);
  // Starts the loading chain; the later requests follow from the replies.
  loadAdviceListDao();
}

void FruitListViewController::viewWillAppear(bool) {
  TLSubViewController::viewWillAppear(false);
  // On the first showing there are no goods yet and the chain begun in viewDidLoad() brings them.
  // This reload is for coming back from another screen.
  if (goodsCount() > 0) loadData();
  // The cart may have changed while another screen was on top.
  refreshCartCommodityCount();
  LikeCummodityDefaultManager::defaultManager()->clearCoupon();
}

void FruitListViewController::viewWillDisappear(bool) {
  TLSubViewController::viewWillDisappear(false);
  // Not observed again when the shop comes back: from then on the typing
  // goes unlogged.
  NSNotificationCenter::defaultCenter().removeObserver(this, UITextFieldTextDidChangeNotification);
}

void FruitListViewController::searchTextFieldValueChange() {
  const std::string text = searchTopView_->searchView()->searchTextField()->text();
  if (!text.empty()) platform::log(text);
}

void FruitListViewController::becomeActive() {
  loadData();
}

// --- start-up ---

void FruitListViewController::loadAdviceListDao() {
  // The DAO is made once and kept, because didFinishDAO() tells the requests apart by comparing
  // addresses with these members.
  if (!getAdviceDao_) {
    getAdviceDao_ = std::make_shared<GetAdviceListDAO>();
    getAdviceDao_->setDelegate(weakSelf<FruitListViewController>());
    getAdviceDao_->setCodeString(kAdviceCodeGoodsShop);
  }
  getAdviceDao_->getAdviceList();
}

void FruitListViewController::loadOrderTypeDao() {
  if (!orderTypeDao_) {
    orderTypeDao_ = std::make_shared<OrderTypeDAO>();
    orderTypeDao_->setDelegate(weakSelf<FruitListViewController>());
  }
  orderTypeDao_->getOrderTypeList();
}

void FruitListViewController::loadData() {
  // Called for its side effect: it creates the DAO, which the next two lines use unchecked.
  goodsDao();
  fruitListDao_->reloadData();
  fruitListDao_->fetchData();
}

// The first category becomes the type filter just here, at creation, and if the categories have
// arrived. Afterwards the filter changes through clickIndex(), a search or a cancel, and a plain
// reload keeps it.
FruitListDAO& FruitListViewController::goodsDao() {
  if (!fruitListDao_) {
    fruitListDao_ = std::make_shared<FruitListDAO>();
    fruitListDao_->setDelegate(weakSelf<FruitListViewController>());
    if (orderTypeDao_ && !orderTypeDao_->dataArr().empty()) {
      if (auto first = std::dynamic_pointer_cast<OrderTypeModel>(orderTypeDao_->dataArr().front()))
        fruitListDao_->setGoodsType(first->typeId());
    }
  }
  return *fruitListDao_;
}

// Expects the advice DAO to exist, as it does when didFinishDAO() calls this with a list that is
// not empty.
void FruitListViewController::buildNoticeBar() {
  const CGFloat w = screenSize().width;
  // Spans 60 to 90 on the screen. The top bar reaches down to 70, but its widgets end at 55, so
  // the overlap hides none of them.
  rollTextBac_ =
      UIView::make<UIView>(CGRectMake(0, kStatusBar + kSearchBarHeight, w, kNoticeHeight));
  rollTextBac_->setBackgroundColor(UIColor::whiteColor());
  auto line = UIView::make<UIView>(CGRectMake(0, 29, w, 1));
  line->setBackgroundColor(UIColor::colorWithRed(1.0, 0.8, 0, 1));
  rollTextBac_->addSubview(line);
  auto icon = UIView::make<UIImageView>(CGRectMake(30, 5, 20, 20));
  icon->setImage(UIImage::imageNamed(kNoticeImage));
  rollTextBac_->addSubview(icon);

  // One point shorter than the bar, which leaves the yellow line at y = 29 uncovered.
  lab_rollText_ = UIView::make<RollLabel>(CGRectMake(30, 0, w - 60, 29));
  rollTextBac_->addSubview(lab_rollText_);
  std::vector<std::string> texts;
  for (const auto& item : getAdviceDao_->dataArr()) {
    // An advice without a text has nothing to roll.
    const auto advice = std::dynamic_pointer_cast<EAdviceModel>(item);
    if (advice && advice->adviceText()) texts.push_back(*advice->adviceText());
  }
  lab_rollText_->loadTestArray(std::move(texts));
  const auto weak = weakSelf<FruitListViewController>();
  lab_rollText_->setClickbBlock(platform::weakBind(this, &FruitListViewController::modalPresent));

  // A clear view over the whole bar, added last, so a tap beside the rolling text opens the card
  // as well.
  auto catcher = UIView::make<UIView>(rollTextBac_->bounds());
  catcher->setBackgroundColor(UIColor::clearColor());
  catcher->setAccessibilityIdentifier("shop.notice");
  catcher->addGestureRecognizer(tapOn(weak, &FruitListViewController::modalPresent));
  rollTextBac_->addSubview(catcher);
  view()->addSubview(rollTextBac_);
}

void FruitListViewController::buildLists() {
  const CGSize screen = screenSize();
  const CGFloat w = screen.width, h = screen.height;
  // The advice request has finished or failed before the categories are asked for, so
  // isHaveAdvice_ is settled here. The lists start at 100 under a notice, otherwise at 20 + 50 =
  // 70.
  const CGFloat top = isHaveAdvice_ ? kListsTopWithNotice : kStatusBar + kTopBarHeight;
  const CGFloat height = h - top - ShoppingCartView::kHeight;
  const auto weak = weakSelf<FruitListViewController>();

  std::vector<std::string> titles;
  for (const auto& item : orderTypeDao_->dataArr()) {
    // A category without a name keeps its row, so the indexes still match.
    const auto category = std::dynamic_pointer_cast<OrderTypeModel>(item);
    titles.push_back(category && category->typeName() ? *category->typeName() : "");
  }
  categoryTable_ = UIView::make<LeftNavTable>(CGRectMake(0, top, w / 4, height), titles);
  categoryTable_->setDelegate(weak);

  // Three quarters of the width, the same share CustomFruitListCell::setUp() assumes; change both
  // together or the rows no longer fit.
  fruiteLisaTabelView_ = TLTableView::create(CGRectMake(w / 4, top, w * 3 / 4, height));
  fruiteLisaTabelView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  fruiteLisaTabelView_->setBackgroundColor(UIColor::clearColor());
  fruiteLisaTabelView_->setShowsVerticalScrollIndicator(false);
  fruiteLisaTabelView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                            UIViewAutoresizing::FlexibleHeight);
  fruiteLisaTabelView_->setDataSource(weak);
  fruiteLisaTabelView_->setActionDelegate(weak);
  fruiteLisaTabelView_->setAccessibilityIdentifier("shop.goods");

  cartImageView_ = shoplist::makeCartIcon(screen, "shop", shoppingCartLabel_);

  // Lies over the category column: on a 320-point screen it spans 5 to 69 of the column's 80
  // points. Added last below, so it shows above the lists.
  limitImg_ = UIView::make<UIImageView>(
      CGRectMake(5, fruiteLisaTabelView_->frame().maxY() - 120, w / 5, 50));
  limitImg_->setImage(UIImage::imageNamed(kLimitImage));
  limitImg_->setHidden(true);

  view()->addSubview(categoryTable_);
  view()->addSubview(fruiteLisaTabelView_);
  view()->addSubview(cartImageView_);
  view()->addSubview(limitImg_);
  // Items put in the cart before the lists existed have to show in the new label.
  refreshCartCommodityCount();
}

// --- the requests ---

void FruitListViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Each branch leads to the next stage: advice to categories, categories to goods. Breaking one
  // link leaves the later parts of the screen unbuilt.
  if (getAdviceDao_ && &dao == getAdviceDao_.get()) {
    isHaveAdvice_ = !getAdviceDao_->dataArr().empty();
    // A repeated reply must not stack a second bar on the first.
    if (isHaveAdvice_ && !rollTextBac_) buildNoticeBar();
    loadOrderTypeDao();
  } else if (orderTypeDao_ && &dao == orderTypeDao_.get()) {
    // Building again would lay new tables over the old ones and lose the chosen category.
    if (!fruiteLisaTabelView_) buildLists();
    loadData();
  } else if (fruitListDao_ && &dao == fruitListDao_.get()) {
    goodsFinished();
  }
}

void FruitListViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (getAdviceDao_ && &dao == getAdviceDao_.get()) {
    // The notice is optional: its failure drops the bar's space from the layout and the chain goes
    // on.
    isHaveAdvice_ = false;
    loadOrderTypeDao();
  } else if (fruitListDao_ && &dao == fruitListDao_.get()) {
    goodsFailed(userInfo);
  }
  // A failed category list builds nothing more: the top bar and the cart
  // bar stay alone.
}

void FruitListViewController::goodsFinished() {
  // becomeActive() can request goods before the categories have arrived, so a reply may find no
  // table to fill.
  if (!fruiteLisaTabelView_) return;
  fruiteLisaTabelView_->didFinishLoadData();
  fruiteLisaTabelView_->reloadData();
  fruiteLisaTabelView_->setHasMore(fruitListDao_->hasMore());
  // Also called when there are goods, with false, so that a prompt from an earlier empty reply
  // goes away.
  fruiteLisaTabelView_->showPromptView(goodsCount() == 0, TLPromptTypeNoData);
}

void FruitListViewController::goodsFailed(const nlohmann::json& userInfo) {
  if (!fruiteLisaTabelView_) return;
  fruiteLisaTabelView_->didFinishLoadData();
  fruiteLisaTabelView_->reloadData();
  fruiteLisaTabelView_->setHasMore(fruitListDao_->hasMore());
  // A further page that failed or came empty leaves the goods shown.
  if (goodsCount() > 0) return;
  fruiteLisaTabelView_->showPromptView(true, shoplist::promptTypeFor(userInfo));
}

std::size_t FruitListViewController::goodsCount() const {
  return fruitListDao_ ? fruitListDao_->dataArr().size() : 0;
}

// --- the lists ---

int FruitListViewController::numberOfRowsInSection(UITableView& table, int) {
  // This screen is the data source of two tables, and the table's address tells them apart; an
  // unknown table gets no rows.
  if (&table == fruiteLisaTabelView_.get()) return static_cast<int>(goodsCount());
  if (&table == searchListTabelView_.get()) return static_cast<int>(searchHistory().size());
  return 0;
}

std::shared_ptr<UITableViewCell> FruitListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  // A negative row becomes 0 before the cast; -1 as an unsigned size would be a huge index.
  const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
  if (&table == searchListTabelView_.get()) {
    auto cell = table.dequeueReusableCellWithIdentifier(kHistoryCell);
    if (!cell) cell = UIView::make<UITableViewCell>(UITableViewCellStyle::Value1, kHistoryCell);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto history = searchHistory();
    // The history is read afresh for each row and may be shorter than when the rows were counted;
    // a row past its end stays blank.
    cell->textLabel()->setText(row < history.size() ? history[row] : "");
    return cell;
  }
  // The DAO's list can shrink between the row count and this call, so the index is checked again
  // before it is used below.
  if (&table != fruiteLisaTabelView_.get() || row >= goodsCount()) return nullptr;

  // A cell per row, so a countdown always belongs to its own row.
  const std::string identifier = "Cell" + std::to_string(path.row());
  auto cell = std::dynamic_pointer_cast<CustomFruitListCell>(
      table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = UIView::make<CustomFruitListCell>(UITableViewCellStyle::Default, identifier);
  // A record of another type gives null here. The cell then keeps its former model, and the labels
  // below are left alone.
  const auto item = std::dynamic_pointer_cast<CommodityModel>(fruitListDao_->dataArr()[row]);
  cell->setDelegate(weakSelf<FruitListViewController>());
  cell->setRowIdentifiers(path.row());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setModel(item);
  if (item) {
    // These texts come from the page's record, while the count in the row comes from the cart's
    // line that setModel() looked up.
    cell->commodityNameLabel()->setText(item->name().text().value_or(""));
    cell->commodityPriceLabel()->setText(shoplist::priceText(item->origPrice()));
    cell->commodityMemberPriceLabel()->setText(shoplist::priceText(item->schprice()));
    cell->commoditySalesLabel()->setText("销量:" + item->salesNum().text().value_or(""));
    setImageWithURL(*cell->commodityImage(), item->pic().text().value_or(""),
                    UIImage::imageNamed(kPlaceholderImage));
  }
  return cell;
}

void FruitListViewController::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath&) {
  // Any tap on the history ends the search.
  if (&table == searchListTabelView_.get()) leaveSearchKeepingTheWord();
}

// A goods row does nothing when tapped as a whole; its buttons and picture report through the
// cell's delegate.
void FruitListViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) {}

void FruitListViewController::scrollViewWillBeginDragging(UIScrollView& scrollView) {
  // Scrolling the history puts the keyboard away to uncover the rows beneath it. Dragging the
  // goods list has no such effect.
  if (&scrollView == searchListTabelView_.get()) searchTopView_->searchView()->endEditing(true);
}

std::optional<CGFloat> FruitListViewController::heightForRowAtIndexPath(UITableView&,
                                                                        const NSIndexPath&) {
  // No answer leaves the history table with its own row height.
  return std::nullopt;
}

std::optional<CGFloat> FruitListViewController::heightForRowAtIndexPath(TLTableView&,
                                                                        const NSIndexPath&) {
  return CustomFruitListCell::kHeight;
}

bool FruitListViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool FruitListViewController::tableViewFetchMoreData(TLTableView&) {
  // Before the first load there is no page to continue from, so the table is told that nothing was
  // started.
  if (!fruitListDao_) return false;
  fruitListDao_->setType(1);
  fruitListDao_->fetchMoreData();
  return true;
}

// Choosing a category ends a search: the word is cleared and the type replaced before the reload.
// A category without an id leaves the type filter unset.
void FruitListViewController::clickIndex(int index, LeftNavTable&) {
  if (!fruitListDao_ || !orderTypeDao_) return;
  const auto& categories = orderTypeDao_->dataArr();
  if (index < 0 || static_cast<std::size_t>(index) >= categories.size()) return;
  const auto category =
      std::dynamic_pointer_cast<OrderTypeModel>(categories[static_cast<std::size_t>(index)]);
  fruitListDao_->setGoodsName("");
  fruitListDao_->setGoodsType(category ? category->typeId() : std::nullopt);
  loadData();
  // Scrolling needs row 0 to exist, so an empty list is left where it is.
  if (goodsCount() > 0 && fruiteLisaTabelView_) {
    fruiteLisaTabelView_->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0),
                                                 UITableViewScrollPosition::Top, false);
  }
}

// --- the bars and the search ---

void FruitListViewController::goBackByNavigation() {
  // Once the popped screen is released, its destructor empties the cart.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void FruitListViewController::cliceFakeSearchViewDelegateAction() {
  // Made at the first search and kept; later searches reuse the table.
  if (!searchListTabelView_) {
    const CGSize screen = screenSize();
    searchListTabelView_ =
        UIView::make<UITableView>(CGRectMake(0, kStatusBar + kSearchBarHeight, screen.width,
                                             screen.height - kStatusBar - kTopBarHeight),
                                  UITableViewStyle::Plain);
    searchListTabelView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    searchListTabelView_->setBackgroundColor(UIColor::clearColor());
    searchListTabelView_->setShowsVerticalScrollIndicator(false);
    searchListTabelView_->setTableFooterView(UIView::make<UIView>());
    searchListTabelView_->setDataSource(weakSelf<FruitListViewController>());
    searchListTabelView_->setDelegate(weakSelf<FruitListViewController>());
    searchListTabelView_->setAccessibilityIdentifier("shop.history");
  }
  // Runs each time, not just after creation: adding a view its parent already holds moves it to
  // the front, above anything added since.
  view()->addSubview(searchListTabelView_);
  // A search run since the last visit has changed the history.
  searchListTabelView_->reloadData();
  showSearchTopViewAndSearchTableVeiw();
}

// Needs searchListTabelView_ to exist, which the caller has just seen to. The goods table may
// still be missing if the categories failed or are on their way.
void FruitListViewController::showSearchTopViewAndSearchTableVeiw() {
  searchTopView_->setHidden(false);
  searchListTabelView_->setHidden(false);
  topView_->setHidden(true);
  if (fruiteLisaTabelView_) fruiteLisaTabelView_->setHidden(true);
  shoppingCartView_->setHidden(true);
  searchTopView_->searchView()->searchTextField()->becomeFirstResponder();
}

// Undoes showSearchTopViewAndSearchTableVeiw(). It leaves the filters and the label alone, so
// callers settle those first.
void FruitListViewController::showFruitListTableViewAndeTopViewAndShoppingCartView() {
  searchTopView_->setHidden(true);
  if (searchListTabelView_) searchListTabelView_->setHidden(true);
  topView_->setHidden(false);
  if (fruiteLisaTabelView_) fruiteLisaTabelView_->setHidden(false);
  shoppingCartView_->setHidden(false);
  searchTopView_->searchView()->searchTextField()->resignFirstResponder();
}

// An empty word is not recorded, but it still runs as a search with no name filter. The goods DAO
// is created here if no load came before.
void FruitListViewController::textFieldTapSearchDelegateOfDelegateAction() {
  const std::string text = searchTopView_->searchView()->searchTextField()->text();
  if (!text.empty()) recordSearch(text);
  goodsDao().setGoodsName(text);
  // Changes the DAO's filter and not the selection in the category column, which is how a cancel
  // can find the chosen category again.
  goodsDao().setGoodsType(std::string(kSearchAllCategory));
  topView_->searLabel()->setText(text);
  loadData();
  showFruitListTableViewAndeTopViewAndShoppingCartView();
}

void FruitListViewController::clickCancelButtonDelegateAction() {
  // "取消" always leads back to the chosen category's list. Keeping the word
  // as the filter, as a history tap does, left a search once run with no
  // way out but back, which leaves the shop and empties the cart.
  searchTopView_->searchView()->searchTextField()->setText("");
  topView_->searLabel()->setText(FruitListTopView::kPlaceholder);
  if (fruitListDao_ && fruiteLisaTabelView_) {
    const auto category = chosenCategoryType();
    // Opening the search and cancelling without running one leaves both filters as they were, and
    // no request is sent.
    if (!fruitListDao_->goodsName().empty() || fruitListDao_->goodsType() != category) {
      fruitListDao_->setGoodsName("");
      fruitListDao_->setGoodsType(category);
      loadData();
    }
  }
  showFruitListTableViewAndeTopViewAndShoppingCartView();
}

// The column's row is also the index into the categories, because buildLists() adds a title for
// every entry, named or not. No lists yet, an index out of range or a category without an id all
// give nullopt.
std::optional<std::string> FruitListViewController::chosenCategoryType() const {
  if (!orderTypeDao_ || !categoryTable_) return std::nullopt;
  const auto& categories = orderTypeDao_->dataArr();
  const int index = categoryTable_->selectedIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= categories.size()) return std::nullopt;
  const auto category =
      std::dynamic_pointer_cast<OrderTypeModel>(categories[static_cast<std::size_t>(index)]);
  return category ? category->typeId() : std::nullopt;
}

// The word kept is the one typed in the field, not the history row tapped, and it is not recorded.
// It filters within the current type, whereas the search key switches to kSearchAllCategory.
void FruitListViewController::leaveSearchKeepingTheWord() {
  const std::string text = searchTopView_->searchView()->searchTextField()->text();
  if (!text.empty()) {
    topView_->searLabel()->setText(text);
    if (fruitListDao_) fruitListDao_->setGoodsName(text);
    if (fruiteLisaTabelView_) fruiteLisaTabelView_->pullingDowntoRefresh();
  } else {
    topView_->searLabel()->setText(FruitListTopView::kPlaceholder);
  }
  showFruitListTableViewAndeTopViewAndShoppingCartView();
}

// Stored oldest first and returned newest first: ["apple", "pear"] comes back as "pear", "apple".
// Anything but an array gives an empty list, and entries that are not strings are skipped without
// using up a row.
std::vector<std::string> FruitListViewController::searchHistory() {
  const auto stored = NSUserDefaults::standardUserDefaults().objectForKey(kSearchHistoryKey);
  std::vector<std::string> words;
  if (!stored.is_array()) return words;
  for (auto it = stored.rbegin(); it != stored.rend() && words.size() < kHistoryRows; ++it) {
    if (it->is_string()) words.push_back(it->get<std::string>());
  }
  return words;
}

void FruitListViewController::recordSearch(const std::string& text) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  auto stored = defaults.objectForKey(kSearchHistoryKey);
  // Builds a new array without the word and appends it, so a repeated search moves to the end:
  // ["apple", "pear"] plus "apple" becomes ["pear", "apple"], and searchHistory() lists it first.
  // Past kHistoryRows the oldest words at the front are dropped.
  nlohmann::json words = nlohmann::json::array();
  if (stored.is_array()) {
    for (const auto& word : stored)
      if (word.is_string() && word.get<std::string>() != text) words.push_back(word);
  }
  words.push_back(text);
  while (words.size() > kHistoryRows) words.erase(words.begin());
  defaults.setObject(kSearchHistoryKey, words);
}

// --- the cart ---

void FruitListViewController::addCartDelegateActionForCommodity(
    const std::shared_ptr<CommodityModel>& item, UIButton&, UILabel& numberLabel,
    UIButton& deleteButton) {
  if (!item) return;
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  const auto added = cart->addCommodity(item);
  // Without a price the row and the totals stay as they are; the user just gets the message.
  if (added == LikeCummodityDefaultManager::AddResult::Unpriced) {
    showError(LikeCummodityDefaultManager::kUnpricedText, view());
    return;
  }
  // Reaching the cap does not end the call: the row and the totals are still brought in line with
  // the cart.
  if (added == LikeCummodityDefaultManager::AddResult::OverCap) showAndHiddenAfterTwoSecond();
  // A flash sale's row keeps its count label as it was.
  if (!item->isFlashSale()) {
    // Asks the cart, because the item passed may be the page's record and not the cart's line.
    numberLabel.setText(std::to_string(cart->quantityOf(item->ID())));
    numberLabel.setHidden(false);
    deleteButton.setHidden(false);
  }
  refreshCartCommodityCount();
}

void FruitListViewController::delectCartDelegateActionForCommodity(
    const std::shared_ptr<CommodityModel>& item, UIButton& sender, UILabel& numberLabel) {
  if (!item) return;
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  // Read before the removal, so 1 here means the last piece is going: the count and the minus
  // button then disappear. With 3, the count stays visible and is rewritten.
  const std::int64_t quantity = cart->quantityOf(item->ID());
  if (quantity > 0) {
    cart->removeCommodity(item);
    if (quantity < 2) {
      if (!item->isFlashSale()) {
        numberLabel.setText("");
        sender.setHidden(true);
        numberLabel.setHidden(true);
      }
    } else {
      numberLabel.setText(std::to_string(item->select_num()));
    }
  }
  refreshCartCommodityCount();
}

// Call this after any change to the cart; the labels do not follow it by themselves.
void FruitListViewController::refreshCartCommodityCount() {
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  // The icon's label is missing until buildLists() has run, while the cart bar exists from
  // viewDidLoad() on.
  if (shoppingCartLabel_)
    shoppingCartLabel_->setText(std::to_string(static_cast<std::int32_t>(cart->cartCount())));
  updatasummationLabelAndSumPrice();
}

void FruitListViewController::updatasummationLabelAndSumPrice() {
  if (!shoppingCartView_) return;
  shoppingCartView_->shoppingPrice()->setText(
      "￥" + LikeCummodityDefaultManager::defaultManager()->cartTotalText());
}

void FruitListViewController::showAndHiddenAfterTwoSecond() {
  if (!limitImg_) return;
  // A timer stays in the list after its block has invalidated it, so finished ones are cleared out
  // at the next hit.
  std::erase_if(limitTimers_, [](const auto& timer) { return !timer->isValid(); });
  // Shown now and after one second, hidden after two; each cap hit counts
  // on its own timer, which holds the screen weakly.
  limitImg_->setHidden(false);
  // Shared because the block cannot alter a plain captured copy. It starts at 1: the first tick
  // shows the picture and makes it 0, the second finds it below 1 and hides.
  auto left = std::make_shared<int>(1);
  const auto weak = weakSelf<FruitListViewController>();
  limitTimers_.push_back(
      NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak, left](NSTimer& timer) {
        const auto self = weak.lock();
        if (!self) return timer.invalidate();
        if (*left < 1) {
          timer.invalidate();
          self->limitImg_->setHidden(true);
          return;
        }
        // Matters when hits overlap: with hits at 0 s and 1.5 s, the first timer hides the picture
        // at 2 s, the second brings it back at 2.5 s and hides it at 3.5 s.
        self->limitImg_->setHidden(false);
        --*left;
      }));
}

void FruitListViewController::shoppingCartViewTapGestureAction() {
  // The cart screen is made by name, so its class is not needed here. With no such screen or no
  // navigation controller the tap does nothing.
  auto screen = talvenor::makeScreen(talvenor::screen::kShoppingCartViewController);
  auto navigation = navigationController();
  if (!screen || !navigation) return;
  // The origin is set before the push, so it is in place when the screen comes up. A screen
  // without this interface is pushed all the same.
  if (auto* cart = dynamic_cast<TLShoppingCartScreen*>(screen.get()))
    cart->setComefromStyle(TLShoppingCartScreen::kFromGoodsShop);
  navigation->pushViewController(screen, true);
}

// The card receives every advice, including those without a text that buildNoticeBar() leaves out
// of the rolling line.
void FruitListViewController::modalPresent() {
  std::vector<std::shared_ptr<EAdviceModel>> items;
  if (getAdviceDao_) {
    for (const auto& item : getAdviceDao_->dataArr()) {
      if (auto advice = std::dynamic_pointer_cast<EAdviceModel>(item)) items.push_back(advice);
    }
  }
  auto card = std::make_shared<PreferentialViewController>();
  card->setTextArray(std::move(items));
  // This style keeps the shop visible behind the card.
  card->setModalPresentationStyle(UIModalPresentationStyle::OverCurrentContext);
  presentViewController(card, false);
}

// --- the enlarged picture ---

void FruitListViewController::tapImageViewDelegateAction(UIImageView& picture) {
  auto overlay = shoplist::makeEnlargedPicture(
      picture, screenSize(), "shop",
      platform::weakBind(this, &FruitListViewController::removeBigImage));
  // The new overlay is made before the old one goes, so a picture that gives none leaves the
  // present one open.
  if (!overlay) return;
  if (bigView_) removeBigImage();
  bigView_ = std::move(overlay);
  view()->addSubview(bigView_);
}

// Serves both as the overlay's callback and as the direct call when another picture takes its
// place.
void FruitListViewController::removeBigImage() {
  shoplist::removeEnlargedPicture(bigView_);
}
