// TLPageControl: a page control whose dots are pictures, one picture for
// the current page's dot and one for the others (the banner carousel's
// dots). With neither picture set it is the platform's coloured page
// control.
//
// The pictures go on the dot views (the control's image-view children):
// all of them when a picture or the page count changes, only the two dots
// concerned when the page changes, and a dot view the platform makes later
// (one coming into sight) gets its picture as it is made.
//
// Ownership: shared like any view; it owns both pictures. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIPageControl.h"

class UIImage;

class TLPageControl : public UIPageControl {
 public:
  explicit TLPageControl(Key key);
  TLPageControl(Key key, const CGRect& frame);
  ~TLPageControl() override;

  const std::shared_ptr<UIImage>& imagePageStateNormal() const { return normal_; }
  void setImagePageStateNormal(std::shared_ptr<UIImage> image);
  const std::shared_ptr<UIImage>& imagePageStateHighlighted() const { return highlighted_; }
  void setImagePageStateHighlighted(std::shared_ptr<UIImage> image);

  // The platform's page handling, then the dot pictures.
  void setCurrentPage(int page);
  void setNumberOfPages(int pages);
  void updateCurrentPageDisplay();
  void updateDots();

  void layoutSubviews() override;

 protected:
  void didTapInside(const UITouch& touch) override;
  void prepareDot(UIImageView& dot, int page) override;

 private:
  // False when there are no pictures to give.
  bool applyDotImages();
  // After the page turned from `from`: the pictures of those two dots.
  void movePictures(int from);
  const std::shared_ptr<UIImage>& pictureFor(int page) const;

  std::shared_ptr<UIImage> normal_;
  std::shared_ptr<UIImage> highlighted_;
};
