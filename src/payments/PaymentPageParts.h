// PaymentPageParts: the pieces both payment pages build alike: the scroll
// area under the bar, the yellow pay button, and the result container with
// its PayResultView at y 90 and the hidden query button on "pay_btn.png".
//
// Free functions over a page's view. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"

class PayResultView;
class UIButton;
class UIScrollView;
class UIView;

namespace payments {

// A clear scroll area from the bar's bottom to the screen's, content the
// screen's width by its height plus the bar, without a vertical indicator.
std::shared_ptr<UIScrollView> makePageContainer(const UIView& page);

// The page's main button at (29, y), screen width - 57 by 40: a white 18-point
// title on "#ffd54f".
std::shared_ptr<UIButton> makePayButton(const UIView& page, CGFloat y, const std::string& title);

// The result container (clear, the container's frame, not on screen yet)
// holding a clear PayResultView at y 90 and, 21 points under it, the hidden
// query button "查询".
struct ResultContainer {
  std::shared_ptr<UIView> view;
  std::shared_ptr<PayResultView> result;
  std::shared_ptr<UIButton> query;
};
ResultContainer makeResultContainer(const UIView& page, const CGRect& frame);

}  // namespace payments
