/*
 * Covers its bounds with a launch image and counts timer ticks from setUp on. Each tick asks for a
 * redraw, and the tick that passes the show time stops the timer and tells the delegate.
 */
#include "app/frame/LaunchDefaultView.h"

#include <algorithm>

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

LaunchDefaultView::LaunchDefaultView(Key key, const CGRect& frame) : UIView(key, frame) {}

LaunchDefaultView::~LaunchDefaultView() {
  if (timer_) timer_->invalidate();
}

void LaunchDefaultView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::whiteColor());
  timer_ = NSTimer::scheduledTimerWithTimeInterval(
      kTickInterval, true, platform::weakBind(this, &LaunchDefaultView::tick));
}

std::string LaunchDefaultView::launchImageName() {
  const CGSize size = UIScreen::mainScreen()->bounds().size;
  // Taking the longer side makes 375 by 667 and 667 by 375 both match the 667 row.
  const CGFloat longer = std::max(size.width, size.height);
  const bool phone = UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiom::Phone;
  // The first row that holds wins; only the second asks no device kind.
  if (phone && longer < 568) return "Default.png";
  if (size.height == 568) return "Default-568h.png";
  if (phone && longer == 667) return "Default-667h.png";
  if (phone && longer == 736) return "Default-736h.png";
  return "Default.png";
}

void LaunchDefaultView::stopAnimating() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LaunchDefaultView::tick() {
  ++retryCount_;
  isCloseEye_ = !isCloseEye_;
  setNeedsDisplay();
  // The second tick gives 2 * 0.75 = 1.5, which is not past the limit, so the view waits on; the
  // third gives 2.25 and ends it.
  if (retryCount_ * kTickInterval <= kShowTime) return;
  // The timer stops before the delegate is told, because the delegate may drop its reference to
  // this view during the call.
  stopAnimating();
  if (auto listener = delegate()) listener->launchFinish();
}

void LaunchDefaultView::drawRect(CGContext& context, const CGRect&) {
  // Both eyes are the same picture, so the flag picks nothing here.
  if (auto image = UIImage::imageNamed(launchImageName())) {
    context.drawImageInRect(*image, bounds());
  }
}
