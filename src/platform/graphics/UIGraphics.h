// The phone's UIGraphics functions: a per-thread stack of current drawing
// contexts. Image contexts begun here are owned by the stack and end with
// UIGraphicsEndImageContext; a context pushed with UIGraphicsPushContext
// stays its owner's (the renderer pushes its own while views draw).
//
// Thread: each thread has its own stack.
#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"

class CGContext;
class UIImage;

// A y-down image context of `size` points at `scale` (0: the screen's scale
// from the settings); an opaque one starts black. Nothing is pushed for an
// empty or oversized size, so the current context stays what it was.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// The top of this thread's stack; null when it is empty. Not owning.
CGContext* UIGraphicsGetCurrentContext();
// The picture of the current image context; none when the current context is
// not one begun above.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Pops (and frees) the current image context; does nothing when the current
// context was pushed by UIGraphicsPushContext.
void UIGraphicsEndImageContext();

void UIGraphicsPushContext(CGContext& context);
// Pops a context pushed by UIGraphicsPushContext.
void UIGraphicsPopContext();
