/*
 * Sends typed text, delete and return to the current first responder, looked up afresh on each
 * press and skipped when it takes no key input.
 */
#include "platform/ui/KeyboardTyping.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UIResponder.h"

namespace platform {
namespace {

// An input that is not a UITextInput has no marked text, so it counts as not composing.
bool isComposing(const std::shared_ptr<UIKeyInput>& input) {
  auto textInput = std::dynamic_pointer_cast<UITextInput>(input);
  return textInput && textInput->markedTextRange().has_value();
}

}  // namespace

std::shared_ptr<UIKeyInput> KeyboardTyping::target() {
  return std::dynamic_pointer_cast<UIKeyInput>(UIResponder::currentFirstResponder());
}

void KeyboardTyping::typeText(const std::string& text) {
  auto input = target();
  if (!input || text.empty()) return;
  // The block borrows `input` and `text` by reference, so it has to run before this call returns.
  RunLoop::main().performAsEvent([&] { input->insertText(text); });
}

void KeyboardTyping::pressDelete() {
  auto input = target();
  if (input && !isComposing(input))
    RunLoop::main().performAsEvent([&] { input->deleteBackward(); });
}

void KeyboardTyping::pressReturn() {
  auto input = target();
  if (input && !isComposing(input))
    RunLoop::main().performAsEvent([&] { input->insertText("\n"); });
}

}  // namespace platform
