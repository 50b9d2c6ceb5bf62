// FaultPairDAO: the logged-in user's repair requests, ten a page
// ("getRepairList"), into dataArr() (FaultPairModel, server order).
//
// - A reload keeps the records until its reply, which empties the list
//   first whatever the outcome, failures included.
// - A transport error steps a further page back and reports
//   {"NetError": true}; a refusal of a further page steps back and tells
//   nobody (the list then asks for no more until the user pulls it down);
//   a refused first page reports with no information.
// - hasMore() is true exactly when "count" (this page's records) is 10; a
//   page without records steps back and reports {"NoData": true,
//   "IsEmpty": whether no record is held}.
//
// Ownership: shared (std::make_shared), owned by the repair list, its
// delegate (held weakly); cancels its request manager when it goes away.
// Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"

class FaultPairModel;

inline constexpr const char* kGetRepairListFunctionId = "getRepairList";

class FaultPairDAO : public TLPagedDAO {
 public:
  FaultPairDAO();

  void fetchData() override;

  std::shared_ptr<FaultPairModel> recordAt(std::size_t index) const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
};
