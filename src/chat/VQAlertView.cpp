/*
 * Shows an alert whose button taps go to a completion block instead of a separate delegate. The
 * view acts as its own delegate and passes each tap on to the block.
 */
#include "chat/VQAlertView.h"

#include <utility>

std::shared_ptr<VQAlertView> VQAlertView::showAlertWithTitle(
    const std::string& title, const std::string& message, CompletionBlock completionBlock,
    const std::string& cancelButtonTitle, std::vector<std::string> otherButtonTitles) {
  // Empty titles are dropped before any button is made, so {"Yes", "", "No"} gives two adjacent
  // buttons and the indexes count only those that remain.
  std::erase_if(otherButtonTitles, [](const std::string& t) { return t.empty(); });
  // An alert without buttons is not shown: the caller gets null and the block is not called.
  if (cancelButtonTitle.empty() && otherButtonTitles.empty()) return nullptr;
  auto alert = UIView::make<VQAlertView>(title, message, std::move(completionBlock),
                                         cancelButtonTitle, std::vector<std::string>{});
  for (auto& other : otherButtonTitles) alert->addButtonWithTitle(std::move(other));
  alert->show();
  return alert;
}

VQAlertView::VQAlertView(Key key, std::string title, std::string message,
                         CompletionBlock completionBlock, std::string cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : UIAlertView(key, std::move(title), std::move(message), {}, std::move(cancelButtonTitle),
                  std::move(otherButtonTitles)),
      completionBlock_(std::move(completionBlock)) {}

void VQAlertView::setUp() {
  UIAlertView::setUp();
  // The constructor passes an empty delegate to the base class, and this step puts the view itself
  // in its place.
  setDelegate(std::static_pointer_cast<UIAlertViewDelegate>(sharedSelf<VQAlertView>()));
}

void VQAlertView::clickedButtonAtIndex(UIAlertView&, int buttonIndex) {
  // The index is passed on unchanged, and an empty block is allowed.
  if (completionBlock_) completionBlock_(buttonIndex, *this);
}
