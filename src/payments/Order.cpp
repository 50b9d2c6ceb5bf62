/*
 * Walks the set fields of an order once for each job: description renders them as text, and
 * isSafeToSign looks for characters that would break that text. Because both use the same walk,
 * the check covers exactly the values that are rendered.
 */
#include "payments/Order.h"

#include <array>
#include <utility>

namespace {

template <class Visit>
void eachField(const Order& order, Visit&& visit) {
  // Row order is the order of the rendered text, so moving a row changes what a signature covers.
  // The array size must equal the number of rows, since a spare entry would hold a null pointer
  // that the loop dereferences.
  const std::array<std::pair<const char*, const Order::Text*>, 14> fields = {{
      {"partner", &order.partner},
      {"seller_id", &order.seller},
      {"out_trade_no", &order.tradeNO},
      {"subject", &order.productName},
      {"body", &order.productDescription},
      {"total_fee", &order.amount},
      {"notify_url", &order.notifyURL},
      {"service", &order.service},
      {"payment_type", &order.paymentType},
      {"_input_charset", &order.inputCharset},
      {"it_b_pay", &order.itBPay},
      {"show_url", &order.showUrl},
      {"sign_date", &order.rsaDate},
      {"app_id", &order.appID},
  }};
  for (const auto& [key, value] : fields) {
    if (*value) visit(key, **value);
  }
  if (const auto& extra = order.extraParams()) {
    for (const auto& [key, value] : *extra) visit(key, value);
  }
}

}  // namespace

std::string Order::description() const {
  std::string text;
  eachField(*this, [&text](const std::string& key, const std::string& value) {
    // The partner opens the text; every other field is joined with "&", so
    // an order without a partner begins with one.
    if (key != "partner") text += '&';
    // A partner "1" and an amount "5" alone give partner="1"&total_fee="5".
    text += key + "=\"" + value + '"';
  });
  return text;
}

bool Order::isSafeToSign() const {
  bool safe = true;
  eachField(*this, [&safe](const std::string&, const std::string& value) {
    if (value.find_first_of("\"&") != std::string::npos) safe = false;
  });
  return safe;
}
