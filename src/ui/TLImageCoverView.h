// TLImageCoverView: a list row's remote picture that loads itself through
// the shared image manager and, while a list scrolls, holds back pictures
// that had to be fetched, showing them when the scroll ends. It can show
// only the middle of the picture, draw a thin frame, and announce each
// arrival (TLMsgImageCoverFinishLoad) instead of showing it.
//
// A picture is held back only while both a scroll and an announced fetch of
// this view's address are under way; holding one back clears the fetch
// mark. The image cache hands over a disk hit before it announces it, so a
// disk hit shows at once and its announcement leaves the mark set for a
// later arrival. Memory hits announce nothing.
//
// Ownership: made with a factory, owned by its superview. It observes the
// list's scroll notifications and the manager's fetch announcement while it
// lives (held weakly); the 20-second spinner stop is a delayed call that
// never outlives the view; going away cancels its request. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"
#include "ui/TLWebImageManager.h"

class UIActivityIndicatorView;
class UIImage;
class UIImageView;

// Posted for each arrival while isNeedNotifi is set: no object, the picture
// as the named object kTLImageCoverImageKey, the address under "imageUrl".
inline constexpr const char* TLMsgImageCoverFinishLoad = "TLMsgImageCoverFinishLoad";
inline constexpr const char* kTLImageCoverImageKey = "image";

class TLImageCoverView : public UIView, public TLWebImageManagerDelegate {
 public:
  static constexpr double kSpinnerSide = 25;
  // The spinner stops this long after a load, whatever became of it.
  static constexpr double kLoadTimeout = 20;
  // The share of the width cut from each side by isNeedCrop.
  static constexpr double kCropFraction = 0.15;
  static constexpr const char* kStrokeColor = "#d4d4d4";

  using UIView::UIView;
  ~TLImageCoverView() override;

  void loadImageFromURL(const std::optional<std::string>& url, std::shared_ptr<UIImage> placeholder,
                        bool showIndicator);
  // Keeps the picture and shows it (its middle with isNeedCrop).
  void setImage(std::shared_ptr<UIImage> image);
  const std::shared_ptr<UIImage>& image() const { return image_; }

  // The flag setters only store: a frame set later shows on the next draw.
  bool isNeedCrop() const { return isNeedCrop_; }
  void setIsNeedCrop(bool on) { isNeedCrop_ = on; }
  bool isNeedNotifi() const { return isNeedNotifi_; }
  void setIsNeedNotifi(bool on) { isNeedNotifi_ = on; }
  bool hasStroke() const { return hasStroke_; }
  void setHasStroke(bool on) { hasStroke_ = on; }
  // Stored only.
  bool hasAlphaAnimate() const { return hasAlphaAnimate_; }
  void setHasAlphaAnimate(bool on) { hasAlphaAnimate_ = on; }

  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<UIActivityIndicatorView>& indicatorView() const { return indicatorView_; }

  void didFinishWithImageIsCacheImg(TLWebImageManager& manager,
                                    const std::shared_ptr<UIImage>& image, const std::string& url,
                                    bool isCacheImg,
                                    const TLWebImageUserInfoPtr& userInfo) override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  void loadImageFailed();
  void show(const std::shared_ptr<UIImage>& image);

  std::shared_ptr<UIActivityIndicatorView> indicatorView_;
  std::shared_ptr<UIImageView> imageView_;
  std::string imageUrl_;
  bool isDownloading_ = false;
  bool isRolling_ = false;
  bool isNeedCrop_ = false;
  bool isNeedNotifi_ = false;
  bool hasStroke_ = false;
  bool hasAlphaAnimate_ = false;
  std::shared_ptr<UIImage> image_;
};
