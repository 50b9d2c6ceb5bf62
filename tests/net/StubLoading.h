// StubLoading: stands in for the kit's loading box, which lives above the
// request layer: it only notes whether it animates, and the text a maker
// gave it.
//
// Ownership: shared, as any view. Thread: main.
#pragma once

#include <string>

#include "net/TLAnimatingView.h"

class StubLoading : public TLAnimatingView {
 public:
  using TLAnimatingView::TLAnimatingView;

  void startAnimating() override { animating = true; }
  void stopAnimating() override { animating = false; }
  bool animating = false;
  std::string text;
};
