/*
 * Restyles the subviews the platform's bar creates, finding them by type. The base setUp() must
 * therefore run first.
 */
#include "chat/VQSearchBar.h"

#include <algorithm>
#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"

VQSearchBar::VQSearchBar(Key key, const CGRect& frame) : UISearchBar(key, frame) {}

void VQSearchBar::setUp() {
  UISearchBar::setUp();
  // A copy of the list, because removing the background changes the bar's own list during the
  // walk.
  const auto subviews = this->subviews();
  for (const auto& view : subviews) {
    if (std::dynamic_pointer_cast<UISearchBarBackground>(view)) {
      view->removeFromSuperview();
    } else if (auto field = std::dynamic_pointer_cast<UISearchBarTextField>(view)) {
      field->setBackground(nullptr);
      const CGRect b = bounds();
      // A 320 by 44 bar gives a 304 by 28 field; a bar narrower or lower than 16 gives 0 instead
      // of a negative size.
      field->setFrame(CGRectMake(kFieldInset, kFieldInset,
                                 std::max<CGFloat>(0, b.width() - 2 * kFieldInset),
                                 std::max<CGFloat>(0, b.height() - 2 * kFieldInset)));
      field->layer()->setCornerRadius(kFieldCornerRadius);
      field->layer()->setMasksToBounds(true);
      field->setBackgroundColor(UIColor::whiteColor());
    }
  }
}

void VQSearchBar::setCancelButtonTitle(const std::string& title) {
  // Without a button among the direct subviews, the title is dropped.
  for (const auto& view : subviews()) {
    if (auto button = std::dynamic_pointer_cast<UIButton>(view)) {
      button->setTitle(title, UIControlState::Normal);
      return;
    }
  }
}
