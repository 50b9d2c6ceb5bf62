// VQSearchBar: the chat kit's search bar: the platform's bar without its
// background, its field a plain white box with rounded corners, inset 8
// points on every side. Nothing in the app makes one.
//
// Ownership: shared like any view. Thread: main.
#pragma once

#include <string>

#include "platform/ui/UISearchBar.h"

class VQSearchBar : public UISearchBar {
 public:
  static constexpr CGFloat kFieldInset = 8;
  static constexpr CGFloat kFieldCornerRadius = 6;

  // The phone's initWithFrame:.
  explicit VQSearchBar(Key key, const CGRect& frame = {});

  void setUp() override;
  // The title of the first button among the bar's own subviews.
  void setCancelButtonTitle(const std::string& title);
};
