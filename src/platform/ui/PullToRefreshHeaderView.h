// PullToRefreshHeaderView: the header above a list that reloads it when
// pulled down and let go.
//
// Installed on a scroll view (setScrollView), it sits just above the
// content and follows the scroll view's offset: pulled past kHeight while
// the finger is down it says "release" (Pulling); let go there, it enters
// Refreshing: the top inset grows by kHeight so the header stays in view,
// and the refreshing block and target actions run. beginRefreshing() does
// the same from the program. endRefreshing() gives the inset back, returns
// to Idle and stamps the last update time from the run loop's clock.
//
// Ownership: a subview of its scroll view, which it refers to weakly;
// action receivers are weak. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

class UIActivityIndicatorView;
class UIImageView;
class UILabel;
class UIScrollView;

enum class PullToRefreshState { Idle, Pulling, Refreshing };

class PullToRefreshHeaderView : public UIView {
 public:
  static constexpr CGFloat kHeight = 65;
  static constexpr const char* kDefaultIdleText = "下拉可以刷新";
  static constexpr const char* kDefaultPullingText = "松开立即刷新";
  static constexpr const char* kDefaultRefreshingText = "正在刷新数据中...";
  static constexpr const char* kLastUpdatePrefix = "最后更新：";

  explicit PullToRefreshHeaderView(Key key);
  ~PullToRefreshHeaderView() override;

  // Puts the header on `scrollView` (taking it off any earlier one).
  void setScrollView(const std::shared_ptr<UIScrollView>& scrollView);
  std::shared_ptr<UIScrollView> scrollView() const { return scrollView_.lock(); }

  // Runs on entering Refreshing.
  void setRefreshingBlock(std::function<void()> block) { block_ = std::move(block); }
  // Runs on entering Refreshing while `target` lives.
  void addTarget(const std::weak_ptr<NSObject>& target, std::function<void()> action);

  PullToRefreshState state() const { return state_; }
  bool isRefreshing() const { return state_ == PullToRefreshState::Refreshing; }
  void beginRefreshing();
  void endRefreshing();

  // --- texts ---
  void setTitle(std::string text, PullToRefreshState state);
  const std::string& title(PullToRefreshState state) const;
  const std::shared_ptr<UILabel>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<UILabel>& lastUpdateTimeLabel() const { return timeLabel_; }
  // Run-loop clock seconds; none before the first refresh ended.
  std::optional<double> lastUpdatedTime() const { return lastUpdated_; }
  // "今天 HH:mm" on the same day as `now`, "MM-dd HH:mm" within its year,
  // else "yyyy-MM-dd HH:mm", in the default time zone (NSDateFormatter's).
  static std::string lastUpdateText(double time, double now);

  // --- the arrow ---
  const std::shared_ptr<UIImageView>& arrowView() const { return arrowView_; }

  void layoutSubviews() override;

 protected:
  // The labels, the arrow and the spinner.
  void setUp() override;

 private:
  struct Target {
    std::weak_ptr<NSObject> receiver;
    std::function<void()> action;
  };

  void scrollViewDidMove();
  void setState(PullToRefreshState state);
  void updateTexts();
  void runActions();
  void detach();

  std::weak_ptr<UIScrollView> scrollView_;
  int observerToken_ = 0;
  PullToRefreshState state_ = PullToRefreshState::Idle;
  CGFloat insetTopBeforeRefresh_ = 0;
  std::function<void()> block_;
  std::vector<Target> targets_;
  std::string titles_[3];
  std::optional<double> lastUpdated_;
  std::shared_ptr<UILabel> stateLabel_;
  std::shared_ptr<UILabel> timeLabel_;
  std::shared_ptr<UIImageView> arrowView_;
  std::shared_ptr<UIActivityIndicatorView> activityView_;
};
