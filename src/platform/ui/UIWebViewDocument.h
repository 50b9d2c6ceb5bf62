// The page of a UIWebView: litehtml's document with its container on the
// graphics layer. Private to UIWebView.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIWebView.h"

class CGContext;
class UIImage;

struct UIWebView::Document {
  struct Impl;
  // `owner` hears about pictures that arrive; null makes a page that
  // fetches nothing.
  Document(const std::string& html, const std::string& baseURL, std::weak_ptr<UIWebView> owner);
  ~Document();

  void render(int width);
  int height() const;
  void draw(CGContext& context, CGPoint origin, const CGRect& clip);
  // The link under the point, resolved, if any.
  std::optional<std::string> linkAt(int x, int y);
  const std::string& title() const;
  const std::string& baseURL() const;
  void cancelFetches();

  std::unique_ptr<Impl> impl;
};
