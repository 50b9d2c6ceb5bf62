// UIImagePickerControllerTestApi: finds the grid's cell that shows a
// picture, so a test can look at it or tap it where a user would.
//
// Ownership: a short-lived value on a test's stack that refers to a picker
// the test holds. Thread: main.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIView.h"

class UIImagePickerControllerTestApi {
 public:
  explicit UIImagePickerControllerTestApi(const UIImagePickerController& picker)
      : picker_(picker) {}

  // The cell showing picture `index`, once the view is loaded; null past the last.
  std::shared_ptr<UIView> cellAtIndex(std::size_t index) const {
    return index < picker_.cells_.size() ? picker_.cells_[index] : nullptr;
  }

 private:
  const UIImagePickerController& picker_;
};
