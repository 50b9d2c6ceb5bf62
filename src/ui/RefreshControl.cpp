/*
 * Turns scroll positions into refresh events. Two observers drive it: a content size change places
 * the enabled views again, and an offset change goes to drogForChange, which compares the pull
 * with a threshold and either prepares the view or engages a refresh. Engaging records
 * refreshingDirection_, opens the inset, starts the view and then tells the delegate. While that
 * direction is set, offset changes are ignored, so the user of the control must call
 * finishRefreshingDirection before another pull can count.
 */
#include "ui/RefreshControl.h"

#include <algorithm>
#include <map>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/RefreshViews.h"

namespace {

std::map<std::string, RefreshControl::ViewFactory>& registry() {
  static std::map<std::string, RefreshControl::ViewFactory> factories = {
      {"RefreshTopView", [](const CGRect& f) { return RefreshTopView::create(f); }},
      {"RefreshBottomView", [](const CGRect& f) { return RefreshBottomView::create(f); }},
      {"RefreshView", [](const CGRect& f) { return RefreshView::create(f); }},
  };
  return factories;
}

// Gives null both for a null view and for one that does not implement the interface, so callers
// need only this one test.
RefreshViewDelegate* asRefreshView(const std::shared_ptr<UIView>& view) {
  return dynamic_cast<RefreshViewDelegate*>(view.get());
}

std::shared_ptr<UIView> makeView(const std::string& name, const CGRect& frame) {
  auto it = registry().find(name);
  if (it == registry().end()) return nullptr;
  auto view = it->second(frame);
  return asRefreshView(view) ? view : nullptr;
}

}  // namespace

std::shared_ptr<RefreshControl> RefreshControl::create(
    const std::shared_ptr<UIScrollView>& scrollView,
    const std::weak_ptr<RefreshControlDelegate>& delegate) {
  auto control = std::make_shared<RefreshControl>();
  control->scrollView_ = scrollView;
  control->delegate_ = delegate;
  // Both observers hold the control weakly, so the scroll view does not keep it alive through
  // them.
  control->sizeToken_ = scrollView->addContentSizeObserver(
      control, platform::weakBind(control, [](RefreshControl& self) {
        if (self.topEnabled_) self.initTopView();
        if (self.bottomEnabled_) self.initBottonView();
      }));
  control->offsetToken_ = scrollView->addContentOffsetObserver(
      control, platform::weakBind(control, [](RefreshControl& self) {
        if (self.refreshingDirection_ == RefreshingDirectionNone) self.drogForChange();
      }));
  return control;
}

RefreshControl::~RefreshControl() {
  cancelPreviousPerformRequests(this);
  // A scroll view that is itself going away cannot be locked: nothing to undo then.
  if (auto sv = scrollView_.lock()) {
    sv->removeObserver(offsetToken_);
    sv->removeObserver(sizeToken_);
  }
}

void RefreshControl::setTopEnabled(bool enabled) {
  topEnabled_ = enabled;
  if (!enabled) {
    if (topView_) topView_->removeFromSuperview();
    // Dropping the view, not just hiding it, lets the next enabling build one of the class
    // registered by then.
    topView_.reset();
  } else if (!topView_) {
    initTopView();
  }
}

void RefreshControl::setBottomEnabled(bool enabled) {
  bottomEnabled_ = enabled;
  if (!enabled) {
    if (bottomView_) bottomView_->removeFromSuperview();
    bottomView_.reset();
  } else if (!bottomView_) {
    initBottonView();
  }
}

void RefreshControl::registerClassForTopView(const std::string& name) {
  topClass_ = registry().contains(name) ? name : kDefaultTopClass;
}

void RefreshControl::registerClassForBottomView(const std::string& name) {
  bottomClass_ = registry().contains(name) ? name : kDefaultBottomClass;
}

float RefreshControl::topBand() const {
  // The open band is never thinner than 45 points: the default inset of 70 gives 70, while an
  // inset of 20 gives 45.
  return std::max(enableInsetTop_, 45.0f);
}
float RefreshControl::bottomBand() const {
  return std::max(enableInsetBottom_, 45.0f);
}

void RefreshControl::drogForChange() {
  auto sv = scrollView_.lock();
  if (!sv) return;
  const CGFloat y = sv->contentOffset().y;
  // The finger has been lifted and the list is still moving. Without auto refresh, this is what
  // turns a long enough pull into a refresh.
  const bool letGo = sv->isDecelerating() && !sv->isDragging();
  if (topEnabled_ && y < 0) {
    // The test is strict: with the default inset of 70, an offset of -70 only resets the view,
    // while -71 prepares or engages it.
    if (y < -enableInsetTop_) {
      if (autoRefreshTop_ || letGo) {
        engageRefreshDirection(RefreshDirectionTop);
      } else {
        canEngageRefreshDirection(RefreshDirectionTop);
      }
    } else {
      didDisengageRefreshDirection(RefreshDirectionTop);
    }
  }
  // Engaging the top may have started a refresh: the bottom is then left alone.
  if (refreshingDirection_ != RefreshingDirectionNone) return;
  if (bottomEnabled_ && y > 0) {
    // The offset at which the content's end stands enableInsetBottom_ above the lower edge.
    // Content 1000 high in a view of 500 with an inset of 65 gives 565, so 566 is the first whole
    // offset that counts.
    const CGFloat threshold =
        sv->contentSize().height + enableInsetBottom_ - sv->bounds().size.height;
    if (y > threshold) {
      if (autoRefreshBottom_ || letGo) {
        engageRefreshDirection(RefreshDirectionBottom);
      } else {
        canEngageRefreshDirection(RefreshDirectionBottom);
      }
    } else {
      didDisengageRefreshDirection(RefreshDirectionBottom);
    }
  }
}

void RefreshControl::canEngageRefreshDirection(int direction) {
  // A direction that is neither top nor bottom yields a null view, and the call then does nothing.
  const auto& view = direction == RefreshDirectionTop      ? topView_
                     : direction == RefreshDirectionBottom ? bottomView_
                                                           : nullptr;
  if (auto* v = asRefreshView(view)) v->canEngageRefresh();
}

void RefreshControl::didDisengageRefreshDirection(int direction) {
  const auto& view = direction == RefreshDirectionTop      ? topView_
                     : direction == RefreshDirectionBottom ? bottomView_
                                                           : nullptr;
  if (auto* v = asRefreshView(view)) v->didDisengageRefresh();
}

void RefreshControl::engageRefreshDirection(int direction) {
  auto sv = scrollView_.lock();
  if (!sv) return;
  UIEdgeInsets inset{};
  if (direction == RefreshDirectionTop) {
    // Set before the inset changes, because a new inset can move the offset and the observer would
    // otherwise enter drogForChange again in the middle of engaging.
    refreshingDirection_ = RefreshingDirectionTop;
    inset.top = topBand();
  } else if (direction == RefreshDirectionBottom) {
    inset.bottom = bottomBand();
    refreshingDirection_ = RefreshingDirectionBottom;
  }
  // Replaces the whole inset: the edges other than the engaged one become 0.
  sv->setContentInset(inset);
  didEngageRefreshDirection(direction);
}

void RefreshControl::didEngageRefreshDirection(int direction) {
  const auto& view = direction == RefreshDirectionTop      ? topView_
                     : direction == RefreshDirectionBottom ? bottomView_
                                                           : nullptr;
  if (auto* v = asRefreshView(view)) v->startRefreshing();
  // Told after the view has started, so a delegate that finishes the refresh from inside this call
  // still stops a running view.
  if (auto d = delegate()) d->didEngageRefreshDirection(*this, direction);
}

void RefreshControl::startRefreshingDirection(int direction) {
  auto sv = scrollView_.lock();
  if (!sv) return;
  CGPoint target{};
  if (direction == RefreshDirectionTop) {
    // With the default inset the scroll ends at -70, which does not pass the strict test in
    // drogForChange, so engaging is left to the delayed call.
    target.y = -topBand();
  } else if (direction == RefreshDirectionBottom) {
    // Content shorter than the view counts as filling it: 200 in a view of 500 gives h = 500 and,
    // with a band of 65, a target of 65. Content of 1000 gives 565.
    const float h = static_cast<float>(std::max(sv->contentSize().height, sv->frame().size.height));
    target.y = bottomBand() + h - sv->bounds().size.height;
  }
  sv->setContentOffset(target, true);
  // A step of the load: until the list has asked for its rows the app is
  // busy, so a shot or a tap does not take the band's "正在加载..." for the
  // list. The call is skipped once this control has gone.
  performStepAfterDelay(0.25, "a list opening its refresh band",
                        [this, direction] { engageRefreshDirection(direction); });
}

void RefreshControl::finishRefreshingDirection(int direction) {
  if (auto sv = scrollView_.lock()) {
    UIViewAnimation::animateWithDuration(
        0.25, platform::weakBind(sv, [](UIScrollView& s) { s.setContentInset({}); }));
  }
  // Cleared after the animation call, so offset changes raised during that call are still ignored.
  // It is cleared even when the scroll view has gone.
  refreshingDirection_ = RefreshingDirectionNone;
  const auto& view = direction == RefreshDirectionTop      ? topView_
                     : direction == RefreshDirectionBottom ? bottomView_
                                                           : nullptr;
  if (auto* v = asRefreshView(view)) v->finishRefreshing();
}

void RefreshControl::initTopView() {
  auto sv = scrollView_.lock();
  if (!sv) return;
  const CGRect svFrame = sv->frame();
  // Without a size there is nothing to place the view against. Later content size changes come
  // back here while the top is enabled.
  if (svFrame.size.width == 0 || svFrame.size.height == 0) return;
  const float h = enableInsetTop_ + 45.0f;
  // The view sits directly above the content, out of sight at rest: the default inset gives a
  // height of 115 and y = -115.
  const CGRect frame = CGRectMake(0, -h, svFrame.size.width, h);
  // A view that exists is only moved and laid out again, so its state survives a content size
  // change.
  if (topView_) {
    topView_->setFrame(frame);
    if (auto* v = asRefreshView(topView_)) v->resetLayoutSubViews();
    return;
  }
  topView_ = makeView(topClass_, frame);
  if (!topView_) return;
  topView_->setBackgroundColor(UIColor::clearColor());
  sv->addSubview(topView_);
}

void RefreshControl::initBottonView() {
  auto sv = scrollView_.lock();
  if (!sv) return;
  if (sv->frame().size.width == 0 && sv->frame().size.height == 0) return;
  // Below the content, or below the visible area when the content is shorter: content 200 high in
  // bounds of 500 puts the view at y = 500.
  const float y = static_cast<float>(std::max(sv->bounds().size.height, sv->contentSize().height));
  const CGRect frame = CGRectMake(0, y, sv->bounds().size.width, enableInsetBottom_ + 45.0f);
  if (bottomView_) {
    bottomView_->setFrame(frame);
    if (auto* v = asRefreshView(bottomView_)) v->resetLayoutSubViews();
    return;
  }
  bottomView_ = makeView(bottomClass_, frame);
  if (!bottomView_) return;
  bottomView_->setBackgroundColor(UIColor::clearColor());
  sv->addSubview(bottomView_);
}
