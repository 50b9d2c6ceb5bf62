// CALayerLayAdditions: sets a layer's border colour from a platform colour.
//
// Ownership: no state. Thread: main.
#pragma once

#include <memory>

class CALayer;
class UIColor;

void setBorderColorFromUIColor(CALayer& layer, std::shared_ptr<UIColor> color);
