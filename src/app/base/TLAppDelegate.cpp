/*
 * Builds the main window at launch and lets other code reach the delegate through the platform
 * application.
 */
#include "app/base/TLAppDelegate.h"

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

std::shared_ptr<TLAppDelegate> TLAppDelegate::shared() {
  // The cast gives none for a delegate of another class, so callers must check the result.
  return std::dynamic_pointer_cast<TLAppDelegate>(UIApplication::sharedApplication()->delegate());
}

bool TLAppDelegate::didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json&) {
  window_ = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
  window_->setBackgroundColor(UIColor::blackColor());
  window_->makeKeyAndVisible();
  return true;
}
