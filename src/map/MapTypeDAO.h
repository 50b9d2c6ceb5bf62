// MapTypeDAO: the place types ("getMapTypeList" with {"location":
// "map_typeList$value$"}), kept in dataArr() as MapTypeModel records in the
// reply's order.
//
// A failed exchange or a refusal keeps the types; every good reply empties
// them first, so one without "mapTypeItems" reports {"NoData": true,
// "IsEmpty": true}. Reports otherwise as MapDAO.
//
// Ownership: shared (std::make_shared), owned by the campus map screen, its
// delegate (held weakly); cancels its request when it goes away. Thread:
// main.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class MapTypeModel;
class TLZNetwork;

inline constexpr const char* kGetMapTypeListFunctionId = "getMapTypeList";

class MapTypeDAO : public TLBaseDAO {
 public:
  static constexpr const char* kLocation = "map_typeList$value$";

  MapTypeDAO();
  ~MapTypeDAO() override;

  void getMapTypeList();
  void cancel() override;

  std::vector<std::shared_ptr<MapTypeModel>> types() const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
