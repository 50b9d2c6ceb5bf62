// TLOrderPaymentScreen: what an order form or the order list hands the
// order payment page before pushing it: the server's order-submission reply
// as it came (amounts in fen), the amount to pay as a yuan text ("88.00")
// and the trade type ("1" goods, "3" canteen, or the order's type id). The
// openers make the page through the screen table by class name and set the
// order through this interface, so they need no payment header; the page
// reads the reply into its own record.
//
// An interface; implementers are screens on the main thread.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

class TLOrderPaymentScreen {
 public:
  virtual ~TLOrderPaymentScreen() = default;
  virtual void setOrderReply(const nlohmann::json& reply, const std::string& money,
                             const std::string& tradeType) = 0;
};
