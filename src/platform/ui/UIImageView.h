// UIImageView: shows an image (or its highlighted image while highlighted),
// placed in the bounds by the view's content mode.
//
// Ownership: shared like any view. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIImage;

class UIImageView : public UIView {
 public:
  explicit UIImageView(Key key);
  UIImageView(Key key, const CGRect& frame);
  // Sized to the image.
  explicit UIImageView(Key key, std::shared_ptr<UIImage> image,
                       std::shared_ptr<UIImage> highlightedImage = nullptr);
  ~UIImageView() override;

  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image);
  const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<UIImage> image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // What the view shows now.
  std::shared_ptr<UIImage> displayedImage() const;

  // The image's size.
  CGSize sizeThatFits(CGSize size) const override;
  // Where the image is drawn within the bounds, by the content mode.
  CGRect imageRect() const;

 private:
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> highlightedImage_;
  bool highlighted_ = false;
};
