/*
 * Builds the guide once in setUp: two plain pages, then the last page together with the tap, with
 * one running vertical offset handed from step to step and finally used for the content height.
 * After that it only reacts to events. A released drag moves the page control or schedules the
 * end, a page control change starts an animated scroll, and a tap starts the fade. Each way of
 * ending leads to finish(), which tells the delegate and leaves the view in place.
 */
#include "app/frame/GuideScrollView.h"

#include "app/frame/GuideView.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// This table and the two picture tables are read with the same page index. They are sized by
// kPageCount, so raising that constant without adding entries would compile and leave null
// pointers at the end.
constexpr const char* kPageColors[GuideScrollView::kPageCount] = {"#e95565", "#ffca54", "#e883bc"};
// A screen exactly 568 points high has pictures of its own.
constexpr const char* kTallPictures[GuideScrollView::kPageCount] = {
    "qidong2-001.png", "qidong2-002.png", "qidong2-003.png"};
constexpr const char* kPictures[GuideScrollView::kPageCount] = {"qidong-001.png", "qidong-002.png",
                                                                "qidong-003.png"};

// Page `index` of the guide, `y` points down its scroll view, with no texts.
std::shared_ptr<GuideView> addPage(UIScrollView& scrollView, int index, CGFloat y) {
  const CGSize size = scrollView.bounds().size;
  auto page = UIView::make<GuideView>(CGRectMake(0, y, size.width, size.height));
  page->setBackgroundColor(colorWithHex(kPageColors[index]));
  page->setIconImage(UIImage::imageNamed(GuideScrollView::pageImageName(index)));
  page->titleLabel()->setText("");
  page->contentLabel()->setText("");
  scrollView.addSubview(page);
  return page;
}

}  // namespace

GuideScrollView::GuideScrollView(Key key, const CGRect& frame) : UIView(key, frame) {}

GuideScrollView::~GuideScrollView() = default;

const char* GuideScrollView::pageImageName(int index) {
  // An index outside 0 to kPageCount - 1 gives an empty name instead of reading past the tables.
  if (index < 0 || index >= kPageCount) return "";
  const bool tall = UIScreen::mainScreen()->bounds().height() == 568;
  return tall ? kTallPictures[index] : kPictures[index];
}

void GuideScrollView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::clearColor());
  const CGFloat w = bounds().width(), h = bounds().height();

  scrollView_ = UIView::make<UIScrollView>(bounds());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setDelegate(weakSelf<GuideScrollView>());
  scrollView_->setAutoresizingMask(UIViewAutoresizing::FlexibleLeftMargin |
                                   UIViewAutoresizing::FlexibleRightMargin);
  addSubview(scrollView_);

  // Traced for a height of 568: the loop places pages at 0 and 568 and leaves y at 1136,
  // appendCloseViewAtXIndex places the third there and moves y to 1704, and the content height
  // becomes 1704 + 568 = 2272.
  CGFloat y = 0;
  for (int index = 0; index < kPageCount - 1; ++index) {
    addPage(*scrollView_, index, y);
    y += h;
  }
  setupFooterView();
  appendCloseViewAtXIndex(y);
  // The fourth page height holds nothing: the guide lets what is beneath show.
  scrollView_->setContentSize(CGSizeMake(w, y + h));
  show();
}

void GuideScrollView::setupFooterView() {
  const CGFloat w = bounds().width(), h = bounds().height();
  // At a height of 568 the control's top is (568 + 480) / 2 - 20 = 504. It is added to the guide
  // and not to the scroll view, so it stays put while the pages move.
  pageControl_ = UIView::make<UIPageControl>(CGRectMake(0, (h + 480) / 2 - 20, w, 10));
  pageControl_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  pageControl_->setNumberOfPages(kPageCount);
  pageControl_->setPageIndicatorTintColor(UIColor::clearColor());
  pageControl_->setCurrentPageIndicatorTintColor(UIColor::clearColor());
  pageControl_->addTarget(sharedSelf<GuideScrollView>(), &GuideScrollView::showPanelAtPageControl,
                          UIControlEvents::ValueChanged);
  addSubview(pageControl_);
}

// `y` is a vertical offset despite the X in the name. It is changed in place because setUp goes on
// to compute the content height from it.
void GuideScrollView::appendCloseViewAtXIndex(CGFloat& y) {
  addPage(*scrollView_, kPageCount - 1, y)->setTag(kLastPageTag);
  addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weakSelf(), platform::weakBind(this, &GuideScrollView::closeAction)));
  y += bounds().height();
}

void GuideScrollView::removeCloseViewAtXIndex(CGFloat& y) {
  if (auto page = scrollView_->viewWithTag(kLastPageTag)) page->removeFromSuperview();
  y -= bounds().height();
}

void GuideScrollView::makePanelVisibleAtIndex(int) {
  UIViewAnimation::animateWithDuration(kPanelDuration, [] {});
}

void GuideScrollView::show() {
  // The enlarged scale is set outside the animation block, so it is the starting point; only the
  // return to normal size is animated.
  setTransform(CGAffineTransformMakeScale(kZoom, kZoom));
  UIViewAnimation::animateWithDuration(kEntranceDuration,
                                       [this] { setTransform(CGAffineTransformIdentity); });
}

void GuideScrollView::showPanelAtPageControl() {
  scrollView_->setContentOffset(CGPointMake(0, pageControl_->currentPage() * bounds().height()),
                                true);
}

void GuideScrollView::scrollViewDidEndDragging(UIScrollView& scrollView, bool) {
  const CGFloat height = scrollView.bounds().height();
  if (height <= 0) return;
  // The division is cut to a whole page: at a height of 568, an offset of 1000 gives 1.76 and so
  // page 1, while 1136 gives 2 and schedules the end. The check above keeps a zero height out of
  // the division.
  const int index = static_cast<int>(scrollView.contentOffset().y / height);
  if (index >= kPageCount - 1) {
    // The delayed call uses the member, since the parameter is a reference that is only known to
    // be good during this callback.
    performAfterDelay(kEndDelay, [this] { scrollViewDidEndScrollingAnimation(*scrollView_); });
  } else {
    pageControl_->setCurrentPage(index);
  }
}

void GuideScrollView::scrollViewDidEndScrollingAnimation(UIScrollView&) {
  // Several drags released within the delay each schedule an end; the first to run cancels the
  // others here before reporting.
  NSObject::cancelPreviousPerformRequests(this);
  finish();
}

void GuideScrollView::closeAction(UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UIGestureRecognizerState::Ended) return;
  // A tap may come while the entrance is still running, so the fade starts from a known state:
  // opaque and at normal size.
  setAlpha(1);
  setTransform(CGAffineTransformIdentity);
  UIViewAnimation::animateWithDuration(
      kFadeDuration,
      [this] {
        setAlpha(0);
        setTransform(CGAffineTransformMakeScale(kZoom, kZoom));
      },
      platform::weakBind(this, &GuideScrollView::finish));
}

void GuideScrollView::finish() {
  if (auto listener = delegate()) listener->didGuideScrollViewFinished();
}
