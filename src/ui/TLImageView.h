// TLImageView: an image view that loads a remote picture through the image
// manager, can show a grey spinner while it loads, drops its load when it
// leaves its superview or goes away, and carries a white title label along
// its bottom edge (placed once, from the frame it was made with).
//
// Ownership: a view made with a factory, owned by its superview and its
// creator. The load lives in the image-view binding; the spinner's callbacks
// hold the view weakly. Thread: main.
#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "ui/TLWebImageManager.h"

class UIActivityIndicatorView;
class UILabel;

class TLImageView : public UIImageView {
 public:
  static constexpr double kTitleFontSize = 14;

  static std::shared_ptr<TLImageView> init();
  static std::shared_ptr<TLImageView> initWithFrame(const CGRect& frame);
  static std::shared_ptr<TLImageView> initWithImage(std::shared_ptr<UIImage> image);
  using UIImageView::UIImageView;
  ~TLImageView() override;

  void setImageWithURL(const std::string& url);
  void setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder);
  void setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                       TLWebImageOptions options);
  // The spinner turns until the picture arrives or the load fails; a load
  // the manager refuses without an answer leaves it turning.
  // (Only a real bool picks this form, so a lambda never reads as a flag.)
  template <std::same_as<bool> Flag>
  void setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                       TLWebImageOptions options, Flag showLoadingIndicator) {
    loadShowingIndicator(url, std::move(placeholder), options, showLoadingIndicator);
  }
  void setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                       TLWebImageOptions options, TLWebImageSuccessBlock success,
                       TLWebImageFailureBlock failure);
  void setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                       TLWebImageOptions options, TLWebImageSuccessBlock success);
  void cancelCurrentImageLoad();

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  void setTitleLabel(std::shared_ptr<UILabel> label) { titleLabel_ = std::move(label); }
  // The spinner, once a load has asked for it.
  const std::shared_ptr<UIActivityIndicatorView>& indicatorView() const { return indicatorView_; }

  void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) override;

 protected:
  // The title label, placed from the frame the view was made with.
  void setUp() override;

 private:
  void loadShowingIndicator(const std::string& url, std::shared_ptr<UIImage> placeholder,
                            TLWebImageOptions options, bool showLoadingIndicator);
  void stopIndicator();

  std::shared_ptr<UIActivityIndicatorView> indicatorView_;
  bool loadImage_ = false;
  std::shared_ptr<UILabel> titleLabel_;
};
