/*
 * Runs the start-up views as a chain of callbacks, each step starting the next. getLaunch puts up
 * the splash and sends the request; the splash's end leads to the downloaded picture or directly
 * to loadGuideView, which shows the guide or finishes. All paths end in LaunchSetupFinish, which
 * calls the completion and drops the views. The members double as state: a null view means that
 * its step has not begun or is over.
 */
#include "app/frame/LaunchManager.h"

#include <nlohmann/json.hpp>

#include "app/frame/LaunchDAO.h"
#include "net/TLModel.h"
#include "net/TLUtil.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

// The status bar steps belong to systems below 7.0 only.
bool oldSystem() {
  // The version is compared as ten times its value, so 7.0 is 70.
  return TLUtil.osVersionTimesTen() < 70;
}

// Lays `view` over the key window, in front.
void showOnKeyWindow(const std::shared_ptr<UIView>& view) {
  auto window = UIApplication::sharedApplication()->keyWindow();
  if (!window || !view) return;
  window->addSubview(view);
  window->bringSubviewToFront(view);
}

void bringToFront(const std::shared_ptr<UIView>& view) {
  if (!view) return;
  if (auto parent = view->superview()) parent->bringSubviewToFront(view);
}

}  // namespace

std::shared_ptr<LaunchManager> LaunchManager::sharedLaunchManager() {
  static platform::SharedObject<LaunchManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

LaunchManager::LaunchManager() = default;

LaunchManager::~LaunchManager() = default;

void LaunchManager::launchDidFinished(const std::function<void(bool firstLaunch)>& completion) {
  checkFirstLaunched();
  if (completion) completion(firstLaunch_);
}

// Meant to run once per start: a second call finds the key that the first one wrote and turns
// firstLaunch_ to false, after which loadGuideView would skip the guide.
void LaunchManager::checkFirstLaunched() {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  if (defaults.boolForKey(kFirstLaunchKey)) {
    firstLaunch_ = false;
    return;
  }
  defaults.setBool(kFirstLaunchKey, true);
  defaults.synchronize();
  firstLaunch_ = true;
}

// --- the visual sequence ------------------------------------------------------

void LaunchManager::getLaunch() {
  // Calling this again while the splash is held adds no second splash, but the request is sent
  // again.
  if (!launchDefaultView_) {
    launchDefaultView_ = UIView::make<LaunchDefaultView>(UIScreen::mainScreen()->bounds());
    launchDefaultView_->setDelegate(weakSelf<LaunchManager>());
    showOnKeyWindow(launchDefaultView_);
  }
  if (!launchDAO_) {
    launchDAO_ = std::make_shared<LaunchDAO>();
    launchDAO_->setDelegate(weakSelf<LaunchManager>());
  }
  launchDAO_->launchData();
}

void LaunchManager::showLaunchViewTop() {
  bringToFront(guideView_);
  bringToFront(launchImageView_);
  bringToFront(launchDefaultView_);
}

void LaunchManager::didFinishDAO(TLBaseDAO&, const nlohmann::json& userInfo) {
  // Without a usable address no image view is made, and launchFinish then goes straight on to
  // loadGuideView.
  const auto url = TLModel::textForKey(userInfo, "imgUrl");
  if (url && !url->empty()) configLaunchImage(*url);
}

void LaunchManager::configLaunchImage(const std::string& url) {
  if (!launchImageView_) {
    launchImageView_ = UIView::make<UIImageView>(CGRectZero);
    launchImageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  }
  launchImageView_->setFrame(UIScreen::mainScreen()->bounds());
  // Shown only if it is there when the splash ends; a failure leaves it empty.
  setImageWithURL(*launchImageView_, url);
}

void LaunchManager::launchFinish() {
  if (auto splash = launchDefaultView_) {
    splash->setAlpha(1);
    splash->setTransform(CGAffineTransformIdentity);
    // The animation block captures the local `splash` by reference, so it must run before this
    // function returns. The completion holds the view weakly instead: clearConfig may already have
    // dropped the member, while the window keeps the view until its fade ends.
    UIViewAnimation::animateWithDuration(
        kSplashFadeDuration,
        [&splash] {
          splash->setAlpha(0);
          splash->setTransform(CGAffineTransformMakeScale(kZoom, kZoom));
        },
        platform::weakBind(std::weak_ptr<UIView>(splash), &UIView::removeFromSuperview));
  }
  // Having an image view is not enough: it exists from the moment the reply arrives, while its
  // image is there only after the download.
  if (launchImageView_ && launchImageView_->image()) {
    showOnKeyWindow(launchImageView_);
    performAfterDelay(kLaunchImageTime, [this] { processLaunchImage(); });
  } else {
    loadGuideView();
  }
}

void LaunchManager::processLaunchImage() {
  NSObject::cancelPreviousPerformRequests(this);
  auto picture = launchImageView_;
  if (!picture) return loadGuideView();
  UIViewAnimation::animateWithDuration(
      kLaunchImageZoomDuration,
      [&picture] { picture->setTransform(CGAffineTransformMakeScale(kZoom, kZoom)); },
      platform::weakBind(this, [weak = std::weak_ptr<UIView>(picture)](LaunchManager& self, bool) {
        if (auto view = weak.lock()) view->removeFromSuperview();
        self.loadGuideView();
      }));
}

void LaunchManager::loadGuideView() {
  // On later launches the sequence ends here without a guide.
  if (!firstLaunch_) return LaunchSetupFinish();
  guideView_ = UIView::make<GuideScrollView>(UIScreen::mainScreen()->bounds());
  guideView_->setDelegate(weakSelf<LaunchManager>());
  if (oldSystem()) UIApplication::sharedApplication()->setStatusBarHidden(true);
  showOnKeyWindow(guideView_);
}

void LaunchManager::didGuideScrollViewFinished() {
  // The guide may report its end twice (a scheduled end and a tap's fade);
  // the sequence ends once.
  if (!guideView_) return;
  // LaunchSetupFinish clears guideView_ through clearConfig, and that is what makes the test above
  // stop a second report.
  if (guideView_->superview()) guideView_->removeFromSuperview();
  LaunchSetupFinish();
}

void LaunchManager::LaunchSetupFinish() {
  // The completion must be called first, since clearConfig empties it.
  if (finishBlock_) finishBlock_(firstLaunch_);
  clearConfig();
}

void LaunchManager::clearConfig() {
  // The DAO and firstLaunch_ are kept; a later getLaunch uses the same DAO again.
  launchDefaultView_.reset();
  launchImageView_.reset();
  guideView_.reset();
  finishBlock_ = nullptr;
  if (oldSystem()) UIApplication::sharedApplication()->setStatusBarHidden(false);
}
