// The wallet bills' data: WalletRechargeModel, one bill of "getWalletHis"
// (its amount in fen, a consumption negative), and WalletBillDAO, which
// pages the recharge bills (requestType 0, sent as "type" 2) or the
// consumption bills (1, "type" 3) of the remembered user, ten rows to a
// full page, into one list per kind.
//
// A reply, in order: a reload empties that kind's list; a transport error
// reports {"NetError": true}; a refusal of the first page reports with no
// information, of a later page steps the page back and reports nothing but
// the end of the load ({"Declined": true}), so the screen's list never stays
// loading; a page without rows reports {"NoData": true, "IsEmpty": true};
// rows are appended and reported. A load-more the DAO declines (no further
// page, a load under way) reports {"Declined": true} at once.
//
// Ownership: shared (make_shared), owned by the bills screen, its delegate
// (held weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLModel.h"
#include "net/TLPagedDAO.h"

inline constexpr const char* kGetWalletHisFunctionId = "getWalletHis";

class WalletRechargeModel : public TLModelOf<WalletRechargeModel> {
 public:
  void setDataWithDic(const nlohmann::json& dic) override;

  const std::optional<std::string>& type() const { return type_; }
  const std::optional<std::string>& order_id() const { return order_id_; }
  const std::optional<std::string>& time() const { return time_; }
  const std::optional<std::string>& amount() const { return amount_; }
  const std::optional<std::string>& type_name() const { return type_name_; }

  // The amount's size in yuan with two decimals, read exactly, no sign:
  // -1250 gives "12.50"; an amount that is no money gives "--".
  std::string absoluteYuanText() const;

 private:
  std::optional<std::string> type_, order_id_, time_, amount_, type_name_;
};

class WalletBillDAO : public TLPagedDAO {
 public:
  using Bills = std::vector<std::shared_ptr<WalletRechargeModel>>;
  static constexpr const char* kLocation = "mine_purseBill$value$";

  WalletBillDAO();

  void fetchData() override;
  // The next page when the last was full and none is loading; else the
  // delegate hears {"Declined": true}.
  void fetchMoreBills();

  int requestType() const { return requestType_; }
  void setRequestType(int type) { requestType_ = type; }
  Bills& rechargeArr() { return rechargeArr_; }
  Bills& consumeArr() { return consumeArr_; }
  Bills& listOf(int type) { return type == 0 ? rechargeArr_ : consumeArr_; }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  int requestType_ = 0;
  Bills rechargeArr_, consumeArr_;
};
