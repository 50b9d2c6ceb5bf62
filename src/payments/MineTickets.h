// The coupons' data: MineTicketModel, one coupon of "getTicketList", and
// MineTicketsDAO, which pages the user's coupons ten at a time into two
// lists: dataArr, the coupons of the coupon list (show type "1", used or
// not), and deleteArr, the unused ones whatever their show type (the
// picker's). A list is re-sorted by amount, larger first (equal amounts in
// reply order), whenever an unused coupon joins it.
//
// A reply, in order: a reload empties dataArr; a transport error steps a
// later page back and reports {"NetError": true}; a refusal of the first
// page reports with no information, of a later page steps back and reports
// {"Declined": true}; a page without coupons reports {"NoData": true,
// "IsEmpty": whether dataArr is empty}; coupons are taken and reported.
// More pages exactly when "count" is 10. A load-more the DAO declines
// reports {"Declined": true} at once, so a list never stays loading.
//
// Ownership: shared (make_shared), owned by its screen, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLModel.h"
#include "net/TLPagedDAO.h"
#include "platform/foundation/Decimal.h"

inline constexpr const char* kGetTicketListFunctionId = "getTicketList";

class MineTicketModel : public TLModelOf<MineTicketModel> {
 public:
  void setDataWithDic(const nlohmann::json& dic) override;

  // "2015-09-01 00:00:00.0" gives "2015-09-01"; another form gives none.
  static std::optional<std::string> getTimerWithString(const std::string& text);

  const std::optional<std::string>& ticketID() const { return ticketID_; }
  const std::optional<std::string>& ticketType() const { return ticketType_; }
  const std::optional<std::string>& ticketName() const { return ticketName_; }
  // Yuan, one decimal ("5.0") and two ("5.00"), read exactly from fen;
  // "--" for an amount that is no money (its fen() then counts 0).
  const std::string& ticketMoney() const { return ticketMoney_; }
  const std::string& couponMoney() const { return couponMoney_; }
  // Read from the reply's texts when first asked: a long list reads only
  // the dates of the coupons shown.
  const std::optional<std::string>& ticketUser_start_time() const {
    readDates();
    return startTime_;
  }
  const std::optional<std::string>& ticketUser_end_time() const {
    readDates();
    return endTime_;
  }
  const std::optional<std::string>& ticketStatus() const { return ticketStatus_; }
  const std::optional<std::string>& ticketDesc() const { return ticketDesc_; }
  const std::optional<std::string>& ticketShowType() const { return ticketShowType_; }
  bool isUnused() const { return ticketStatus_ == "0"; }
  const platform::Decimal& fen() const { return fen_; }

 private:
  void readDates() const;

  std::optional<std::string> ticketID_, ticketType_, ticketName_, ticketStatus_, ticketDesc_,
      ticketShowType_, startText_, endText_;
  mutable std::optional<std::string> startTime_, endTime_;
  mutable bool datesRead_ = false;
  std::string ticketMoney_ = "0.0", couponMoney_ = "0.00";
  // Fen, exactly, for ordering.
  platform::Decimal fen_;
};

class MineTicketsDAO : public TLPagedDAO {
 public:
  using Coupons = std::vector<std::shared_ptr<MineTicketModel>>;

  MineTicketsDAO();

  void getMineTicketsDAO();
  void fetchData() override { getMineTicketsDAO(); }
  void fetchMoreCoupons();

  const Coupons& coupons() const { return dataArr_; }
  const Coupons& deleteArr() const { return deleteArr_; }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Coupons dataArr_, deleteArr_;
};
