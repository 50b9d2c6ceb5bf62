// UITextInputMode: the keyboard language in use, "en-US" until the desktop
// window sees an input method compose, which makes it "zh-Hans" (the
// phone's Chinese keyboard; tests set it too). Text inputs report it, and
// the app checks it to leave an unfinished composition alone.
//
// Ownership: one shared current mode, replaced when the language changes.
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

class UITextInputMode : public NSObject {
 public:
  explicit UITextInputMode(std::string primaryLanguage);

  // A language tag such as "en-US" or "zh-Hans".
  const std::string& primaryLanguage() const { return primaryLanguage_; }

  static std::shared_ptr<UITextInputMode> currentInputMode();
  // Default "en-US".
  static void setCurrentPrimaryLanguage(std::string language);

 private:
  std::string primaryLanguage_;
};
