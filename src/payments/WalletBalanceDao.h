// WalletBalanceDao: "getYue", the wallet balance of the remembered user
// ({"pin": the remembered user name, "location": the page's tag}), in fen
// as "yue". The wallet page, the personal page and the order payment page
// each own one.
//
// Reports: "code" "0" finishes with the reply (balanceText() reads it); any
// other reply fails with the reply, so a refusal never reads as 0.00; a
// transport failure fails with {"NetError": true}. Without a remembered user
// nothing is sent and it fails at once without user info.
//
// Ownership: shared, owned by a screen, its delegate (held weakly); going
// away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetYueFunctionId = "getYue";

class WalletBalanceDao : public TLBaseDAO {
 public:
  // The location tags of the wallet and personal pages and of the payment pages.
  static constexpr const char* kMineLocation = "mine_yuE$value$";
  static constexpr const char* kMarketLocation = "market_yuE$value$";

  WalletBalanceDao();
  ~WalletBalanceDao() override;

  const std::optional<std::string>& paySubmit() const { return paySubmit_; }
  void setPaySubmit(std::optional<std::string> tag) { paySubmit_ = std::move(tag); }

  void getWalletBalance();
  void cancel() override;

  // The balance of a reply in yuan with two decimals through the one money
  // reading: "yue" 1234 or "1234" gives "12.34"; a missing, negative or
  // otherwise unreadable "yue" gives "--", never an amount.
  static std::string balanceText(const nlohmann::json& reply);

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> paySubmit_;
  std::shared_ptr<TLZNetwork> network_;
};
