/*
 * Builds a touch event from its touches, moved in, and timestamp.
 */
#include "platform/ui/UIEvent.h"

#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

UIEvent::UIEvent(UITouchSet touches, double timestamp)
    : touches_(std::move(touches)), timestamp_(timestamp) {}
UIEvent::~UIEvent() = default;
