// LaunchManager: what happens between the start of the application and the
// first use of its screens. It records whether this start is the first of
// the installation ("QorvMM_FIRST_LAUNCH", set and written at once the
// first time) and reports it to the application delegate; that is all the
// running app asks of it.
//
// It also holds a visual start-up sequence, started by getLaunch(), laid
// over the key window above the root: the splash (LaunchDefaultView) for
// 2.25 seconds while "getFirstImageUrl" (LaunchDAO) asks for a launch
// picture; as the splash fades (0.5 s, growing to 1.2), a picture that has
// arrived by then shows for 2.2 seconds and zooms away over 1.0 second;
// then, on the first launch only, the guide (GuideScrollView); then the
// end. A picture arriving after the splash has ended, a failed reply and a
// failed download all show nothing. The guide's end is taken once: a second
// report from it changes nothing.
//
// Ownership: one shared instance (sharedLaunchManager, a
// platform::SharedObject), made on first use. It owns its LaunchDAO and,
// until the sequence ends, its views; it is the weak delegate of each.
// Thread: main.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "app/frame/GuideScrollView.h"
#include "app/frame/LaunchDefaultView.h"
#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"

class LaunchDAO;
class UIImageView;

class LaunchManager : public NSObject,
                      public LaunchDefaultViewDelegate,
                      public GuideScrollViewDelegate,
                      public DAODelegate {
 public:
  static constexpr const char* kFirstLaunchKey = "QorvMM_FIRST_LAUNCH";
  static constexpr double kSplashFadeDuration = 0.5;
  static constexpr double kLaunchImageTime = 2.2;
  static constexpr double kLaunchImageZoomDuration = 1.0;
  static constexpr CGFloat kZoom = 1.2;

  static std::shared_ptr<LaunchManager> sharedLaunchManager();

  LaunchManager();
  ~LaunchManager() override;

  // Records the launch, then calls `completion` with firstLaunch().
  void launchDidFinished(const std::function<void(bool firstLaunch)>& completion);
  // Records the launch without telling anyone.
  void checkFirstLaunched();
  bool firstLaunch() const { return firstLaunch_; }

  // Starts the visual sequence.
  void getLaunch();
  // Brings the sequence's views that still show to the front: the guide,
  // then the picture, then the splash, which ends on top.
  void showLaunchViewTop();

  const std::shared_ptr<LaunchDefaultView>& launchDefaultView() const { return launchDefaultView_; }
  const std::shared_ptr<UIImageView>& launchImageView() const { return launchImageView_; }
  const std::shared_ptr<GuideScrollView>& guideView() const { return guideView_; }

  void launchFinish() override;
  void didGuideScrollViewFinished() override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void configLaunchImage(const std::string& url);
  void processLaunchImage();
  void loadGuideView();
  void LaunchSetupFinish();
  void clearConfig();

  bool firstLaunch_ = false;
  std::shared_ptr<LaunchDAO> launchDAO_;
  std::shared_ptr<LaunchDefaultView> launchDefaultView_;
  std::shared_ptr<UIImageView> launchImageView_;
  std::shared_ptr<GuideScrollView> guideView_;
  // Nothing in the app sets a completion; the sequence ends with none.
  std::function<void(bool firstLaunch)> finishBlock_;
};
