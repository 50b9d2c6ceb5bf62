// RefreshControl: the pull-down and pull-up refresh engine of a scroll view.
// It watches the scroll view's offset and content size (on the scroll view
// itself, so it keeps working whatever the table delegate is), places a top
// and a bottom view, opens an inset band while a refresh runs and tells its
// delegate when one starts. Views are made by class name from a small
// registry ("RefreshTopView", "RefreshBottomView" and "RefreshView").
//
// Ownership: made with create() and owned by its user (the list view, which
// is also its scroll view and outlives it); the scroll view and the
// delegate are weak; the control owns its top and bottom views. Delayed
// work holds the control weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class RefreshControl;
class UIScrollView;
class UIView;

enum RefreshDirection : int { RefreshDirectionTop = 0, RefreshDirectionBottom = 1 };
enum RefreshingDirection : int {
  RefreshingDirectionNone = 0,
  RefreshingDirectionTop = 1,
  RefreshingDirectionBottom = 2,
};

class RefreshControlDelegate {
 public:
  virtual ~RefreshControlDelegate() = default;
  virtual void didEngageRefreshDirection(RefreshControl&, int /*direction*/) {}
};

class RefreshControl : public NSObject {
 public:
  static constexpr const char* kDefaultTopClass = "RefreshTopView";
  static constexpr const char* kDefaultBottomClass = "RefreshBottomView";
  // Makes a view that also implements RefreshViewDelegate.
  using ViewFactory = std::function<std::shared_ptr<UIView>(const CGRect&)>;

  static std::shared_ptr<RefreshControl> create(
      const std::shared_ptr<UIScrollView>& scrollView,
      const std::weak_ptr<RefreshControlDelegate>& delegate);
  RefreshControl() = default;
  ~RefreshControl() override;

  std::shared_ptr<UIScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<RefreshControlDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<RefreshControlDelegate>& d) { delegate_ = d; }

  bool topEnabled() const { return topEnabled_; }
  void setTopEnabled(bool enabled);
  bool bottomEnabled() const { return bottomEnabled_; }
  void setBottomEnabled(bool enabled);
  bool autoRefreshTop() const { return autoRefreshTop_; }
  void setAutoRefreshTop(bool value) { autoRefreshTop_ = value; }
  bool autoRefreshBottom() const { return autoRefreshBottom_; }
  void setAutoRefreshBottom(bool value) { autoRefreshBottom_ = value; }
  float enableInsetTop() const { return enableInsetTop_; }
  void setEnableInsetTop(float inset) { enableInsetTop_ = inset; }
  float enableInsetBottom() const { return enableInsetBottom_; }
  void setEnableInsetBottom(float inset) { enableInsetBottom_ = inset; }
  int refreshingDirection() const { return refreshingDirection_; }
  // The view setters only store: the view is not placed in the scroll view,
  // and one that is no RefreshViewDelegate is told nothing.
  const std::shared_ptr<UIView>& topView() const { return topView_; }
  void setTopView(std::shared_ptr<UIView> view) { topView_ = std::move(view); }
  const std::shared_ptr<UIView>& bottomView() const { return bottomView_; }
  void setBottomView(std::shared_ptr<UIView> view) { bottomView_ = std::move(view); }
  const std::string& topClass() const { return topClass_; }
  // The same as the register operations below.
  void setTopClass(const std::string& name) { registerClassForTopView(name); }
  const std::string& bottomClass() const { return bottomClass_; }
  void setBottomClass(const std::string& name) { registerClassForBottomView(name); }
  // The class of the next view made for that side (the present one stays
  // until the side is switched off); a name the registry does not know puts
  // the default back.
  void registerClassForTopView(const std::string& name);
  void registerClassForBottomView(const std::string& name);

  // Scrolls to the band and engages 0.25 s later, whether or not that side
  // is enabled.
  void startRefreshingDirection(int direction);
  void finishRefreshingDirection(int direction);

 private:
  void drogForChange();
  void canEngageRefreshDirection(int direction);
  void didDisengageRefreshDirection(int direction);
  void engageRefreshDirection(int direction);
  void didEngageRefreshDirection(int direction);
  void initTopView();
  void initBottonView();
  float topBand() const;
  float bottomBand() const;

  std::weak_ptr<UIScrollView> scrollView_;
  std::weak_ptr<RefreshControlDelegate> delegate_;
  int offsetToken_ = 0;
  int sizeToken_ = 0;
  bool topEnabled_ = false;
  bool bottomEnabled_ = false;
  bool autoRefreshTop_ = false;
  bool autoRefreshBottom_ = false;
  float enableInsetTop_ = 70;
  float enableInsetBottom_ = 65;
  int refreshingDirection_ = RefreshingDirectionNone;
  std::shared_ptr<UIView> topView_;
  std::shared_ptr<UIView> bottomView_;
  std::string topClass_ = kDefaultTopClass;
  std::string bottomClass_ = kDefaultBottomClass;
};
