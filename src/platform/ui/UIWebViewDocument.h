// The page of a UIWebView: litehtml's document with its container on the
// graphics layer. Private to UIWebView.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The onclick text of the element under the point or of the nearest
  // ancestor that has one.
  std::optional<std::string> onclickAt(int x, int y);
  // The texts of the inline <script> elements, in document order (those
  // with a src or of another type than JavaScript left out).
  const std::vector<std::string>& inlineScripts() const;
  // Every text the page shows, one line per element that holds text.
  std::string visibleText() const;
  // The box (document coordinates) of the innermost shown element whose
  // text holds `text`, preferring one whose text is exactly it.
  std::optional<CGRect> rectOfText(std::string_view text) const;
  const std::string& title() const;
  const std::string& baseURL() const;
  void cancelFetches();

  std::unique_ptr<Impl> impl;
};
