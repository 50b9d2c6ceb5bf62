/*
 * Builds two full-width background strips and adds them to a host view; the grey one starts at y
 * 30, where the yellow one ends, and reaches down to y 80.
 */
#include "app/home/HomeTopStrips.h"

#include "base/TLBrand.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIView.h"
#include "ui/UIColorQorvCategory.h"

namespace talvenor {

void addHomeTopStrips(UIView& host, CGFloat width) {
  auto yellow = UIView::make<UIView>(CGRectMake(0, 0, width, kHomeYellowStripHeight));
  yellow->setBackgroundColor(brandYellow());
  auto grey =
      UIView::make<UIView>(CGRectMake(0, kHomeYellowStripHeight, width, kHomeGreyStripHeight));
  grey->setBackgroundColor(colorWithHex("#f3f5f7"));
  host.addSubview(yellow);
  host.addSubview(grey);
}

}  // namespace talvenor
