// GuideScrollView: the first-launch guide, three picture pages stacked
// vertically in a paging scroll view whose content is four pages high (the
// empty fourth shows what lies beneath). It enters shrinking from 1.2 to
// its size over 1.0 second.
//
// The guide ends (the delegate hears didGuideScrollViewFinished; the guide
// does not remove itself): 0.3 seconds after a drag released with the top
// at or past the third page; at the end of any animated scroll, so also
// after a page chosen on the (invisible) page control; and after a tap
// anywhere, which fades it out growing to 1.2 over 1.0 second. A drag
// released above the third page only moves the page control. Its end can
// be reported more than once (a scheduled end and a tap's fade).
//
// Ownership: a view (UIView::make), held by the launch manager and, while
// it shows, by the key window. The delegate is weak; delayed calls and the
// fade's completion hold the guide weakly. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIScrollView.h"

class UIGestureRecognizer;
class UIPageControl;

class GuideScrollViewDelegate {
 public:
  virtual ~GuideScrollViewDelegate() = default;
  virtual void didGuideScrollViewFinished() {}
};

class GuideScrollView : public UIView, public UIScrollViewDelegate {
 public:
  static constexpr int kPageCount = 3;
  static constexpr int kLastPageTag = 1234;
  static constexpr double kEndDelay = 0.3;
  static constexpr double kFadeDuration = 1.0;
  static constexpr double kEntranceDuration = 1.0;
  static constexpr CGFloat kZoom = 1.2;
  static constexpr double kPanelDuration = 0.3;

  GuideScrollView(Key key, const CGRect& frame);
  ~GuideScrollView() override;

  // The picture of page `index` (0 to 2) on the main screen.
  static const char* pageImageName(int index);

  std::shared_ptr<GuideScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<GuideScrollViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<UIPageControl>& pageControl() const { return pageControl_; }

  // The page control's change: scrolls, animated, to its page.
  void showPanelAtPageControl();
  // A tap anywhere: fades out, then reports the end.
  void closeAction(UIGestureRecognizer& recognizer);

  // Takes page 3 (kLastPageTag) out of the scroll view; `y` moves one page
  // up. Nothing calls it: the guide keeps its three pages.
  void removeCloseViewAtXIndex(CGFloat& y);
  // A kPanelDuration animation that changes nothing; nothing calls it.
  void makePanelVisibleAtIndex(int index);

  void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) override;

 protected:
  void setUp() override;

 private:
  void setupFooterView();
  // Adds page 3 at `y` and the tap over the whole guide; `y` moves one page down.
  void appendCloseViewAtXIndex(CGFloat& y);
  void show();
  void finish();

  std::shared_ptr<UIScrollView> scrollView_;
  std::shared_ptr<UIPageControl> pageControl_;
  std::weak_ptr<GuideScrollViewDelegate> delegate_;
};
