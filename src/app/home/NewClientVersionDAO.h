// NewClientVersionDAO: the home page's question for a newer client
// ("getNewClientVersion" with build "16"). A good reply sets versionNum(),
// which is the reply's "upgradedRule" (0 none, 1 a required update, 2 an
// update that can be declined; 0 when absent) and not a version text, and
// description() ("descrip"), then reports finish with no information.
// Fail: {"NetError": true} for a transport error, no information for a
// refusal.
//
// Ownership: shared (std::make_shared), owned by the home page, its delegate
// (held weakly). It owns its request manager and cancels it when it goes
// away. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kNewClientVersionBuildId = "16";
inline constexpr const char* kNewClientVersionLocation = "update_clientVersion$value$";

class NewClientVersionDAO : public TLBaseDAO {
 public:
  NewClientVersionDAO();
  ~NewClientVersionDAO() override;

  void getNewClientList();

  long long versionNum() const { return versionNum_; }
  const std::optional<std::string>& description() const { return description_; }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
  long long versionNum_ = 0;
  std::optional<std::string> description_;
};
