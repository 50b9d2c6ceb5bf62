// FoundDAO: the discovery page's groups in dataArr(). The page fills the
// nine built-in groups itself; the server's list ("getDiscoveryList") is
// built here but nothing sends it.
//
// A reply after a reload replaces the held groups. Only a non-empty "items"
// array holds groups (an element that is no dictionary is skipped);
// hasMore() is true exactly when "count" is 10. Reports: finish with no
// information; fail with {"NetError": true} for a transport error,
// {"NoData": true, "IsEmpty": …} for a reply without groups, no information
// for a refusal (a refused further page is not reported).
//
// Ownership: shared (std::make_shared), owned by the discovery page, its
// delegate (held weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"

inline constexpr const char* kGetDiscoveryListFunctionId = "getDiscoveryList";

class FoundDAO : public TLPagedDAO {
 public:
  FoundDAO();

  void fetchData() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
};
