// BigViewController: the pictures of one post or record full screen on
// black. The user swipes page by page, pinches to zoom the page in view,
// and taps anywhere to close. An opener makes it with init(), sets the
// carrier of the pictures, the tapped picture's index and, for bare URL
// texts, the enter type 2, and presents it modally, animated.
//
// Every page and every load starts when the view loads. Pages are image
// views tagged 300 + position, placed side by side in a paging scroller;
// they show "imgLoading" until their picture arrives, and keep it when it
// never does or when an element is not of the enter type.
//
// Ownership: shared, like every controller; it holds its carrier, which it
// never changes. Pages load through the image-view binding, so a viewer that
// goes away mid-load cancels its loads. Thread: main.
#pragma once

#include <cstdint>
#include <memory>

#include "base/TLSubViewController.h"
#include "platform/ui/UIScrollView.h"

class TLImageItemsSource;
class UIPinchGestureRecognizer;

class BigViewController : public TLSubViewController, public UIScrollViewDelegate {
 public:
  // The tag of the first page; page i is kFirstPageTag + i.
  static constexpr int kFirstPageTag = 300;
  // Enter type: every element is a URL text.
  static constexpr std::int64_t kEnterTypeURLText = 2;
  static constexpr const char* kPlaceholderImage = "imgLoading";
  // How long a page takes to return to its natural size after a swipe.
  static constexpr double kZoomResetDuration = 1.0;

  static std::shared_ptr<BigViewController> init();

  const std::shared_ptr<TLImageItemsSource>& model() const { return model_; }
  void setModel(std::shared_ptr<TLImageItemsSource> model) { model_ = std::move(model); }
  std::int64_t index() const { return index_; }
  void setIndex(std::int64_t index) { index_ = index; }
  std::int64_t enterType() const { return enterType_; }
  void setEnterType(std::int64_t type) { enterType_ = type; }

  const std::shared_ptr<UIScrollView>& bigScrollVew() const { return bigScrollVew_; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // Zooms the page in view by the pinch's step since its last call.
  void bigViewPingImage(UIPinchGestureRecognizer& recognizer);
  // Closes the viewer.
  void BigViewTapIamgeAction();
  // A swipe came to rest: every page returns to its natural size.
  void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

 private:
  void loadSubView();
  std::size_t pictureCount() const;

  std::shared_ptr<UIScrollView> bigScrollVew_;
  std::shared_ptr<TLImageItemsSource> model_;
  std::int64_t index_ = 0;
  std::int64_t enterType_ = 0;
};
