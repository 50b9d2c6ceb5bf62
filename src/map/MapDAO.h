// MapDAO: the places of one school ("getSchoolMapList" with {"schoolId":
// the school as a number, "location": "map_list$value$"}), kept in
// dataArr() as TLMapModel records in the reply's order.
//
// reloadData() cancels the request in flight (its reply never comes) and
// marks the next reply to empty the list first, whatever that reply is; the
// list keeps its places until then. Reports: finish with no information
// when "items" has places; fail with {"NetError": true} for a transport
// error, no information for a refusal, {"NoData": true, "IsEmpty": whether
// the list is empty} for a reply without places.
//
// Ownership: shared (std::make_shared), owned by the campus map screen, its
// delegate (held weakly); cancels its request when it goes away. Thread:
// main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLMapModel;
class TLRequestSetup;
class TLZNetwork;

inline constexpr const char* kGetSchoolMapListFunctionId = "getSchoolMapList";

class MapDAO : public TLBaseDAO {
 public:
  static constexpr const char* kLocation = "map_list$value$";

  MapDAO();
  ~MapDAO() override;

  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t v) { schoolId_ = v; }

  void reloadData() override;
  void fetchData() override;
  void cancel() override;

  std::vector<std::shared_ptr<TLMapModel>> places() const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::int64_t schoolId_ = 0;
  std::shared_ptr<TLZNetwork> network_;
  // The call out, whose places are made where its reply is read.
  std::weak_ptr<TLRequestSetup> placesSetup_;
};
