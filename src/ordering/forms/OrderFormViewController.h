// The order forms the cart pushes at checkout: CommodityOrderDetailsViewController
// for a cart of goods ("订单详情") and DishOrderDetailsViewController for a
// cart of canteen dishes ("商品订单详情"). Both read the one cart store
// themselves; the opener makes them with make_shared and sets nothing.
//
// A form shows the delivery header prefilled from the profile, the cart's
// lines and the total, computed once when it loads (the cart does not change
// under a form). The building comes from a sheet of the school's buildings,
// asked for anew at every opening; the first building of a reply is preset
// only while the sheet is shown, so a late reply never undoes the user's
// choice. "提交订单" runs the checks in a fixed order (lengths in UTF-16
// units, spaces count), then refuses a total that is unreadable or not
// above zero ("订单金额有误，请稍后再试"), asks first from 23:00 on, and sends
// the order; while it is in flight further taps and a late "提交" are ignored, so one tap is
// one order. A reply with the order pushes the payment page (made by name,
// tagged "商品订单", whose back goes to the shop list) and then empties the
// cart's lines, the coupon staying; any other outcome shows the server's
// "errorMsg" or "订单提交失败" and keeps everything, ready to send again.
//
// The goods form also carries the chosen coupon (its row, the reduced total
// beside the struck-through full one, the ticket fields of the order) and
// caps the header's fields as the user edits them (32, 11, 32, 100 UTF-16
// units; never inside a Chinese composition; never splitting a character).
// The amount and the money are always the total before any coupon.
//
// Ownership: shared, owned by the navigation stack; it owns its views, its
// picker sheet and its two requests, which refer to it weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "ordering/forms/CommodityOrderHeaderView.h"
#include "platform/foundation/Decimal.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITableView.h"
#include "ui/TLPickerInfoView.h"

class NSNotification;
class OrderSubmitDAO;
class SchoolInfoDAO;
class UIButton;
class UILabel;

class OrderFormViewController : public TLSubViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public DAODelegate,
                                public CommodityOrderHeaderViewDelegate,
                                public TLPickernfoViewSource,
                                public TLPickerInfoViewDelegate,
                                public UIAlertViewDelegate {
 public:
  static constexpr const char* kSubmitTitle = "提交订单";
  static constexpr const char* kSubmitId = "orderForm.submit";
  static constexpr const char* kNoSchoolText = "请选择学校";
  static constexpr const char* kUnnamedBuildingTitle = "宿舍楼";
  static constexpr const char* kChosenColor = "#252525";
  static constexpr const char* kUnnamedColor = "#bbbbbb";
  static constexpr const char* kLateHourText = "现在提交订单有可能明天送达";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kConfirmTitle = "提交";
  static constexpr int kLateHourAlertTag = 23;
  static constexpr int kLateHour = 23;
  static constexpr const char* kSubmitFailedText = "订单提交失败";
  static constexpr const char* kFreeShipping = "免运费";

  ~OrderFormViewController() override;

  void viewDidLoad() override;

  void submitOrderAction2();
  void showDormitoryPickerView();
  void hideKeyBoard();
  // The hour of day now, 0 to 23, on the device's calendar.
  static int returnNewsTime();

  const std::shared_ptr<UITableView>& listTabelView() const { return listTabelView_; }
  const std::shared_ptr<CommodityOrderHeaderView>& hearView() const { return hearView_; }
  const std::shared_ptr<UIView>& footView() const { return footView_; }
  const std::shared_ptr<UILabel>& summationLabel() const { return summationLabel_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitButton_; }
  const std::shared_ptr<TLPickerInfoView>& dormitoryPickerView() const {
    return dormitoryPickerView_;
  }
  const std::shared_ptr<SchoolInfoDAO>& schoolInfoDAO() const { return schoolInfoDAO_; }
  // The order total in fen, as computed at load; none when it cannot be held.
  const std::optional<platform::Decimal>& sumPrice() const { return sumPrice_; }
  // Whether an order is in flight.
  bool isSubmitting() const { return submitting_; }

  // The table
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForHeaderInSection(UITableView&, int section) override;
  std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int section) override;
  void scrollViewDidScroll(UIScrollView&) override;
  // The header
  void dormitoryButtonDelegateAction(UIButton& button) override;
  // The building sheet
  std::optional<int> numberOfComponentsInPickerView(TLPickerInfoView& sheet) override;
  std::optional<int> numberOfRowsInComponent(TLPickerInfoView& sheet, int component) override;
  std::optional<std::string> titleForRow(TLPickerInfoView& sheet, int row, int component) override;
  void didSelectRow(TLPickerInfoView& sheet, int row, int component) override;
  void pickerViewWillDisapper(TLPickerInfoView& sheet) override;
  void pickerViewDidSelectedFinish(TLPickerInfoView& sheet) override;
  // The late-hour question
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;
  // The requests
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 protected:
  OrderFormViewController() = default;

  virtual const char* formTitle() const = 0;
  // The bottom bar, with summationLabel_ and submitButton_ set; `tableFrame`
  // is the list's frame.
  virtual std::shared_ptr<UIView> makeFootView(const CGRect& tableFrame) = 0;
  virtual CGFloat sectionHeaderHeight() const = 0;
  virtual std::shared_ptr<UIView> makeSectionHeader() const = 0;
  // The total's text from sumPrice_.
  virtual void showTotal() = 0;
  virtual std::shared_ptr<OrderSubmitDAO> makeOrderDAO() const = 0;
  // Fields beyond the delivery details, the amount and the lines.
  virtual void fillOrderExtras(OrderSubmitDAO&) const {}
  virtual void sendOrder(OrderSubmitDAO&) const = 0;
  virtual const char* tradeType() const = 0;
  // The location tag of the building request; none.
  virtual std::optional<std::string> schoolInfoTag() const { return std::nullopt; }

  // The total of the cart's lines in yuan text ("--" when it has none).
  std::string sumPriceText() const;
  // The submit button: `frame` in the bar, with the action and its id.
  std::shared_ptr<UIButton> makeSubmitButton(const CGRect& frame);

  std::shared_ptr<UILabel> summationLabel_;
  std::shared_ptr<UIButton> submitButton_;

 private:
  void buildTable();
  void loadData();
  void updatasummationLabelAndSumPrice();
  // The first failed check's message; none when everything passes.
  std::optional<std::string> firstRefusal() const;
  void send();
  void applyBuilding(int row, bool onlyNamed);
  void showBuilding(const std::string& name);
  void orderSucceeded(const nlohmann::json& reply);

  std::shared_ptr<UITableView> listTabelView_;
  std::shared_ptr<CommodityOrderHeaderView> hearView_;
  std::shared_ptr<UIView> footView_;
  std::shared_ptr<TLPickerInfoView> dormitoryPickerView_;
  std::shared_ptr<SchoolInfoDAO> schoolInfoDAO_;
  std::shared_ptr<OrderSubmitDAO> orderDAO_;
  std::optional<platform::Decimal> sumPrice_;
  bool sheetShown_ = false;
  bool submitting_ = false;
};

class CommodityOrderDetailsViewController : public OrderFormViewController {
 public:
  static constexpr const char* kTitle = "订单详情";
  static constexpr const char* kTradeType = "1";
  static constexpr const char* kSchoolInfoTag = "market_schoolInfo$value$";
  static constexpr const char* kOverLimitText = "您的输入已经超过字符限制";
  static constexpr std::size_t kReceiverCap = 32;
  static constexpr std::size_t kPhoneCap = 11;
  static constexpr std::size_t kRoomCap = 32;
  static constexpr std::size_t kRemarkCap = 100;
  static constexpr const char* kCouponTitle = "优惠劵";

  void viewDidLoad() override;

  // The coupon row; none without a coupon.
  const std::shared_ptr<UIView>& couponView() const { return coupon_vi_; }
  const std::shared_ptr<UILabel>& couponInfo() const { return couponInfo_; }

 protected:
  const char* formTitle() const override { return kTitle; }
  std::shared_ptr<UIView> makeFootView(const CGRect& tableFrame) override;
  CGFloat sectionHeaderHeight() const override { return 58; }
  std::shared_ptr<UIView> makeSectionHeader() const override;
  void showTotal() override;
  std::shared_ptr<OrderSubmitDAO> makeOrderDAO() const override;
  void fillOrderExtras(OrderSubmitDAO& dao) const override;
  void sendOrder(OrderSubmitDAO& dao) const override;
  const char* tradeType() const override { return kTradeType; }
  std::optional<std::string> schoolInfoTag() const override { return kSchoolInfoTag; }

 private:
  void addCouponRow();
  void initNotify();
  void textFieldDidChangeCommodity(const NSNotification& note);

  std::shared_ptr<UIView> coupon_vi_;
  std::shared_ptr<UILabel> couponInfo_;
};

class DishOrderDetailsViewController : public OrderFormViewController {
 public:
  static constexpr const char* kTitle = "商品订单详情";
  static constexpr const char* kTradeType = "3";
  static constexpr const char* kListHeading = "商品订单列表";

  const std::shared_ptr<UILabel>& freightLabel() const { return freightLabel_; }

 protected:
  const char* formTitle() const override { return kTitle; }
  std::shared_ptr<UIView> makeFootView(const CGRect& tableFrame) override;
  CGFloat sectionHeaderHeight() const override { return 50; }
  std::shared_ptr<UIView> makeSectionHeader() const override;
  void showTotal() override;
  std::shared_ptr<OrderSubmitDAO> makeOrderDAO() const override;
  void sendOrder(OrderSubmitDAO& dao) const override;
  const char* tradeType() const override { return kTradeType; }

 private:
  std::shared_ptr<UILabel> freightLabel_;
};
