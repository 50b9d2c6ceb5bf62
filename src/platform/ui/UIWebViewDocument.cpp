/*
 * Turns an HTML string into a page that can be laid out, drawn and tapped. litehtml parses and
 * positions the elements, and calls back into a container that supplies fonts, measures text,
 * resolves addresses, loads pictures and paints on a CGContext. Parsing happens in the
 * constructor, and its callbacks fill the title, the base address and the list of scripts.
 * Positions exist only after render(width), so drawing, hit tests and text boxes need it first.
 * Taps and scripts are only reported as text; following a link or running code is left to the
 * caller. Pictures from the web arrive later and reach the page through its owner view.
 */
#include "platform/ui/UIWebViewDocument.h"

#include <litehtml.h>
#include <litehtml/el_script.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"

namespace {

// The browser defaults the pages rely on; litehtml ships none of its own.
constexpr const char* kMasterStyleSheet = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer,
section, article, nav { display: block; }
li { display: list-item; }
head, script, style, title, meta, link { display: none; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
td, th { display: table-cell; padding: 1px; }
th { font-weight: bold; }
body { margin: 8px; }
h1 { font-size: 2em; margin: .67em 0; }
h2 { font-size: 1.5em; margin: .75em 0; }
h3 { font-size: 1.17em; margin: .83em 0; }
h4, p, blockquote, ul, ol, dl { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; }
h6 { font-size: .75em; margin: 1.67em 0; }
h1, h2, h3, h4, h5, h6, b, strong { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
ol, ul, dd { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a:link { color: #0000ee; text-decoration: underline; }
center { text-align: center; }
img { display: inline-block; }
br { display: block; }
)css";

// litehtml gives channels as 0 to 255 and UIColor takes 0 to 1, so a red of 51 becomes 0.2.
std::shared_ptr<UIColor> color(const litehtml::web_color& c) {
  return UIColor::colorWithRed(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

CGRect rect(const litehtml::position& p) {
  return CGRectMake(p.x, p.y, p.width, p.height);
}

// The handle is the address of the CGContext that Document::draw passed in, so it is valid only
// during that draw call.
CGContext& contextOf(litehtml::uint_ptr hdc) {
  return *reinterpret_cast<CGContext*>(hdc);
}

// A <script> element that keeps its text, which litehtml's own keeps to
// itself.
struct ScriptElement : litehtml::el_script {
  // Whether the script runs is settled here from its attributes, because its text is not there yet
  // when the element is made.
  ScriptElement(const std::shared_ptr<litehtml::document>& page, bool javaScript)
      : litehtml::el_script(page), runs(javaScript) {}
  // get_text adds to the end of its argument, so a script whose text comes in several children
  // ends up whole and in order. The base class still gets the child and does its own bookkeeping.
  bool appendChild(const ptr& child) override {
    if (child) child->get_text(text);
    return litehtml::el_script::appendChild(child);
  }
  bool runs;
  std::string text;
};

// A src rules the element out even if it also holds text. A missing or empty type counts as
// JavaScript; otherwise the type is searched without regard to case, so "Text/JavaScript" passes
// and "application/json" does not.
bool isJavaScript(const litehtml::string_map& attributes) {
  if (attributes.count("src")) return false;
  const auto type = attributes.find("type");
  if (type == attributes.end() || type->second.empty()) return true;
  std::string lower = type->second;
  // std::tolower is undefined for negative values, hence the step through unsigned char.
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("javascript") != std::string::npos ||
         lower.find("ecmascript") != std::string::npos;
}

// White space runs as one blank, none at the ends, as a page shows text.
std::string collapsed(const std::string& text) {
  // A blank is only noted when seen and written just before the next visible character. So
  // trailing blanks are never written, and leading ones are dropped because the output is still
  // empty: "  a \n b " becomes "a b".
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string textOf(const litehtml::element::ptr& element) {
  litehtml::tstring text;
  element->get_text(text);
  return collapsed(text);
}

}  // namespace

// litehtml holds a plain pointer to this object and calls it while parsing, laying out, drawing
// and being destroyed, so it has to outlive the litehtml document.
struct UIWebView::Document::Impl : litehtml::document_container {
  virtual ~Impl() = default;

  std::weak_ptr<UIWebView> owner;
  // Starts as the page's address and changes when the page names a base of its own; links and
  // pictures resolved afterwards use the new one.
  std::string base;
  std::string title;
  litehtml::context context;
  litehtml::document::ptr document;
  // A font's handle is its index here plus one, so entries must not be removed or reordered.
  std::vector<std::shared_ptr<UIFont>> fonts;
  // Keyed by resolved address. A null picture means the address was already tried: it is still on
  // its way, or failed to load.
  std::map<std::string, std::shared_ptr<UIImage>> images;
  // Finished requests stay listed too; the list is emptied only by cancelFetches.
  std::vector<std::shared_ptr<platform::HTTPRequest>> fetches;
  std::optional<std::string> clicked;
  // Filled only during parsing; the constructor copies the texts that may run into scriptTexts and
  // then empties this list.
  std::vector<std::shared_ptr<ScriptElement>> scripts;
  std::vector<std::string> scriptTexts;
  int width = 0;

  // Handle 1 is fonts[0]. A handle of 0 wraps round to a huge index, and at() throws instead of
  // reading past the end.
  const UIFont& font(litehtml::uint_ptr handle) const { return *fonts.at(handle - 1); }

  // `relative` as browsers resolve it against `from` (the page's address
  // when empty); empty when it cannot be resolved.
  std::string resolve(const std::string& from, const litehtml::tchar_t* relative) const {
    static const NSURL blank = *NSURL::URLWithString("about:blank");
    // A base that cannot be read falls back to about:blank, so a link that is a full address of
    // its own can still be resolved.
    const auto baseURL = NSURL::URLWithString(from.empty() ? base : from).value_or(blank);
    const auto url = NSURL::URLWithString(relative ? relative : "", baseURL);
    return url ? url->absoluteString() : std::string();
  }
  std::string resolve(const litehtml::tchar_t* from, const litehtml::tchar_t* relative) const {
    return resolve(std::string(from ? from : ""), relative);
  }

  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight,
                                 litehtml::font_style, unsigned int,
                                 litehtml::font_metrics* fm) override {
    // Only size and weight choose the font: 700 gives the bold system font, 500 the regular one.
    auto f = weight >= 600 ? UIFont::boldSystemFontOfSize(size) : UIFont::systemFontOfSize(size);
    if (fm) {
      // Rounded up, so that the whole-number line box is not smaller than the font needs. The
      // descender is negated because UIFont gives it as a negative number and litehtml expects a
      // positive one.
      fm->ascent = static_cast<int>(std::ceil(f->ascender()));
      fm->descent = static_cast<int>(std::ceil(-f->descender()));
      fm->height = static_cast<int>(std::ceil(f->lineHeight()));
      fm->x_height = static_cast<int>(std::ceil(size * 0.5));
      fm->draw_spaces = false;
    }
    fonts.push_back(f);
    // Taken after the push, so the first handle is 1 and 0 is never given out.
    return fonts.size();
  }
  // Fonts stay until the page goes away: erasing one would shift the handles of those after it.
  void delete_font(litehtml::uint_ptr) override {}
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override {
    // The fraction is cut off, so 10.8 is reported as 10; draw_text makes up for this with a wider
    // box.
    return static_cast<int>(platform::sizeOfText(text, font(handle)).width);
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                 litehtml::web_color c, const litehtml::position& pos) override {
    const auto& f = font(handle);
    // The box is 10000 wider than the measured width. With one line and clipping, a box of the
    // truncated width could cut the last letter.
    contextOf(hdc).drawText(text,
                            CGRectMake(pos.x, pos.y, std::max(pos.width, 1) + 10000,
                                       std::max<CGFloat>(pos.height, f.lineHeight())),
                            f, *color(c), NSTextAlignment::Left, NSLineBreakMode::ByClipping, 1);
  }
  // One CSS pt counts as one px here, so "12pt" and "12px" text have the same size.
  int pt_to_px(int pt) const override { return pt; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto& cg = contextOf(hdc);
    cg.setFillColor(*color(marker.color));
    cg.fillEllipseInRect(rect(marker.pos));
  }
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
    if (!src || !*src) return;  // no picture, not the page itself
    const std::string url = resolve(baseurl, src);
    // An address seen before is not loaded twice, and one the view may not follow gets no entry at
    // all, which get_image_size reports as 0 by 0.
    if (images.count(url) || !UIWebView::isAllowedURL(url)) return;
    // The entry is made before loading starts, so a second use of the same picture finds it and
    // does not start another request.
    images[url] = nullptr;
    // A resource file is read on the spot, so its size is already known when litehtml asks for it.
    if (const auto file = UIWebView::resourceFileForURL(url)) {
      std::string bytes;
      if (platform::readFile(*file, bytes)) images[url] = UIImage::imageWithData(bytes);
      return;
    }
    // A page without a living owner still shows resource pictures, but fetches nothing from the
    // web.
    if (owner.expired()) return;
    auto request = platform::HTTPRequest::requestWithURL(url);
    request->setTimeOutSeconds(UIWebView::kTimeOutSeconds);
    auto weakOwner = owner;
    // The block holds the view weakly and looks the page up again on arrival, as either may be
    // gone by then. After a status of 400 or more, such as 404, the entry stays null and the
    // picture takes no room.
    request->setCompletionBlock([weakOwner, url](platform::HTTPRequest& r) {
      auto view = weakOwner.lock();
      if (!view || !view->document_ || r.responseStatusCode() >= 400) return;
      auto& impl = *view->document_->impl;
      impl.images[url] = UIImage::imageWithData(r.responseData());
      view->imageArrived();
    });
    fetches.push_back(request);
    platform::HTTPClient::shared()->start(request);
  }
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                      litehtml::size& sz) override {
    // Must resolve the address the same way as load_image, or the lookup misses. A picture still
    // on its way measures 0 by 0, so its arrival changes the layout; that is why the view is told
    // through imageArrived.
    const auto it = images.find(resolve(baseurl, src));
    if (it == images.end() || !it->second) {
      sz.width = sz.height = 0;
      return;
    }
    sz.width = static_cast<int>(it->second->size().width);
    sz.height = static_cast<int>(it->second->size().height);
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    auto& cg = contextOf(hdc);
    // Keeps the clip to this one background; without the matching restore it would cut off
    // everything drawn later.
    cg.saveGState();
    cg.clipToRect(rect(bg.clip_box));
    // The colour goes first, so that it shows only where the picture leaves it uncovered.
    if (bg.color.alpha > 0) {
      cg.setFillColor(*color(bg.color));
      cg.fillRect(rect(bg.clip_box));
    }
    if (!bg.image.empty()) {
      const auto it = images.find(resolve(bg.baseurl, bg.image.c_str()));
      if (it != images.end() && it->second) {
        cg.drawImageInRect(*it->second, CGRectMake(bg.position_x, bg.position_y,
                                                   bg.image_size.width, bg.image_size.height));
      }
    }
    cg.restoreGState();
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p,
                    bool) override {
    auto& cg = contextOf(hdc);
    // Each side is a filled strip inside the box. The bottom and right strips start their own
    // width before the edge: a box at y 10, 50 high, with a bottom border of 2 gets its strip at y
    // 58. Left and right are drawn last, so their colour wins in the corners.
    auto side = [&](const litehtml::border& border, const CGRect& r) {
      if (border.width <= 0 || border.style == litehtml::border_style_none ||
          border.style == litehtml::border_style_hidden) {
        return;
      }
      cg.setFillColor(*color(border.color));
      cg.fillRect(r);
    };
    side(b.top, CGRectMake(p.x, p.y, p.width, b.top.width));
    side(b.bottom, CGRectMake(p.x, p.y + p.height - b.bottom.width, p.width, b.bottom.width));
    side(b.left, CGRectMake(p.x, p.y, b.left.width, p.height));
    side(b.right, CGRectMake(p.x + p.width - b.right.width, p.y, b.right.width, p.height));
  }
  void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
  // The new base is itself resolved against the current one, so a relative "img/" works too. One
  // that cannot be resolved leaves the base as it was.
  void set_base_url(const litehtml::tchar_t* url) override {
    if (url && *url) {
      if (auto resolved = resolve(base, url); !resolved.empty()) base = std::move(resolved);
    }
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  // Only notes the address for linkAt. Acting on it here could replace the page while litehtml is
  // still inside its own click handling.
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
    // A link that cannot be resolved leads nowhere, as in browsers.
    if (url && *url) {
      if (auto resolved = resolve(base, url); !resolved.empty()) clicked = std::move(resolved);
    }
  }
  void set_cursor(const litehtml::tchar_t*) override {}
  // Works byte by byte. In the "C" locale, bytes above 127 are left alone, so characters of
  // several bytes in UTF-8 stay whole.
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    for (auto& c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (tt == litehtml::text_transform_uppercase) c = static_cast<char>(std::toupper(u));
      if (tt == litehtml::text_transform_lowercase) c = static_cast<char>(std::tolower(u));
    }
  }
  // Outside style sheets are not fetched: the app's pages carry their styles.
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  // The width is the one render was given; the height is a fixed nominal value, the same one
  // get_media_features reports.
  void get_client_rect(litehtml::position& client) const override {
    client.x = 0;
    client.y = 0;
    client.width = width;
    client.height = 10000;
  }
  std::shared_ptr<litehtml::element> create_element(
      const litehtml::tchar_t* tag, const litehtml::string_map& attributes,
      const std::shared_ptr<litehtml::document>& page) override {
    // Null tells litehtml to make its own element for the tag.
    if (!tag || std::string_view(tag) != "script") return nullptr;
    auto script = std::make_shared<ScriptElement>(page, isJavaScript(attributes));
    // Elements are made as the parser's tree is walked, so the list is in document order. Scripts
    // that do not run are listed as well and left out by the constructor.
    scripts.push_back(script);
    return script;
  }

  // Shown elements, parents before children.
  void walkShown(const litehtml::element::ptr& element,
                 const std::function<void(const litehtml::element::ptr&)>& visit) const {
    // A hidden element ends the walk for everything below it, even children that would be visible
    // by themselves.
    if (!element || !element->is_visible()) return;
    visit(element);
    const auto count = static_cast<int>(element->get_children_count());
    for (int i = 0; i < count; ++i) walkShown(element->get_child(i), visit);
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = width;
    media.height = media.device_height = 10000;
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "CN";
  }
};

UIWebView::Document::Document(const std::string& html, const std::string& baseURL,
                              std::weak_ptr<UIWebView> owner)
    : impl(std::make_unique<Impl>()) {
  // The owner, the base and the style sheet must be in place before createFromUTF8, which already
  // calls the container for pictures and elements.
  impl->owner = std::move(owner);
  impl->base = baseURL;
  impl->context.load_master_stylesheet(kMasterStyleSheet);
  impl->document = litehtml::document::createFromUTF8(html.c_str(), impl.get(), &impl->context);
  // Read only after parsing has finished: create_element lists a script before its text has been
  // appended.
  for (const auto& script : impl->scripts) {
    if (script->runs) impl->scriptTexts.push_back(script->text);
  }
  impl->scripts.clear();
}

UIWebView::Document::~Document() {
  // The litehtml document is dropped explicitly while the container is still complete, because it
  // calls delete_font on its way out. Left to member order, the fonts and pictures would be
  // destroyed before it.
  cancelFetches();
  impl->document.reset();
}

void UIWebView::Document::cancelFetches() {
  for (auto& request : impl->fetches) request->cancel();
  impl->fetches.clear();
}

void UIWebView::Document::render(int width) {
  // Set before the layout, during which litehtml may ask the container for the width.
  impl->width = width;
  if (impl->document) impl->document->render(width);
}

int UIWebView::Document::height() const {
  return impl->document ? impl->document->height() : 0;
}

void UIWebView::Document::draw(CGContext& context, CGPoint origin, const CGRect& clip) {
  if (!impl->document) return;
  litehtml::position area(static_cast<int>(clip.minX() - origin.x),
                          static_cast<int>(clip.minY() - origin.y),
                          static_cast<int>(std::ceil(clip.width())) + 1,
                          static_cast<int>(std::ceil(clip.height())) + 1);
  impl->document->draw(reinterpret_cast<litehtml::uint_ptr>(&context), static_cast<int>(origin.x),
                       static_cast<int>(origin.y), &area);
}

std::optional<std::string> UIWebView::Document::linkAt(int x, int y) {
  if (!impl->document) return std::nullopt;
  // Clears the link of an earlier tap, which would otherwise be returned for a point without one.
  impl->clicked.reset();
  litehtml::position::vector redraw;
  // A press and release at the same point make litehtml see a click. It calls on_anchor_click
  // before on_lbutton_up returns, so the result can be read right after. The areas to redraw are
  // collected because the calls require it, and then dropped.
  impl->document->on_lbutton_down(x, y, x, y, redraw);
  impl->document->on_lbutton_up(x, y, x, y, redraw);
  return impl->clicked;
}

const std::string& UIWebView::Document::title() const {
  return impl->title;
}
const std::string& UIWebView::Document::baseURL() const {
  return impl->base;
}

std::optional<std::string> UIWebView::Document::onclickAt(int x, int y) {
  if (!impl->document) return std::nullopt;
  // Starts at the innermost element under the point and climbs to the root. An empty onclick
  // attribute also ends the search and gives an empty string, not none.
  for (auto element = impl->document->root()->get_element_by_point(x, y, x, y); element;
       element = element->parent()) {
    if (const char* onclick = element->get_attr("onclick")) return std::string(onclick);
  }
  return std::nullopt;
}

const std::vector<std::string>& UIWebView::Document::inlineScripts() const {
  return impl->scriptTexts;
}

std::string UIWebView::Document::visibleText() const {
  std::string text;
  if (!impl->document) return text;
  impl->walkShown(impl->document->root(), [&text](const litehtml::element::ptr& element) {
    // Elements whose children are all text: a paragraph, a button, a cell.
    const auto count = static_cast<int>(element->get_children_count());
    // Text nodes and empty elements have no children; their text is reported through the element
    // around them. A div holding two paragraphs is skipped too, so "One" and "Two" give one line
    // each and do not appear a second time.
    if (count == 0) return;
    for (int i = 0; i < count; ++i) {
      if (element->get_child(i)->get_children_count() > 0) return;
    }
    if (auto line = textOf(element); !line.empty()) text += line + "\n";
  });
  return text;
}

namespace {

// Where an element shows: its own box, or for an inline element (which has
// none of its own) the boxes of what it holds, together.
std::optional<CGRect> boxOf(const litehtml::element::ptr& element) {
  const auto placement = element->get_placement();
  if (placement.width > 0 && placement.height > 0) return rect(placement);
  std::optional<CGRect> box;
  const auto count = static_cast<int>(element->get_children_count());
  for (int i = 0; i < count; ++i) {
    const auto child = element->get_child(i);
    if (!child->is_visible()) continue;
    // Boxes are joined: parts from x 10 to 50 and from 50 to 90 give one from 10 to 90. If nothing
    // inside has an area, the result is none.
    if (const auto part = boxOf(child)) box = box ? box->unionWith(*part) : *part;
  }
  return box;
}

}  // namespace

std::optional<CGRect> UIWebView::Document::rectOfText(std::string_view wanted) const {
  // An empty text would be found in every element, so it is answered with none.
  if (!impl->document || wanted.empty()) return std::nullopt;
  std::optional<CGRect> exact, containing;
  impl->walkShown(impl->document->root(), [&](const litehtml::element::ptr& element) {
    const std::string text = textOf(element);
    const bool equal = text == wanted;
    // Compared with collapsed text, so the wanted text needs single blanks too. Looking for "Save"
    // in a div "Save all" whose <b> reads "Save", the div lands in containing and the <b> in
    // exact, which is returned. Of equal matches in separate branches, the last in document order
    // wins.
    if (!equal && text.find(wanted) == std::string::npos) return;
    // Parents come first, so a later match is an element further in.
    if (const auto box = boxOf(element)) (equal ? exact : containing) = box;
  });
  return exact ? exact : containing;
}
