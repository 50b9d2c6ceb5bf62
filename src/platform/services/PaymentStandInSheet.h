// PaymentStandInSheet: the small modal window the payment stand-ins show on
// the desktop in place of the outside payment service's pages or the bank
// card's: a few lines about the payment and the three answers "支付成功",
// "取消支付" and "支付失败", which the user (or a script) picks.
//
// Ownership: presented over a screen, which holds it while shown; the
// stand-in that shows it keeps a weak reference to take it away. The answer
// callback runs once, from the tap, after the sheet has gone.
// Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIControl;

class PaymentStandInSheet : public UIViewController {
 public:
  // Accessibility ids of the three buttons.
  static constexpr const char* kPaidId = "paymentSheet.paid";
  static constexpr const char* kCancelId = "paymentSheet.cancel";
  static constexpr const char* kFailId = "paymentSheet.fail";
  static constexpr const char* kPaidTitle = "支付成功";
  static constexpr const char* kCancelTitle = "取消支付";
  static constexpr const char* kFailTitle = "支付失败";

  enum class Answer { Paid, Cancelled, Failed };
  using Chosen = std::function<void(Answer)>;

  PaymentStandInSheet(std::string heading, std::vector<std::string> lines, Chosen chosen);
  ~PaymentStandInSheet() override;

  // Shows a sheet over `over` (not animated); none when `over` is gone, has
  // no window or already presents something that will not go. A screen on
  // its way out (a dismissal under way, as after a login) hands over to the
  // screen it uncovers, and the dismissal is brought to its end first, so a
  // payment started during that transition still shows its sheet.
  static std::shared_ptr<PaymentStandInSheet> present(const std::shared_ptr<UIViewController>& over,
                                                      std::string heading,
                                                      std::vector<std::string> lines,
                                                      Chosen chosen);
  // The top screen of the key window: its root, then what each presents.
  static std::shared_ptr<UIViewController> topScreenOfKeyWindow();
  // Whether `over` is a screen in a window, one a sheet should show over.
  static bool isOnScreen(const std::shared_ptr<UIViewController>& over);

  // Takes the sheet away without an answer.
  void withdraw();

  void loadView() override;

 private:
  void choose(Answer answer);

  std::string heading_;
  std::vector<std::string> lines_;
  Chosen chosen_;
};
