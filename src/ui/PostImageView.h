// PostImageView: the remote picture of rows and headers (post pictures,
// avatars, group icons). It shows a placeholder at once, loads one picture by
// URL through its own loader and reveals it at once, growing from its centre
// (type 1) or cross-fading (type 2); pictures from the cache always show at
// once. A fixed mark can lie over the picture (white corners around a clear
// disc give avatars a round look), and a tap is reported to the delegate.
//
// Ownership: a view made with initWithFrame, owned by its superview and its
// creator; it owns its loader; the delegate is weak. Going away, it unhooks
// the loader, whose own end cancels the request. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"
#include "ui/PostImageLoader.h"

class NSNotification;
class PostImageView;
class UIImage;
class UIImageView;

class PostImageViewDelegate {
 public:
  virtual ~PostImageViewDelegate() = default;
  // Before anything of the reveal changes.
  virtual void willRenderLoadedImg(PostImageView& /*view*/,
                                   const std::shared_ptr<UIImage>& /*image*/) {}
  virtual void touchImageView(PostImageView& /*view*/) {}
};

class PostImageView : public UIView, public PostImageLoaderDelegate {
 public:
  // Posted with the view as object after each picture is revealed; the
  // picture travels as the notification's named object kLoadImgSuccessImageKey
  // (a UIImage).
  static constexpr const char* kLoadImgSuccessNotification =
      "PostImageView_Notification_LoadImgSuccess";
  static constexpr const char* kLoadImgSuccessImageKey = "PostImageView_Ntf_UserInfo_Img_Key";
  static constexpr const char* kCircularMarkImage = "topicImg_TopMark.png";
  static constexpr double kGrowDuration = 1.0;
  static constexpr double kGrowStartScale = 0.0001;
  static constexpr double kCrossFadeDuration = 2.0;

  static std::shared_ptr<PostImageView> initWithFrame(const CGRect& frame);
  PostImageView(Key key, const CGRect& frame);
  ~PostImageView() override;

  // Back to the placeholder state. No text: the running request is dropped
  // and nothing loads; a blank text fails at once; a text that is not an
  // http or https address loads nothing and reports nothing.
  void loadImgWithURLStr(const std::optional<std::string>& urlText,
                         std::shared_ptr<UIImage> placeholder);
  // Shows a ready picture in the placeholder's place; none changes nothing.
  void setImage(std::shared_ptr<UIImage> image);
  const std::shared_ptr<UIImage>& image() const { return image_; }
  // The loaded picture (kept while a new load runs), else the placeholder.
  std::shared_ptr<UIImage> getImage() const;
  const std::shared_ptr<UIImage>& placeHolderImg() const { return placeHolderImg_; }
  void setPlaceHolderImg(std::shared_ptr<UIImage> image);
  // Also for the placeholder and the loaded picture; the mark keeps its own.
  // The loaded picture follows the rule for a person's picture in a box
  // (fitPicture): under an aspect mode one no larger than the view keeps
  // its own size, centred.
  void setContentMode(UIViewContentMode mode);

  bool loadedImgSuccess() const { return loadedImgSuccess_; }
  bool circularCorer() const { return circularCorer_; }
  void setCircularCorer(bool shown);
  const std::shared_ptr<UIImage>& circularCorerMaskImg() const { return circularCorerMaskImg_; }
  void setCircularCorerMaskImg(std::shared_ptr<UIImage> image);
  // 0 none, 1 grow, 2 cross-fade; any other value is none.
  std::int32_t animationType() const { return animationType_; }
  void setAnimationType(std::int32_t type) { animationType_ = type; }

  std::shared_ptr<PostImageViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PostImageViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The setters only store (a view given here is not added to this one,
  // a loader is not given this view as its delegate); none keeps the
  // present one, since the view always works through all four.
  const std::shared_ptr<PostImageLoader>& imgLoader() const { return imgLoader_; }
  void setImgLoader(std::shared_ptr<PostImageLoader> loader);
  const std::shared_ptr<UIImageView>& destImgV() const { return destImgV_; }
  void setDestImgV(std::shared_ptr<UIImageView> view);
  const std::shared_ptr<UIImageView>& placeHolderImgV() const { return placeHolderImgV_; }
  void setPlaceHolderImgV(std::shared_ptr<UIImageView> view);
  const std::shared_ptr<UIImageView>& circularMarkImgV() const { return circularMarkImgV_; }
  void setCircularMarkImgV(std::shared_ptr<UIImageView> view);

  void selfViewTapAction();

  void didFinishLoadImg(PostImageLoader& loader, const std::shared_ptr<UIImage>& image,
                        std::int64_t index, bool fromCache) override;
  void didFailError(PostImageLoader& loader, const std::optional<platform::HTTPError>& error,
                    std::int64_t index) override;

 protected:
  // The placeholder, picture and mark image views, the loader and the tap.
  void setUp() override;
  void layoutSubviews() override;

 private:
  void reveal(bool fromCache);

  bool loadedImgSuccess_ = false;
  bool circularCorer_ = false;
  std::int32_t animationType_ = 0;
  std::shared_ptr<PostImageLoader> imgLoader_;
  std::shared_ptr<UIImageView> destImgV_;
  std::shared_ptr<UIImageView> placeHolderImgV_;
  std::shared_ptr<UIImageView> circularMarkImgV_;
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> placeHolderImg_;
  std::shared_ptr<UIImage> circularCorerMaskImg_;
  std::weak_ptr<PostImageViewDelegate> delegate_;
};
