// GuideView: one page of the first-launch guide: a page picture drawn by
// the page itself, an empty background image view and two empty labels
// (the guide sets no texts). A picture side shorter than the page is
// stretched to the page; a longer one keeps its length, centred, and the
// page's edges cut the overflow.
//
// Ownership: a view (UIView::make), owned by the guide's scroll view.
// Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIImage;
class UIImageView;
class UILabel;

class GuideView : public UIView {
 public:
  GuideView(Key key, const CGRect& frame);
  ~GuideView() override;

  // Where a picture of `picture` size lies on a page of `page` size.
  static CGRect pictureRect(CGSize picture, CGSize page);

  const std::shared_ptr<UIImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<UIImage>& iconImage() const { return iconImage_; }
  // Redraws the page.
  void setIconImage(std::shared_ptr<UIImage> image);

  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> bgImageView_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UILabel> contentLabel_;
  std::shared_ptr<UIImage> iconImage_;
};
