// LaunchDAO: asks the server for the launch picture ("getFirstImageUrl"
// with no parameters, so the call carries the client fields and no
// "body"). Reports: finish with the reply's "result" dictionary when both
// "code" and its "resultCode" are "0"; fail with {"NetError": true} for a
// transport error and with no information otherwise. A JSON null counts
// as absent.
//
// Ownership: shared (std::make_shared), owned by the launch manager, its
// delegate (held weakly). It owns its request manager and cancels it when
// it goes away. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

class LaunchDAO : public TLBaseDAO {
 public:
  static constexpr const char* kFunctionId = "getFirstImageUrl";

  LaunchDAO();
  ~LaunchDAO() override;

  void launchData();

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
