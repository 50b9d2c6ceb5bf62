/*
 * Reads coupons from the server's pages and keeps them in two lists. getMineTicketsDAO() asks for
 * the current page; didFinishRequest() hands the reply to the shared page reading, with callbacks
 * that clear the list, tell whether it is empty and take the rows. Each row becomes a model that
 * formats its amount at once and its dates on demand.
 */
#include "payments/MineTickets.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/TLMoneyText.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSDateFormatter.h"

namespace {

// 500 fen give "5.0" with one decimal and "5.00" with two. A missing amount and one that cannot be
// converted both give the unreadable text.
std::string yuanText(const std::optional<platform::Decimal>& fen, int decimals) {
  const auto yuan = fen ? talvenor::yuanFromFen(*fen, decimals) : std::nullopt;
  return yuan ? yuan->toString() : std::string(talvenor::kUnreadableMoneyText);
}

// The first `count` coupons, larger amounts first; equal amounts keep their order.
void sortByAmount(MineTicketsDAO::Coupons& coupons, std::size_t count) {
  // The comparison must stay strict: with >= equal amounts would each come before the other, which
  // std::stable_sort does not allow.
  std::stable_sort(coupons.begin(), coupons.begin() + static_cast<std::ptrdiff_t>(count),
                   [](const auto& a, const auto& b) { return a->fen() > b->fen(); });
}

}  // namespace

std::optional<std::string> MineTicketModel::getTimerWithString(const std::string& text) {
  static NSDateFormatter reader("yyyy-MM-dd HH:mm:ss.s");
  static NSDateFormatter writer("yyyy-MM-dd");
  const auto date = reader.dateFromString(text);
  if (!date) return std::nullopt;
  return writer.stringFromDate(*date);
}

void MineTicketModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  ticketID_ = descriptionForKey(dic, "id");
  ticketType_ = descriptionForKey(dic, "type");
  ticketName_ = descriptionForKey(dic, "name");
  const auto fen = talvenor::readFen(platform::json::objectForKey(dic, "money"));
  // An unreadable amount shows as "--" but is ordered as 0, behind every positive amount.
  fen_ = fen.value_or(platform::Decimal());
  ticketMoney_ = yuanText(fen, 1);
  couponMoney_ = yuanText(fen, 2);
  startText_ = descriptionForKey(dic, "useStartTime");
  endText_ = descriptionForKey(dic, "useEndTime");
  // Drops the dates read from earlier texts, so a model filled again does not answer with old
  // ones.
  datesRead_ = false;
  ticketStatus_ = descriptionForKey(dic, "status");
  ticketDesc_ = descriptionForKey(dic, "desc");
  ticketShowType_ = descriptionForKey(dic, "showType");
}

void MineTicketModel::readDates() const {
  if (datesRead_) return;
  // Set before the reading, so a text that gives no date is not tried again at each call.
  datesRead_ = true;
  startTime_ = startText_ ? getTimerWithString(*startText_) : std::nullopt;
  endTime_ = endText_ ? getTimerWithString(*endText_) : std::nullopt;
}

MineTicketsDAO::MineTicketsDAO() = default;

void MineTicketsDAO::getMineTicketsDAO() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetTicketListFunctionId);
  setup->setParams({{"flag", "allList"}, {"pageNum", currentPage()}, {"pageSize", pageSize()}});
  setup->waitDailog(showWaitDialog(), canCancel());
  setup->setShouldCache(true);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&MineTicketsDAO::didFinishRequest), [] {});
}

void MineTicketsDAO::fetchMoreCoupons() {
  fetchMoreOrDecline();
}

void MineTicketsDAO::didFinishRequest(const nlohmann::json& reply,
                                      const std::optional<NSError>& error) {
  readPage(reply, error,
           {.listKey = "ticketItems",
            .laterRefusal = PageReading::LaterRefusal::Declined,
            .emptyRows = [this] { dataArr_.clear(); },
            .holdsNothing = [this] { return dataArr_.empty(); }},
           [this](const nlohmann::json& items) {
             // Equal amounts always keep their arrival order, so sorting once
             // up to the last unused coupon that joined gives what a sort at
             // each join would; used coupons after it stay behind, unsorted.
             std::optional<std::size_t> sortDeleted, sortShown;
             for (const auto& item : items) {
               auto coupon = MineTicketModel::modelWithDic(item);
               if (coupon->isUnused()) {
                 deleteArr_.push_back(coupon);
                 sortDeleted = deleteArr_.size();
               }
               // Independent of the test above: an unused coupon of show type "1" joins both
               // lists, which then share one model.
               if (coupon->ticketShowType() == "1") {
                 dataArr_.push_back(coupon);
                 if (coupon->isUnused()) sortShown = dataArr_.size();
               }
             }
             if (sortDeleted) sortByAmount(deleteArr_, *sortDeleted);
             // The count covers the whole list, earlier pages included. Unused 300, unused 500,
             // then used 900 joining an empty list give a count of 2 and the order 500, 300, 900.
             if (sortShown) sortByAmount(dataArr_, *sortShown);
           });
}
