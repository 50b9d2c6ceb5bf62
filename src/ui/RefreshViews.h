// RefreshTopView, RefreshBottomView, RefreshView: the looks a refresh
// control places above and below a list's content. They change only their
// own looks; the control decides when each state comes. Subviews are placed
// by layout constraints on the view's own edges, so they follow the frame
// the control gives.
//
// Ownership: views (make with create()), owned by the refresh control and
// their scroll view. Thread: main.
#pragma once

#include <memory>

#include "base/TLImageSwitch.h"
#include "platform/ui/UIView.h"

class UIActivityIndicatorView;
class UIImageView;
class UILabel;

// What a refresh control tells its top and bottom views.
class RefreshViewDelegate {
 public:
  virtual ~RefreshViewDelegate() = default;
  virtual void resetLayoutSubViews() = 0;
  virtual void canEngageRefresh() = 0;
  virtual void didDisengageRefresh() = 0;
  virtual void startRefreshing() = 0;
  virtual void finishRefreshing() = 0;
};

// Whether the arrow picture is wanted: the application delegate's
// TLImageSwitch answer; no delegate, or one without it, counts as yes.
bool applicationWantsImages();

class RefreshTopView : public UIView, public RefreshViewDelegate {
 public:
  static constexpr const char* kArrowImage = "pull_refresh.png";
  static constexpr const char* kLoadingText = "正在加载...";
  static std::shared_ptr<RefreshTopView> create(const CGRect& frame = {});
  using UIView::UIView;

  void resetLayoutSubViews() override;
  void canEngageRefresh() override;
  void didDisengageRefresh() override;
  void startRefreshing() override;
  void finishRefreshing() override {}
  void resetViews();
  void layoutSubviews() override;

  const std::shared_ptr<UIActivityIndicatorView>& activityIndicatorView() const { return spinner_; }
  const std::shared_ptr<UIImageView>& imageView() const { return arrow_; }
  const std::shared_ptr<UILabel>& promptLabel() const { return promptLabel_; }

 private:
  std::shared_ptr<UIActivityIndicatorView> spinner_;
  std::shared_ptr<UIImageView> arrow_;
  std::shared_ptr<UILabel> promptLabel_;
};

class RefreshBottomView : public UIView, public RefreshViewDelegate {
 public:
  static std::shared_ptr<RefreshBottomView> create(const CGRect& frame = {});
  using UIView::UIView;

  void resetLayoutSubViews() override;
  void canEngageRefresh() override;
  void didDisengageRefresh() override { resetViews(); }
  void startRefreshing() override;
  void finishRefreshing() override { resetViews(); }
  void resetViews();
  void layoutSubviews() override;

  const std::shared_ptr<UIActivityIndicatorView>& activityIndicatorView() const { return spinner_; }
  const std::shared_ptr<UILabel>& loadingLabel() const { return loadingLabel_; }
  const std::shared_ptr<UILabel>& promptLabel() const { return promptLabel_; }

 private:
  std::shared_ptr<UIActivityIndicatorView> spinner_;
  std::shared_ptr<UILabel> loadingLabel_;
  std::shared_ptr<UILabel> promptLabel_;
};

class RefreshView : public UIView, public RefreshViewDelegate {
 public:
  static constexpr const char* kSpinKey = "rotationAnimation";
  static std::shared_ptr<RefreshView> create(const CGRect& frame = {});
  using UIView::UIView;

  void resetLayoutSubViews() override;
  void canEngageRefresh() override;
  void didDisengageRefresh() override { resetViews(); }
  void startRefreshing() override;
  void finishRefreshing() override;
  void resetViews();
  void layoutSubviews() override;

  const std::shared_ptr<UIImageView>& imageView() const { return arrow_; }

 private:
  std::shared_ptr<UIImageView> arrow_;
};
