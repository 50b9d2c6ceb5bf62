// Order: the order of the outside payment service, rendered as the text the
// service's payment client takes and the signature covers. Each of the 14
// fields renders, when set (even to ""), as key="value" in a fixed order,
// joined by "&" (none before partner); values are not escaped, which is the
// service's format. A value holding '"' or '&' would therefore change the
// signed fields (an order id from a reply could add a total_fee of its
// own): such an order is not safe to sign.
//
// Ownership: a value made for one payment. Thread: any.
#pragma once

#include <map>
#include <optional>
#include <string>

class Order {
 public:
  using Text = std::optional<std::string>;

  Text partner;             // partner
  Text seller;              // seller_id
  Text tradeNO;             // out_trade_no
  Text productName;         // subject
  Text productDescription;  // body
  Text amount;              // total_fee, in yuan
  Text notifyURL;           // notify_url
  Text service;             // service
  Text paymentType;         // payment_type
  Text inputCharset;        // _input_charset
  Text itBPay;              // it_b_pay
  Text showUrl;             // show_url
  Text rsaDate;             // sign_date
  Text appID;               // app_id

  // Further fields, rendered after the 14 in key order. Nothing makes an
  // order with them, so it is always absent; it is read-only.
  using ExtraParams = std::map<std::string, std::string>;
  const std::optional<ExtraParams>& extraParams() const { return extraParams_; }

  // The order text without its signature.
  std::string description() const;
  // False when a set value holds '"' or '&', which would end its field early.
  bool isSafeToSign() const;

 private:
  std::optional<ExtraParams> extraParams_;
};
