// FaultPairTypeDAO: the repair types ("getRepairTypeList") into dataArr()
// (PairTypeModel, server order), with an activity indicator at the centre
// of the delegate's view while the call runs. Every reply that arrives
// empties the list first; a refusal reports with no information, a reply
// without types {"NoData": true, "IsEmpty": …}, a transport error
// {"NetError": true}.
//
// Ownership: shared (std::make_shared), owned by the repair form, its
// delegate (held weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class PairTypeModel;
class TLZNetwork;

inline constexpr const char* kGetRepairTypeListFunctionId = "getRepairTypeList";

class FaultPairTypeDAO : public TLBaseDAO {
 public:
  FaultPairTypeDAO();
  ~FaultPairTypeDAO() override;

  void getFaultpairTypeList();
  void cancel() override;
  std::shared_ptr<PairTypeModel> typeAt(std::size_t index) const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
