// VQAlertView: an alert whose button taps all go to one completion block,
// given the tapped button's index and the alert. The cancel button, when
// there is one, is index 0; the other titles follow in order. The chat
// screen asks with it before it deletes a whole conversation.
//
// Ownership: shared like any view; kept by its window while shown, and the
// block lives as long as the alert. It is its own delegate. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIAlertView.h"

class VQAlertView : public UIAlertView, public UIAlertViewDelegate {
 public:
  using CompletionBlock = std::function<void(int buttonIndex, VQAlertView& alert)>;

  // Shows the alert and returns it; with neither a cancel title nor another
  // title it shows nothing and returns none. Empty titles count as absent.
  static std::shared_ptr<VQAlertView> showAlertWithTitle(
      const std::string& title, const std::string& message, CompletionBlock completionBlock,
      const std::string& cancelButtonTitle, std::vector<std::string> otherButtonTitles);

  // The phone's initWithTitle:…: made with UIView::make, not shown yet.
  VQAlertView(Key key, std::string title, std::string message, CompletionBlock completionBlock,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles);

  void setUp() override;

  // UIAlertViewDelegate
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;

 private:
  CompletionBlock completionBlock_;
};
