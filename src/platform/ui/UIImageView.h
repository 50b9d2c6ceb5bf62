// UIImageView: shows an image (or its highlighted image while highlighted),
// placed in the bounds by the view's content mode. While animating it shows
// its animation frames instead, one after another over animationDuration,
// the frame chosen from the run loop's clock; a repeating timer only asks
// for redraws, so an animation never keeps the loop busy and never ends by
// itself.
//
// Ownership: shared like any view. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

class NSTimer;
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

  // Frame animation. A duration of 0 or less takes 1/30 s per frame.
  void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images);
  void setAnimationDuration(double seconds);
  // Without frames nothing starts.
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animationTimer_ != nullptr; }
  // The frame shown now while animating; none otherwise.
  std::size_t currentAnimationFrame() const;

  // The image's size.
  CGSize sizeThatFits(CGSize size) const override;
  // Where the image is drawn within the bounds, by the content mode.
  CGRect imageRect() const;

 private:
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<UIImage>> animationImages_;
  double animationDuration_ = 0;
  double animationStart_ = 0;
  std::shared_ptr<NSTimer> animationTimer_;

  double frameInterval() const;
};
