// UIPasteboard: the general pasteboard's text. The desktop keeps it in the
// process; the window may hand a copied text on to the system's clipboard
// through the change handler.
//
// Ownership: one shared instance (a platform::SharedObject of the service
// stage). Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

class UIPasteboard : public NSObject {
 public:
  static std::shared_ptr<UIPasteboard> generalPasteboard();

  // None until something was copied.
  const std::optional<std::string>& string() const { return string_; }
  void setString(std::string text);
  // Hears every new text (the window's clipboard).
  void setChangeHandler(std::function<void(const std::string&)> handler) {
    changeHandler_ = std::move(handler);
  }

 private:
  std::optional<std::string> string_;
  std::function<void(const std::string&)> changeHandler_;
};
