/*
 * Holds one process-wide input mode, created on first use.
 */
#include "platform/ui/UITextInputMode.h"

namespace {

std::shared_ptr<UITextInputMode>& currentSlot() {
  static auto mode = std::make_shared<UITextInputMode>("en-US");
  return mode;
}

}  // namespace

UITextInputMode::UITextInputMode(std::string primaryLanguage)
    : primaryLanguage_(std::move(primaryLanguage)) {}

std::shared_ptr<UITextInputMode> UITextInputMode::currentInputMode() {
  return currentSlot();
}

void UITextInputMode::setCurrentPrimaryLanguage(std::string language) {
  // Puts a new object in the slot instead of changing the old one, so earlier holders keep their
  // language.
  currentSlot() = std::make_shared<UITextInputMode>(std::move(language));
}
