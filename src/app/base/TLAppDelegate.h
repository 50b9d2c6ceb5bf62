// TLAppDelegate: the application's delegate. When launching has finished it
// makes the main window (the screen's bounds, black, key and visible), which
// lives as long as the application. rootVC is the application's root
// controller, none until the frame sets it; the request layer reads it to
// find a host for loading boxes, the kit adds its bars to the window.
//
// Ownership: shared; the platform application owns it as its delegate; it
// owns the window and the root controller. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "app/base/TLImageSwitch.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIResponder.h"

class UIViewController;
class UIWindow;

class TLAppDelegate : public UIResponder, public UIApplicationDelegate, public TLImageSwitch {
 public:
  // The application's delegate when it is a TLAppDelegate, else none.
  static std::shared_ptr<TLAppDelegate> shared();

  bool didFinishLaunchingWithOptions(UIApplication& application,
                                     const nlohmann::json& options) override;

  const std::shared_ptr<UIWindow>& window() const { return window_; }
  void setWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }
  // Typed as the platform's controller so the frame can put its own root here.
  const std::shared_ptr<UIViewController>& rootVC() const { return rootVC_; }
  void setRootVC(std::shared_ptr<UIViewController> controller) { rootVC_ = std::move(controller); }

  // Whether decorative pictures are shown; yes until the frame decides.
  bool imageYesOrNo() const override { return imageYesOrNo_; }
  void setImageYesOrNo(bool show) { imageYesOrNo_ = show; }

 private:
  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<UIViewController> rootVC_;
  bool imageYesOrNo_ = true;
};
