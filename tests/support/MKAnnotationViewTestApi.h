// MKAnnotationViewTestApi: tells whether an annotation view shows its
// callout.
//
// Ownership: a short-lived value on a test's stack that refers to a view the
// test holds. Thread: main.
#pragma once

#include "platform/services/MKAnnotationView.h"
#include "platform/ui/UILabel.h"

class MKAnnotationViewTestApi {
 public:
  explicit MKAnnotationViewTestApi(const MKAnnotationView& view) : view_(view) {}

  // Shown while selected with the callout allowed.
  bool isCalloutVisible() const {
    return view_.callout_ && view_.callout_->superview() && !view_.callout_->isHidden();
  }

 private:
  const MKAnnotationView& view_;
};
