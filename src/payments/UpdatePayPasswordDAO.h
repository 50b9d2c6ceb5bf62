// UpdatePayPasswordDAO: "updatePayPassword", a new payment password for the
// old one. The three passwords are hashed (upper-case hexadecimal MD5) as
// they are given and the plain digits wiped; only the hashes are kept and
// sent, with "location" "changePWD_payPWD$value$".
//
// Reports: "code" "0" with a non-empty "errorMsg" (a wrong old password
// among others; null counts as absent) fails with the reply; "code" "0"
// otherwise finishes with the reply; another "code" fails with the reply; a
// transport failure fails with {"NetError": true}. With a password missing
// nothing is sent and it fails at once without user info.
//
// Ownership: shared, owned by the change-password screen, its delegate
// (held weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kUpdatePayPasswordFunctionId = "updatePayPassword";
inline constexpr const char* kUpdatePayPasswordLocation = "changePWD_payPWD$value$";

class UpdatePayPasswordDAO : public TLBaseDAO {
 public:
  UpdatePayPasswordDAO();
  ~UpdatePayPasswordDAO() override;

  // Each takes the plain digits and keeps their hash; empty keeps none.
  void setPayPasOld(std::string digits);
  void setPayPassOne(std::string digits);
  void setPayPassTwo(std::string digits);

  void updatePayPassword();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> oldHash_, oneHash_, twoHash_;
  std::shared_ptr<TLZNetwork> network_;
};
