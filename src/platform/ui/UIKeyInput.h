// UIKeyInput and UITextInput: what the keyboard talks to. The desktop shell
// and the UI driver send typing to the first responder through these:
// committed text with insertText (a line break is the return key), removal
// with deleteBackward, and an input method's unfinished composition with
// setMarkedText / unmarkText.
//
// Interfaces implemented by text fields and text views. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/NSRange.h"

class UITextInputMode;

class UIKeyInput {
 public:
  virtual ~UIKeyInput() = default;
  virtual bool hasText() const = 0;
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
};

class UITextInput : public UIKeyInput {
 public:
  // Replaces the composition (or starts one at the end of the text); the
  // composition is part of the text until it is committed or cleared.
  virtual void setMarkedText(const std::string& text) = 0;
  // Keeps the composition as typed text.
  virtual void unmarkText() = 0;
  // The composition's place in the text; none when nothing is composed.
  virtual std::optional<NSRange> markedTextRange() const = 0;
  virtual std::shared_ptr<UITextInputMode> textInputMode() const = 0;
};
