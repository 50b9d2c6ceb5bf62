// UIButtonTLWebCache: loads a remote picture into a button, as its image or
// its background image, for the normal, selected and highlighted states
// (never the disabled one), through the shared image manager. A new load
// cancels the previous one and sets the placeholder at once. The plain
// URL-and-placeholder form insists on downloading (option 16) even while
// automatic download is off.
//
// Ownership: the load's state lives in a TLWebImageLoad kept as an associated
// value of the button; the manager holds it weakly, and it holds the button
// weakly, so a button that goes away mid-load cancels its request.
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "ui/TLWebImageManager.h"

class UIButton;
class UIImage;

void setImageWithURL(UIButton& button, const std::string& url);
void setImageWithURL(UIButton& button, const std::string& url,
                     std::shared_ptr<UIImage> placeholder);
void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageOptions options);
// The picture is remade with `scale` (when above 0) before it is set.
void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageOptions options, double scale);
void setImageWithURL(UIButton& button, const std::string& url, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure);
void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageSuccessBlock success, TLWebImageFailureBlock failure);
void setImageWithURL(UIButton& button, const std::string& url, std::shared_ptr<UIImage> placeholder,
                     TLWebImageOptions options, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure);

void setBackgroundImageWithURL(UIButton& button, const std::string& url);
void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder);
void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder, TLWebImageOptions options);
void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               TLWebImageSuccessBlock success, TLWebImageFailureBlock failure);
void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder, TLWebImageSuccessBlock success,
                               TLWebImageFailureBlock failure);
void setBackgroundImageWithURL(UIButton& button, const std::string& url,
                               std::shared_ptr<UIImage> placeholder, TLWebImageOptions options,
                               TLWebImageSuccessBlock success, TLWebImageFailureBlock failure);

void cancelCurrentImageLoad(UIButton& button);
