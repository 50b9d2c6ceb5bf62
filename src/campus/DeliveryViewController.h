// DeliveryViewController: "快递", parcel tracking: a courier picked from a
// sheet, a tracking number typed, and the parcel's steps as a timeline,
// newest first. Opened by the home grid's "快递" (after a login).
//
// The courier sheet has no top bar: it opens showing the rows it already
// has, the couriers are asked again each time, and when they arrive the
// first is chosen at once; settling on a row and closing choose too (a row
// past the list chooses nothing). "查询" checks in order: no courier gives
// "请选择快递公司", an empty number "请输入您的快递单号" (blanks pass and go
// out unchanged). A transport failure shows prompt 1; a refusal and a
// parcel without steps both show prompt 2, whose retry repeats the query.
// The list cannot be pulled.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its form, list, sheet and request objects; they refer to it weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "campus/DeliveryHeadView.h"
#include "net/TLBaseDAO.h"
#include "ui/TLPickerInfoView.h"
#include "ui/TLTableView.h"

class DeliveryDAO;
class DeliveryInfoDAO;

class DeliveryViewController : public TLSubViewController,
                               public DAODelegate,
                               public DeliveryHeadViewDelegate,
                               public TLPickernfoViewSource,
                               public TLPickerInfoViewDelegate,
                               public UITableViewDataSource,
                               public TLTableViewDelegate {
 public:
  static constexpr const char* kTitle = "快递";
  static constexpr const char* kNoCompanyText = "请选择快递公司";
  static constexpr const char* kNoNumberText = "请输入您的快递单号";

  DeliveryViewController();
  ~DeliveryViewController() override;

  void viewDidLoad() override;

  void getDeliveryList();
  void queryData();
  void hideKeyBoard();

  const std::shared_ptr<DeliveryHeadView>& deliveryHeadView() const { return deliveryHeadView_; }
  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<TLPickerInfoView>& companyPickerView() const { return companyPickerView_; }
  const std::shared_ptr<DeliveryDAO>& deliveryDAO() const { return deliveryDAO_; }
  const std::shared_ptr<DeliveryInfoDAO>& deliveryInfoDAO() const { return deliveryInfoDAO_; }

  // --- the form ---
  void didCompanyTapped() override;
  void didQueryBtnTapped() override;

  // --- the courier sheet ---
  std::optional<int> numberOfComponentsInPickerView(TLPickerInfoView&) override { return 1; }
  std::optional<int> numberOfRowsInComponent(TLPickerInfoView&, int component) override;
  std::optional<std::string> titleForRow(TLPickerInfoView&, int row, int component) override;
  void didSelectRow(TLPickerInfoView&, int row, int component) override;
  void pickerViewWillDisapper(TLPickerInfoView& sheet) override;
  void pickerViewDidSelectedFinish(TLPickerInfoView& sheet) override;

  // --- the timeline ---
  int numberOfSectionsInTableView(UITableView&) override;
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override;
  // One parcel has no further pages: the list never waits for one.
  bool tableViewFetchMoreData(TLTableView&) override { return false; }

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void chooseCompany(int row);
  std::size_t stepCount() const;

  std::shared_ptr<DeliveryDAO> deliveryDAO_;
  std::shared_ptr<DeliveryInfoDAO> deliveryInfoDAO_;
  std::shared_ptr<DeliveryHeadView> deliveryHeadView_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<TLPickerInfoView> companyPickerView_;
};
