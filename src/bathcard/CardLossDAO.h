// CardLossDAO: the user's bath-card loss reports, ten to a page
// ("getCardLossList", cached per page), each a FaultPairModel, in
// dataArr(). After every page the whole list, all pages together, is
// sorted by its "time1" text, newest first.
//
// A reply, in order: a reload's reply empties the rows first, whatever it
// holds; a transport error reports {"NetError": true}; a refusal of the
// first page reports with no information, of a later page steps the page
// back and reports {"Declined": true}; records are appended, sorted and
// reported; a page without records reports {"NoData": true, "IsEmpty":
// whether no record is held}. "count" alone decides hasMore(): a further
// page exactly when it equals the page size. A fetchMoreLosses() the DAO
// declines (no further page, a load under way) reports {"Declined": true}
// at once, so the list never stays loading.
//
// Ownership: shared (make_shared), owned by the card-loss list, its
// delegate (held weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"

class FaultPairModel;

inline constexpr const char* kGetCardLossListFunctionId = "getCardLossList";

class CardLossDAO : public TLPagedDAO {
 public:
  static constexpr const char* kLocation = "bath_cardLossList$value$";

  CardLossDAO();

  void fetchData() override;
  // The next page when "count" promised one and none is loading; else the
  // delegate hears {"Declined": true}.
  void fetchMoreLosses();

  std::shared_ptr<FaultPairModel> recordAt(std::size_t index) const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
};
