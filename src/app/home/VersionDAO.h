// VersionDAO: the update manager's question for a newer client
// ("getNewClientVersion" with no parameters, so the call carries the client
// fields and no "body"). Reports: finish with the whole reply; fail with
// {"NetError": true} for a transport error, no information for a refusal.
//
// Ownership: shared (std::make_shared), owned by UpdateManager, its delegate
// (held weakly). It owns its request manager and cancels it when it goes
// away. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetNewClientVersionFunctionId = "getNewClientVersion";

class VersionDAO : public TLBaseDAO {
 public:
  VersionDAO();
  ~VersionDAO() override;

  void checkVersion();

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
