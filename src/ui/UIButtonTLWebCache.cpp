/*
 * Loads remote pictures into a button, either as its image or as its background image. The public
 * overloads fill in defaults and end in start(), which drops the button's current load, puts up
 * the placeholder and starts a new load. Pictures come back through show(), which reads the user
 * info sent with the request to choose between image and background and to apply a scale.
 */
#include "ui/UIButtonTLWebCache.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "ui/TLWebImageLoad.h"

namespace {

// Passed by address as the key of the button's load. Image and background loads share it, so
// starting one kind cancels the other.
const char kLoadKey = 0;
const char* const kTypeKey = "type";
const char* const kScaleKey = "scale";
const char* const kBackgroundType = "background";

constexpr UIControlState kLoadedStates[] = {UIControlState::Normal, UIControlState::Selected,
                                            UIControlState::Highlighted};

void setImages(UIButton& button, const std::shared_ptr<UIImage>& image, bool background) {
  for (auto state : kLoadedStates) {
    if (background) {
      button.setBackgroundImage(image, state);
    } else {
      button.setImage(image, state);
    }
  }
}

// Shows a partial or final picture the way the load asked for it.
void show(UIButton& button, const std::shared_ptr<UIImage>& image,
          const TLWebImageUserInfoPtr& userInfo) {
  // Without a picture the button keeps what it shows, such as the placeholder.
  if (!image) return;
  // A background picture is set as it came; a scale in the user info is not looked at.
  if (userInfo && userInfo->text(kTypeKey) == kBackgroundType) {
    setImages(button, image, true);
    return;
  }
  auto shown = image;
  // A missing, zero or negative scale leaves the picture's own scale in place, while 1.0 counts as
  // a request and sets it.
  if (auto scale = userInfo ? userInfo->number(kScaleKey) : std::nullopt; scale && *scale > 0)
    shown = UIImage::imageWithImage(*image, *scale, UIImageOrientation::Up);
  setImages(button, shown, false);
}

void start(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
           bool background, TLWebImageOptions options, TLWebImageUserInfoPtr info,
           TLWebImageSuccessBlock success, TLWebImageFailureBlock failure, bool withCallbacks) {
  auto load = TLWebImageLoad::of(button, &kLoadKey, platform::weakBind(button, &show));
  // Cancelled even when the new URL is empty, so a reused button cannot receive the picture of its
  // earlier URL.
  load->cancel();
  // Has to precede the load: a picture in the memory cache is reported before the manager's call
  // returns, and a placeholder set afterwards would cover it.
  setImages(button, placeholder, background);
  // Ends with the placeholder showing; neither callback is called.
  if (url.empty()) return;
  load->start(url, options, std::move(info), std::move(success), std::move(failure), withCallbacks);
}

TLWebImageUserInfoPtr backgroundInfo() {
  // The marker show() looks for; without it the picture would become the button's image.
  return TLWebImageUserInfo::make({{kTypeKey, kBackgroundType}});
}

}  // namespace

void setImageWithURL(UIButton& button, const std::string& url) {
  setImageWithURL(button, url, nullptr);
}

void setImageWithURL(UIButton& button, const std::string& url,
                     std::shared_ptr<UIImage> placeholder) {
  // This default downloads even while automatic download is off. The manager honours it only as
  // the whole value, so combining it with another option loses that effect.
  setImageWithURL(button, url, std::move(placeholder), TLWebImageDownloadAlways);
}

void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageOptions options) {
  setImageWithURL(button, url, std::move(placeholder), options, 1.0);
}

void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageOptions options, double scale) {
  // The scale travels in the user info and is applied when the picture arrives; the placeholder is
  // shown unscaled.
  start(button, url, std::move(placeholder), false, options,
        TLWebImageUserInfo::make({{kScaleKey, scale}}), nullptr, nullptr, false);
}

void setImageWithURL(UIButton& button, const std::string& url, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure) {
  // Options are 0 here, unlike the forms without callbacks, so with automatic download off a
  // picture missing from the caches is not fetched.
  setImageWithURL(button, url, nullptr, 0, std::move(success), std::move(failure));
}

void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageSuccessBlock success, TLWebImageFailureBlock failure) {
  setImageWithURL(button, url, std::move(placeholder), 0, std::move(success), std::move(failure));
}

void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageOptions options, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure) {
  // No user info is sent, so show() takes the image branch and keeps the picture's own scale.
  start(button, url, std::move(placeholder), false, options, nullptr, std::move(success),
        std::move(failure), true);
}

void setBackgroundImageWithURL(UIButton& button, const std::string& url) {
  setBackgroundImageWithURL(button, url, nullptr);
}

void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder) {
  // Background loads default to 0 as well, and so follow the automatic-download switch.
  setBackgroundImageWithURL(button, url, std::move(placeholder), 0);
}

void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder, TLWebImageOptions options) {
  start(button, url, std::move(placeholder), true, options, backgroundInfo(), nullptr, nullptr,
        false);
}

void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               TLWebImageSuccessBlock success, TLWebImageFailureBlock failure) {
  setBackgroundImageWithURL(button, url, nullptr, 0, std::move(success), std::move(failure));
}

void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder, TLWebImageSuccessBlock success,
                               TLWebImageFailureBlock failure) {
  setBackgroundImageWithURL(button, url, std::move(placeholder), 0, std::move(success),
                            std::move(failure));
}

void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder, TLWebImageOptions options,
                               TLWebImageSuccessBlock success, TLWebImageFailureBlock failure) {
  // The marker is needed with callbacks too, because show() has no other way to tell a background
  // load.
  start(button, url, std::move(placeholder), true, options, backgroundInfo(), std::move(success),
        std::move(failure), true);
}

void cancelCurrentImageLoad(UIButton& button) {
  // Looks up the load without creating one, so a button that never loaded is left alone. Through
  // the shared key this stops an image or a background load alike, and the pictures already set
  // stay.
  if (auto load = TLWebImageLoad::existing(button, &kLoadKey)) load->cancel();
}
