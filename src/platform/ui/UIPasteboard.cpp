/*
 * Keeps the copied text in one shared instance and stores each new text before telling the change
 * handler.
 */
#include "platform/ui/UIPasteboard.h"

#include "platform/foundation/SharedObject.h"

std::shared_ptr<UIPasteboard> UIPasteboard::generalPasteboard() {
  static platform::SharedObject<UIPasteboard> slot({.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void UIPasteboard::setString(std::string text) {
  string_ = std::move(text);
  if (changeHandler_) changeHandler_(*string_);
}
