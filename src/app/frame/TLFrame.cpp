/*
 * Connects the frame's classes to the kit through a screen table, hooks and a box maker, so the
 * kit can reach them without naming them. Nothing is shown here; the callbacks do their work when
 * they are called.
 */
#include "app/frame/TLFrame.h"

#include "app/frame/LaunchManager.h"
#include "app/frame/TLRootViewController.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "net/TLUtil.h"
#include "net/UploadDAO.h"
#include "platform/ui/UIApplication.h"
#include "ui/TLLoadingView.h"
#include "ui/UIViewTLLoading.h"

namespace talvenor {

std::shared_ptr<TLAppDelegate> installFrame() {
  registerScreen<TLRootViewController>(TLAppDelegate::kRootScreenName,
                                       [] { return std::make_shared<TLRootViewController>(); });

  auto& hooks = TLAppDelegate::hooks();
  hooks.launchDidFinished = [](std::function<void(bool)> completion) {
    // The shared manager is looked up when the hook runs, so installing the hook does not create
    // it.
    LaunchManager::sharedLaunchManager()->launchDidFinished(completion);
  };
  hooks.networkTypeName = [] { return TLUtil.networkTypeName(); };

  UploadDAO::setLoadingBoxMaker(
      [](UIView& host, const std::string& text) { return tlLoadingAtCenter(host, text); });

  auto delegate = std::make_shared<TLAppDelegate>();
  UIApplication::sharedApplication()->setDelegate(delegate);
  return delegate;
}

}  // namespace talvenor
