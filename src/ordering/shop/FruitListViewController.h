// FruitListViewController: the goods shop ("rez"), pushed by the home
// grid's "rez" and the push key "getOrderTypeList". Top to bottom: the top
// bar with back and the search entry, the rolling notice of the shop's
// advice texts (when there are any), the category column and the goods
// list, and the cart bar with the screen's cart icon and its count badge.
//
// Start-up runs strictly in turn: advice, then categories, then the first
// goods page; the lists start at 100 with a notice bar, right under the top
// bar without. When the categories fail, nothing more is built: only the
// top bar and the cart bar remain, and later goods replies are dropped.
// The list shows its prompt only while it holds no goods; a failed or empty
// further page only ends the loading.
//
// The cart side: plus, minus and the grab button change the one cart
// within the per-person caps of flash and member sales (a cap hit shows the
// limit image for two seconds, each hit on a timer of its own that holds
// the screen weakly); the badge and the bar follow the cart; the bar opens
// the cart screen. Each appearance drops the cart's coupon; the screen's
// end empties the cart (canteen lines too: one cart) and stops its timers.
//
// Search: the history shows the last five non-empty words submitted
// (kept under "kSearchFruitList", last first). Submitting searches by name
// in category "1"; "取消" clears the word and goes back to the chosen
// category's list; a tap on the history filters by the field's word (an
// empty field keeps the old filter); a category tap clears the name but not
// the label.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its views and request objects, which refer to it weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "ordering/shop/CustomFruitListCell.h"
#include "ordering/shop/FruitListBars.h"
#include "ordering/shop/LeftNavTable.h"
#include "ui/TLTableView.h"

class CommodityModel;
class FruitListDAO;
class GetAdviceListDAO;
class NSTimer;
class OrderTypeDAO;
class RollLabel;
class ShoppingCartView;
class UIImageView;
class UILabel;

class FruitListViewController : public TLSubViewController,
                                public FruitListTopViewDelegate,
                                public FruitListSearthTopViewDelegate,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public TLTableViewDelegate,
                                public CustomFruitListCellDelegate,
                                public LeftNavTableDelegate,
                                public DAODelegate {
 public:
  static constexpr const char* kSearchHistoryKey = "kSearchFruitList";
  static constexpr std::size_t kHistoryRows = 5;
  static constexpr const char* kSearchAllCategory = "1";
  static constexpr const char* kLimitImage = "v_irez_limitNum";
  static constexpr const char* kCartImage = "homePage_cart_press";
  static constexpr const char* kNoticeImage = "broadcast";
  static constexpr const char* kPlaceholderImage = "default_Pravel";
  static constexpr double kLimitSeconds = 2;

  FruitListViewController();
  ~FruitListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadData();
  void becomeActive();
  // The search field's text, logged when there is any; heard until the
  // shop first leaves the screen.
  void searchTextFieldValueChange();
  void refreshCartCommodityCount();
  void showAndHiddenAfterTwoSecond();
  void modalPresent();

  // --- the bars ---
  void goBackByNavigation() override;
  void cliceFakeSearchViewDelegateAction() override;
  void clickCancelButtonDelegateAction() override;
  void textFieldTapSearchDelegateOfDelegateAction() override;

  // --- the lists ---
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void scrollViewWillBeginDragging(UIScrollView&) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;
  void clickIndex(int index, LeftNavTable& view) override;

  // --- the cells ---
  void addCartDelegateActionForCommodity(const std::shared_ptr<CommodityModel>& item,
                                         UIButton& sender, UILabel& numberLabel,
                                         UIButton& deleteButton) override;
  void delectCartDelegateActionForCommodity(const std::shared_ptr<CommodityModel>& item,
                                            UIButton& sender, UILabel& numberLabel) override;
  void tapImageViewDelegateAction(UIImageView& picture) override;

  // --- the requests ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  // The stored history, last first, at most five.
  static std::vector<std::string> searchHistory();

  bool isHaveAdvice() const { return isHaveAdvice_; }
  const std::shared_ptr<FruitListTopView>& topView() const { return topView_; }
  const std::shared_ptr<FruitListSearthTopView>& searchTopView() const { return searchTopView_; }
  const std::shared_ptr<ShoppingCartView>& shoppingCartView() const { return shoppingCartView_; }
  const std::shared_ptr<TLTableView>& fruiteLisaTabelView() const { return fruiteLisaTabelView_; }
  const std::shared_ptr<UITableView>& searchListTabelView() const { return searchListTabelView_; }
  const std::shared_ptr<LeftNavTable>& categoryTable() const { return categoryTable_; }
  const std::shared_ptr<UIView>& rollTextBac() const { return rollTextBac_; }
  const std::shared_ptr<RollLabel>& lab_rollText() const { return lab_rollText_; }
  const std::shared_ptr<UIImageView>& cartImageView() const { return cartImageView_; }
  const std::shared_ptr<UILabel>& shoppingCartLabel() const { return shoppingCartLabel_; }
  const std::shared_ptr<UIImageView>& limitImg() const { return limitImg_; }
  const std::shared_ptr<UIView>& bigView() const { return bigView_; }
  const std::shared_ptr<FruitListDAO>& fruitListDao() const { return fruitListDao_; }
  const std::shared_ptr<OrderTypeDAO>& orderTypeDao() const { return orderTypeDao_; }
  const std::shared_ptr<GetAdviceListDAO>& getAdviceDao() const { return getAdviceDao_; }

 private:
  // The goods request object, made on first use.
  FruitListDAO& goodsDao();
  void loadAdviceListDao();
  void loadOrderTypeDao();
  void buildNoticeBar();
  void buildLists();
  void showSearchTopViewAndSearchTableVeiw();
  void showFruitListTableViewAndeTopViewAndShoppingCartView();
  void updatasummationLabelAndSumPrice();
  void shoppingCartViewTapGestureAction();
  void removeBigImage();
  void goodsFinished();
  void goodsFailed(const nlohmann::json& userInfo);
  std::size_t goodsCount() const;
  static void recordSearch(const std::string& text);
  // The type of the category the column shows as chosen, if any.
  std::optional<std::string> chosenCategoryType() const;
  void leaveSearchKeepingTheWord();

  bool isHaveAdvice_ = false;
  std::shared_ptr<FruitListTopView> topView_;
  std::shared_ptr<FruitListSearthTopView> searchTopView_;
  std::shared_ptr<ShoppingCartView> shoppingCartView_;
  std::shared_ptr<TLTableView> fruiteLisaTabelView_;
  std::shared_ptr<UITableView> searchListTabelView_;
  std::shared_ptr<LeftNavTable> categoryTable_;
  std::shared_ptr<UIView> rollTextBac_;
  std::shared_ptr<RollLabel> lab_rollText_;
  std::shared_ptr<UIImageView> cartImageView_;
  std::shared_ptr<UILabel> shoppingCartLabel_;
  std::shared_ptr<UIImageView> limitImg_;
  std::shared_ptr<UIView> bigView_;
  std::shared_ptr<FruitListDAO> fruitListDao_;
  std::shared_ptr<OrderTypeDAO> orderTypeDao_;
  std::shared_ptr<GetAdviceListDAO> getAdviceDao_;
  std::vector<std::shared_ptr<NSTimer>> limitTimers_;
};
