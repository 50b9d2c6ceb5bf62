/*
 * Holds the steps that wallet payment pages share, as functions without state of their own. The
 * page keeps the password sheet and the request object and passes them in by reference; they are
 * made on first use and reused afterwards. The other two functions read a payment notification:
 * whether it concerns the page's order, and what a refusal says.
 */
#include "payments/WalletPaymentSteps.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLNetKeys.h"
#include "payments/DealCipherView.h"
#include "payments/OnlinePayManager.h"
#include "payments/RechargeResultModel.h"
#include "payments/SetPasswordDao.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIAlertView.h"

namespace payments {

// The delegate counts only when the sheet is made; later calls ignore it.
void showPasswordSheet(UIView& page, std::shared_ptr<DealCipherView>& sheet,
                       const std::weak_ptr<DealCipherDelegate>& delegate, const char* title,
                       int type) {
  if (!sheet) {
    sheet = DealCipherView::initWithFrame(page.bounds(), title, type);
    sheet->setDelegate(delegate);
    page.addSubview(sheet);
    return;
  }
  // The page may have changed size since the last showing, so the frame is set again.
  sheet->setFrame(page.bounds());
  page.addSubview(sheet);
  sheet->refreshDealCipherView(title, type);
}

void setFirstPassword(std::shared_ptr<SetPasswordDao>& dao,
                      const std::weak_ptr<DAODelegate>& delegate, const std::string& digits) {
  if (!dao) {
    dao = std::make_shared<SetPasswordDao>();
    dao->setDelegate(delegate);
  }
  std::string hash = platform::crypto::md5HexUpper(digits);
  dao->setPassword(
      NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey).value_or(""),
      hash);
  // Only the local hash can be wiped here; the digits are const and stay the caller's to clear.
  platform::crypto::wipe(hash);
}

// A missing id counts as empty text on both sides, so two missing ids match, while a missing one
// and "123" do not.
bool namesOrder(const NSNotification& note, const RechargeResultModel& model) {
  return TLModel::descriptionForKey(note.userInfo(), OnlinePayManager::kOrderIdKey).value_or("") ==
         model.orderId().value_or("");
}

void showRefusal(const NSNotification& note) {
  const nlohmann::json* reply = NSDictionary::valueOf(note.object());
  const auto message = reply ? TLModel::textForKey(*reply, "errorMsg") : std::nullopt;
  if (!message || message->empty()) return;
  // The alert gets an empty delegate, so no one hears of its button.
  UIView::make<UIAlertView>(kRefusedTitle, *message, std::weak_ptr<UIAlertViewDelegate>(),
                            kRefusedButton, std::vector<std::string>{})
      ->show();
}

}  // namespace payments
