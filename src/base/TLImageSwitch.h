// TLImageSwitch: whether the app shows the optional decorative pictures (the
// pull-down arrow). The application delegate answers it; the kit asks it
// through the platform application's delegate, so the kit needs nothing of
// the frame above it. No delegate, or one without this interface, counts as
// yes, the value launch sets first.
//
// An interface; implementers live on the main thread.
#pragma once

class TLImageSwitch {
 public:
  virtual ~TLImageSwitch() = default;
  virtual bool imageYesOrNo() const = 0;
};
