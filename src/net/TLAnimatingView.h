// TLAnimatingView: a view that shows work in progress and can be started and
// stopped; the loading box of a call is one. The request layer starts it
// when a call is sent and stops it when the call ends.
//
// Ownership: a view (std::make_shared), owned by its superview and by the
// request description that carries it. Thread: main.
#pragma once

#include "platform/ui/UIView.h"

class TLAnimatingView : public UIView {
 public:
  using UIView::UIView;
  virtual void startAnimating() = 0;
  virtual void stopAnimating() = 0;
};
