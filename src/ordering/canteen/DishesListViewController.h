// DishesListViewController: the canteen ("校园食堂"), pushed by the home
// grid's entry and the push key "getDishes". Top to bottom: the top bar
// (back, an empty search box, "类别" and "排序"), the dishes by sales twenty
// at a time, and the cart bar with the cart icon and its count badge; the
// bar shows the cart's exact total and opens the cart in canteen mode.
//
// A plain screen: it has no base-screen bar and hides the tab bar on each
// appearance and shows it on each disappearance itself. Loading the view
// asks the canteen's categories, whose reply nothing uses. The first
// appearance pulls the list down, which asks page 1; later appearances
// redraw from memory with the quantities the cart holds then.
//
// Plus and minus go through the cart store (dishes have no cap). The list
// copies the request's more-pages flag after every page, so it stops asking
// after the last one; the prompt shows only while no dish is loaded. Back
// empties the cart's lines (the coupon stays) and pops: the only place this
// screen empties the cart.
//
// "类别" and "排序" change nothing: the canteen offers no choice of
// category or order, so they open no lists.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its views and request objects, which refer to it weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "ordering/canteen/CustomDishesListCell.h"
#include "ordering/canteen/DishesListTopView.h"
#include "platform/ui/UIViewController.h"
#include "ui/TLTableView.h"

class DishesListDAO;
class DishesOrderTypeDAO;
class ShoppingCartView;
class UIImageView;
class UILabel;

class DishesListViewController : public UIViewController,
                                 public DishesListTopViewDelegate,
                                 public UITableViewDataSource,
                                 public TLTableViewDelegate,
                                 public CustomDishesListCellDelegate,
                                 public DAODelegate {
 public:
  static constexpr const char* kPlaceholderImage = "default_Pravel";
  static constexpr const char* kGoodsType = "1";
  static constexpr const char* kOrderBySales = "saleQuantity";
  static constexpr const char* kDescending = "desc";

  DishesListViewController();
  ~DishesListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadData();
  void loadOrderTypeDao();
  void refreshCartCommodityCount();
  void shoppingCartViewTapGestureAction();
  void removeBigImage();
  // Would close the category and sort lists; the canteen has none.
  void hiddenScrtordView() {}

  // --- the top bar ---
  void goBackByNavigation() override;
  void clickCategoryButtonDelegateAaction() override {}
  void clickSortButtonDelegateAaction() override {}

  // --- the list ---
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;

  // --- the rows ---
  void addCartDelegateActionForCommodity(const std::shared_ptr<DishesCommodityModel>& dish,
                                         UIButton& sender, UILabel& numberLabel,
                                         UIButton& deleteButton) override;
  void delectCartDelegateActionForCommodity(const std::shared_ptr<DishesCommodityModel>& dish,
                                            UIButton& sender, UILabel& numberLabel) override;
  void tapImageViewDelegateAction(UIImageView& picture) override;

  // --- the requests ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<DishesListTopView>& topView() const { return topView_; }
  const std::shared_ptr<TLTableView>& disheseLisaTabelView() const { return disheseLisaTabelView_; }
  const std::shared_ptr<ShoppingCartView>& shoppingCartView() const { return shoppingCartView_; }
  const std::shared_ptr<UIImageView>& cartImageView() const { return cartImageView_; }
  const std::shared_ptr<UILabel>& shoppingCartLabel() const { return shoppingCartLabel_; }
  const std::shared_ptr<UIView>& bigView() const { return bigView_; }
  const std::shared_ptr<DishesListDAO>& dishesListDao() const { return dishesListDao_; }
  const std::shared_ptr<DishesOrderTypeDAO>& orderTypeDao() const { return orderTypeDao_; }

 private:
  std::size_t dishCount() const;
  void dishesReported(const std::optional<nlohmann::json>& failure);

  std::shared_ptr<DishesListTopView> topView_;
  std::shared_ptr<TLTableView> disheseLisaTabelView_;
  std::shared_ptr<ShoppingCartView> shoppingCartView_;
  std::shared_ptr<UIImageView> cartImageView_;
  std::shared_ptr<UILabel> shoppingCartLabel_;
  std::shared_ptr<UIView> bigView_;
  std::shared_ptr<DishesListDAO> dishesListDao_;
  std::shared_ptr<DishesOrderTypeDAO> orderTypeDao_;
};
