// The recharge bills' data: BillModel, one bath-card recharge bill of
// "getRechargeList" ("id" and "studentNo" as text, "amout", "time" and
// "desc" as sent), and BillDAO, which pages the bills ("type" the
// requestType(), 2 for the bath card, ten to a page, cached) into
// rechargeArr(). A reload's reply empties the list of its type: 1 the item
// list, 2 rechargeArr(), 3 comsumeArr(); rows always go to rechargeArr(),
// so comsumeArr() is never filled.
//
// A reply, in order: a reload's reply empties the rows first; a transport
// error reports {"NetError": true}; a refusal of the first page reports
// with no information, of a later page steps the page back and reports
// {"Declined": true}; a page without rows reports {"NoData": true,
// "IsEmpty": true}; rows are appended and reported. "count" alone decides
// hasMore(): a further page exactly when it equals the page size. A
// fetchMoreBills() the DAO declines (no further page, a load under way)
// reports {"Declined": true} at once, so the list never stays loading.
//
// Ownership: shared (make_shared), owned by the bills screen, its delegate
// (held weakly); going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"
#include "net/TLPagedDAO.h"

inline constexpr const char* kGetRechargeListFunctionId = "getRechargeList";

class BillModel : public TLModelOf<BillModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& billId() const { return billId_; }        // "id"
  const Text& desc() const { return desc_; }            // "desc"
  const Text& amout() const { return amout_; }          // "amout"
  const Text& time() const { return time_; }            // "time"
  const Text& stuentNum() const { return stuentNum_; }  // "studentNo"

 private:
  Text billId_, desc_, amout_, time_, stuentNum_;
};

class BillDAO : public TLPagedDAO {
 public:
  using Bills = std::vector<std::shared_ptr<BillModel>>;
  static constexpr const char* kLocation = "bath_rechargeList$value$";
  static constexpr int kRechargeType = 2;

  BillDAO();

  void fetchData() override;
  // The next page when "count" promised one and none is loading; else the
  // delegate hears {"Declined": true}.
  void fetchMoreBills();

  std::int64_t requestType() const { return requestType_; }
  void setRequestType(std::int64_t type) { requestType_ = type; }
  Bills& rechargeArr() { return rechargeArr_; }
  Bills& comsumeArr() { return comsumeArr_; }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
  void emptyListOfType();

  std::int64_t requestType_ = kRechargeType;
  Bills rechargeArr_;
  Bills comsumeArr_;
};
