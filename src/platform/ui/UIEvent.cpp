#include "platform/ui/UIEvent.h"

#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

UIEvent::UIEvent(UITouchSet touches, double timestamp)
    : touches_(std::move(touches)), timestamp_(timestamp) {}
UIEvent::~UIEvent() = default;

UITouchSet UIEvent::touchesForView(const std::shared_ptr<UIView>& view) const {
  UITouchSet result;
  for (const auto& t : touches_) {
    if (t->view() == view) result.push_back(t);
  }
  return result;
}
