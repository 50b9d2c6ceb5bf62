// SetPayPwdDAO: an older form of "setPayPwd" ({"payPwd": the hash, no user
// name}) that nothing makes; the payment pages use SetPasswordDao. It goes
// through a bare TLNetwork, which adds no server address, so the request is
// never sent and never answered: the loading flag stays set.
//
// Reports, were a reply to come: a transport failure fails with
// {"NetError": true}; "code" "0" with "errorCode" 0 finishes with the
// reply; "code" "0" with another "errorCode" fails with {"errorMsg": the
// reply's, or "错误错误" for 100}; any other "code" reports nothing.
//
// Ownership: shared, its delegate held weakly; going away cancels its
// call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLNetwork;

class SetPayPwdDAO : public TLBaseDAO {
 public:
  static constexpr const char* kErrorCode100Text = "错误错误";

  SetPayPwdDAO();
  ~SetPayPwdDAO() override;

  const std::optional<std::string>& payPwd() const { return payPwd_; }
  void setPayPwd(std::optional<std::string> hash) { payPwd_ = std::move(hash); }

  void fetchData();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> payPwd_;
  std::shared_ptr<TLNetwork> network_;
};
