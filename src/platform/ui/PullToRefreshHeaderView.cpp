#include "platform/ui/PullToRefreshHeaderView.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"

namespace {
std::size_t slot(PullToRefreshState state) {
  return static_cast<std::size_t>(state);
}
}  // namespace

PullToRefreshHeaderView::PullToRefreshHeaderView(Key key)
    : UIView(key, CGRectMake(0, -kHeight, 320, kHeight)),
      titles_{kDefaultIdleText, kDefaultPullingText, kDefaultRefreshingText} {
  setBackgroundColor(UIColor::clearColor());
  setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  stateLabel_ = UIView::make<UILabel>();
  stateLabel_->setFont(UIFont::boldSystemFontOfSize(13));
  stateLabel_->setTextColor(UIColor::colorWithWhite(0.35, 1));
  stateLabel_->setTextAlignment(NSTextAlignment::Center);
  stateLabel_->setBackgroundColor(UIColor::clearColor());
  timeLabel_ = UIView::make<UILabel>();
  timeLabel_->setFont(UIFont::systemFontOfSize(12));
  timeLabel_->setTextColor(UIColor::colorWithWhite(0.35, 1));
  timeLabel_->setTextAlignment(NSTextAlignment::Center);
  timeLabel_->setBackgroundColor(UIColor::clearColor());
  // The app ships its arrow as "arrow"; without it the view is empty.
  arrowView_ = UIView::make<UIImageView>(UIImage::imageNamed("arrow"));
  arrowView_->setFrame(CGRectMake(0, 0, 15, 40));
  activityView_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
  updateTexts();
}

void PullToRefreshHeaderView::setUp() {
  UIView::setUp();
  for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
           stateLabel_, timeLabel_, arrowView_, activityView_}) {
    addSubview(view);
  }
}

PullToRefreshHeaderView::~PullToRefreshHeaderView() {
  if (auto scroll = scrollView_.lock(); scroll && observerToken_) {
    scroll->removeObserver(observerToken_);
  }
}

void PullToRefreshHeaderView::setScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
  detach();
  if (!scrollView) return;
  scrollView_ = scrollView;
  setFrame(CGRectMake(0, -kHeight, scrollView->bounds().width(), kHeight));
  scrollView->addSubview(sharedSelf<UIView>());
  std::weak_ptr<PullToRefreshHeaderView> weak = sharedSelf<PullToRefreshHeaderView>();
  observerToken_ = scrollView->addContentOffsetObserver(
      weak, platform::weakBind(this, &PullToRefreshHeaderView::scrollViewDidMove));
  updateTexts();
}

void PullToRefreshHeaderView::detach() {
  auto scroll = scrollView_.lock();
  if (!scroll) return;
  if (observerToken_) scroll->removeObserver(observerToken_);
  observerToken_ = 0;
  if (isRefreshing()) {
    UIEdgeInsets inset = scroll->contentInset();
    inset.top = insetTopBeforeRefresh_;
    scroll->setContentInset(inset);
    state_ = PullToRefreshState::Idle;
  }
  removeFromSuperview();
  scrollView_.reset();
}

void PullToRefreshHeaderView::addTarget(const std::weak_ptr<NSObject>& target,
                                        std::function<void()> action) {
  targets_.push_back({target, std::move(action)});
}

void PullToRefreshHeaderView::scrollViewDidMove() {
  auto scroll = scrollView_.lock();
  if (!scroll || isRefreshing() || isHidden()) return;
  const CGFloat pulled = -(scroll->contentOffset().y + scroll->contentInset().top);
  if (scroll->isDragging()) {
    if (state_ == PullToRefreshState::Idle && pulled > kHeight) {
      setState(PullToRefreshState::Pulling);
    } else if (state_ == PullToRefreshState::Pulling && pulled <= kHeight) {
      setState(PullToRefreshState::Idle);
    }
  } else if (state_ == PullToRefreshState::Pulling) {
    beginRefreshing();
  }
}

void PullToRefreshHeaderView::beginRefreshing() {
  if (isRefreshing()) return;
  if (auto scroll = scrollView_.lock()) {
    UIEdgeInsets inset = scroll->contentInset();
    insetTopBeforeRefresh_ = inset.top;
    inset.top += kHeight;
    // Inside the state change: the inset moves the offset, which must not
    // look like another pull.
    state_ = PullToRefreshState::Refreshing;
    scroll->setContentInset(inset);
    // Also stops a bounce that was heading for the old top.
    if (!scroll->isDragging()) {
      scroll->setContentOffset(CGPointMake(scroll->contentOffset().x, -inset.top), true);
    }
  }
  setState(PullToRefreshState::Refreshing);
  runActions();
}

void PullToRefreshHeaderView::endRefreshing() {
  if (!isRefreshing()) return;
  lastUpdated_ = platform::RunLoop::main().now();
  setState(PullToRefreshState::Idle);
  auto scroll = scrollView_.lock();
  if (!scroll) return;
  UIEdgeInsets inset = scroll->contentInset();
  inset.top = insetTopBeforeRefresh_;
  scroll->setContentInset(inset);
  if (!scroll->isDragging() && scroll->contentOffset().y < -inset.top) {
    scroll->setContentOffset(CGPointMake(scroll->contentOffset().x, -inset.top), true);
  }
}

void PullToRefreshHeaderView::runActions() {
  // Copies: an action may end the refresh or add targets.
  const auto block = block_;
  const auto targets = targets_;
  if (block) block();
  for (const auto& target : targets) {
    if (auto keep = target.receiver.lock()) target.action();
  }
}

void PullToRefreshHeaderView::setState(PullToRefreshState state) {
  state_ = state;
  updateTexts();
}

void PullToRefreshHeaderView::setTitle(std::string text, PullToRefreshState state) {
  titles_[slot(state)] = std::move(text);
  updateTexts();
}

const std::string& PullToRefreshHeaderView::title(PullToRefreshState state) const {
  return titles_[slot(state)];
}

std::string PullToRefreshHeaderView::lastUpdateText(double time, double now) {
  // Formatters read the default time zone as they are made, so the text
  // follows the zone a test sets.
  const NSDate then = NSDate::dateWithTimeIntervalSince1970(time);
  const NSDate today = NSDate::dateWithTimeIntervalSince1970(now);
  const NSDateFormatter day("yyyy-MM-dd");
  if (day.stringFromDate(then) == day.stringFromDate(today)) {
    return "今天 " + NSDateFormatter("HH:mm").stringFromDate(then);
  }
  const NSDateFormatter year("yyyy");
  const bool sameYear = year.stringFromDate(then) == year.stringFromDate(today);
  return NSDateFormatter(sameYear ? "MM-dd HH:mm" : "yyyy-MM-dd HH:mm").stringFromDate(then);
}

void PullToRefreshHeaderView::updateTexts() {
  stateLabel_->setText(titles_[slot(state_)]);
  const double now = platform::RunLoop::main().now();
  timeLabel_->setText(std::string(kLastUpdatePrefix) +
                      (lastUpdated_ ? lastUpdateText(*lastUpdated_, now) : "无记录"));
  const bool refreshing = isRefreshing();
  arrowView_->setHidden(refreshing);
  arrowView_->setTransform(state_ == PullToRefreshState::Pulling
                               ? CGAffineTransformMakeRotation(std::numbers::pi)
                               : CGAffineTransformIdentity);
  if (refreshing) {
    activityView_->startAnimating();
  } else {
    activityView_->stopAnimating();
  }
}

void PullToRefreshHeaderView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  stateLabel_->setFrame(CGRectMake(0, h / 2 - 20, w, 20));
  timeLabel_->setFrame(CGRectMake(0, h / 2, w, 20));
  const CGPoint arrowCenter{w / 2 - 100, h / 2};
  arrowView_->setCenter(arrowCenter);
  activityView_->setCenter(arrowCenter);
}
