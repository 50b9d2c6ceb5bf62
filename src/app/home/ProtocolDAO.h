// ProtocolDAO: asks the user agreement ("getUserAgreement"), not cached.
// Reports: finish with the whole reply (its "content" is the agreement's
// HTML); fail with {"NetError": true} for a transport error, or with no
// information for a refusal.
//
// Ownership: shared (std::make_shared), owned by the agreement screen, its
// delegate (held weakly). It owns its request manager and cancels it when
// it goes away. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetUserAgreementFunctionId = "getUserAgreement";
inline constexpr const char* kUserAgreementLocation = "register_agree$value$";

class ProtocolDAO : public TLBaseDAO {
 public:
  ProtocolDAO();
  ~ProtocolDAO() override;

  void getUserAgreement();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
