// platform::KeyboardTyping: what a key does to the text input that has the
// keyboard, the same whether the computer's keyboard sent it or a finger
// on the drawn keyboard: committed text goes in through insertText, the
// delete key through deleteBackward, the return key as "\n". Delete and
// return leave an input method's unfinished composition to the input
// method, which edits it itself.
//
// Each press runs as one run-loop event. Static functions only. Thread: main.
#pragma once

#include <memory>
#include <string>

class UIKeyInput;

namespace platform {

class KeyboardTyping {
 public:
  KeyboardTyping() = delete;

  // The first responder when it takes typing; none otherwise.
  static std::shared_ptr<UIKeyInput> target();

  // Committed text; nothing when empty or when no input has the keyboard.
  static void typeText(const std::string& text);
  static void pressDelete();
  static void pressReturn();
};

}  // namespace platform
