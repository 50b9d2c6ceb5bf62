// UIToolbarTestApi: finds the view a toolbar shows for one of its items,
// so a test can look at it or tap it where a user would.
//
// Ownership: a short-lived value on a test's stack that refers to a
// toolbar the test holds. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIToolbar.h"

class UIToolbarTestApi {
 public:
  explicit UIToolbarTestApi(const UIToolbar& bar) : bar_(bar) {}

  // The item's button or custom view; null for spaces and items not on the bar.
  std::shared_ptr<UIView> viewForItem(const UIBarButtonItem& item) const {
    for (const auto& e : bar_.entries_) {
      if (e.item.get() == &item) return e.view;
    }
    return nullptr;
  }

 private:
  const UIToolbar& bar_;
};
