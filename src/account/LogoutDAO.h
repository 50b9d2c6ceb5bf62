// LogoutDAO: the "logout" call of UserManager, under the cancellable wait
// dialog. It has no parameters, so it sends no "body" field: only the client
// fields. The session cookie is taken when the call starts, so the call
// carries the session it ends even when the cookies are cleared at once.
//
// Ownership: shared, owned by UserManager, which is its delegate (held
// weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kLogoutFunctionId = "logout";

class LogoutDAO : public TLBaseDAO {
 public:
  LogoutDAO();
  ~LogoutDAO() override;

  void logout();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
