// WheelViewController: an empty object with only its plain constructor;
// nothing makes one.
//
// Ownership: shared (std::make_shared) by whoever would make it. Thread: main.
#pragma once

#include "platform/foundation/NSObject.h"

class WheelViewController : public NSObject {
 public:
  WheelViewController();
};
