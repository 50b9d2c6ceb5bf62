// WalletPaymentSteps: the steps both wallet payment pages (the order page
// and the bath-card page) take alike: the password sheet shown over the
// page (made once, then given the new title and type), the first password
// sent as its hash for the remembered user, the test that a wallet
// notification names the page's order, and a refusal's words under
// "系统提示".
//
// Free functions over a page's views. Thread: main.
#pragma once

#include <memory>
#include <string>

class DAODelegate;
class DealCipherDelegate;
class DealCipherView;
class NSNotification;
class RechargeResultModel;
class SetPasswordDao;
class UIView;

namespace payments {

inline constexpr const char* kRefusedTitle = "系统提示";
inline constexpr const char* kRefusedButton = "确定";

// Puts `sheet` on top of `page` with `title` and `type`, making it (with
// `delegate`) the first time.
void showPasswordSheet(UIView& page, std::shared_ptr<DealCipherView>& sheet,
                       const std::weak_ptr<DealCipherDelegate>& delegate, const char* title,
                       int type);

// Sends "setPayPwd" for the remembered user with the upper-case MD5 of
// `digits`, making `dao` (with `delegate`) the first time; the hash is
// wiped once handed over.
void setFirstPassword(std::shared_ptr<SetPasswordDao>& dao,
                      const std::weak_ptr<DAODelegate>& delegate, const std::string& digits);

// Whether a wallet notification names the order of `model` (the manager
// names an order without an id by the empty text).
bool namesOrder(const NSNotification& note, const RechargeResultModel& model);

// The refused payment's "errorMsg" under "系统提示" with "确定"; nothing
// when the reply has none (null or empty).
void showRefusal(const NSNotification& note);

}  // namespace payments
