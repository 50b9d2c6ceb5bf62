/*
 * Passes a platform colour on to a layer's border, handing over its reference.
 */
#include "ui/CALayerLayAdditions.h"

#include <utility>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"

void setBorderColorFromUIColor(CALayer& layer, std::shared_ptr<UIColor> color) {
  layer.setBorderColor(std::move(color));
}
