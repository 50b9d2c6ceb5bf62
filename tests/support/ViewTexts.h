// The texts of the kit's boxes anywhere in a view tree, for tests that check
// what a screen shows while a call is open and after it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "ui/TLLoadedView.h"
#include "ui/TLLoadingView.h"

namespace test_support {

// The titles of the boxes of type Box (TLLoadingView, TLLoadedView) in `view`'s tree.
template <class Box>
std::vector<std::string> boxTitles(const UIView& view) {
  std::vector<std::string> texts;
  for (const auto& sub : view.subviews()) {
    if (auto box = std::dynamic_pointer_cast<Box>(sub); box && box->titleLabel()) {
      texts.push_back(box->titleLabel()->text());
    }
    auto inner = boxTitles<Box>(*sub);
    texts.insert(texts.end(), inner.begin(), inner.end());
  }
  return texts;
}

// The success and failure boxes.
inline std::vector<std::string> boxTexts(const UIView& view) {
  return boxTitles<TLLoadedView>(view);
}

// The loading boxes.
inline std::vector<std::string> loadingTexts(const UIView& view) {
  return boxTitles<TLLoadingView>(view);
}

}  // namespace test_support
