#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/foundation/HashMix.h"
#include "platform/foundation/RecentlyUsed.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"

namespace platform {
namespace {

// A text view keeps this much space between its text and its sides, as the
// phone's text container does.
constexpr CGFloat kTextViewLinePadding = 5;
constexpr CGFloat kCaretWidth = 2;
constexpr int kSpokes = 12;
constexpr CGFloat kCullMargin = 2;

// Between a view's bounds coordinates and its superview's: about the centre.
CGAffineTransform boundsToSuperview(const UIView& view) {
  const CGRect& b = view.bounds();
  return CGAffineTransformMakeTranslation(-(b.origin.x + b.size.width / 2),
                                          -(b.origin.y + b.size.height / 2))
      .concat(view.transform())
      .concat(CGAffineTransformMakeTranslation(view.center().x, view.center().y));
}

std::shared_ptr<UIColor> orBlack(const std::shared_ptr<UIColor>& color) {
  return color ? color : UIColor::blackColor();
}

std::shared_ptr<UIColor> placeholderColor() {
  static const auto grey = UIColor::colorWithWhite(0.7, 1);
  return grey;
}

// The area a view and the subviews it does not clip may cover, in its bounds coordinates.
CGRect drawnExtent(const UIView& view) {
  CGRect extent = view.bounds();
  const CALayer& layer = *view.layer();
  if (layer.shadowOpacity() > 0) {
    const CGFloat r = layer.shadowRadius();
    extent = extent.unionWith(view.bounds()
                                  .offsetBy(layer.shadowOffset().width, layer.shadowOffset().height)
                                  .insetBy(-r, -r));
  }
  if (view.clipsToBounds()) return extent;
  for (const auto& sub : view.subviews()) {
    if (sub->isHidden()) continue;
    extent = extent.unionWith(boundsToSuperview(*sub).apply(drawnExtent(*sub)));
  }
  return extent;
}

// Whether the view's own background covers every point of its bounds.
bool paintsItsBounds(const UIView& view) {
  const auto& background = view.backgroundColor();
  return background && background->alpha() >= 1 && view.alpha() >= 1 &&
         view.layer()->cornerRadius() <= 0;
}

// Whether drawing `view` paints every point of its bounds with an opaque
// colour: its own background does, or one subview's does over all of them
// (a window's bare root view holding the controller's view). A few levels
// down only: past them the walk would cost what it saves.
bool coversItsBounds(const UIView& view, int depth = 0) {
  constexpr int kLevels = 4;
  if (view.isHidden() || view.alpha() < 1) return false;
  if (paintsItsBounds(view)) return true;
  if (depth >= kLevels || (view.layer()->masksToBounds() && view.layer()->cornerRadius() > 0)) {
    return false;
  }
  for (const auto& sub : view.subviews()) {
    const CGAffineTransform toView = boundsToSuperview(*sub);
    if (toView.b != 0 || toView.c != 0) continue;
    if (toView.apply(sub->bounds()).contains(view.bounds()) && coversItsBounds(*sub, depth + 1)) {
      return true;
    }
  }
  return false;
}

// Views that draw a single thing can fade by the context's alpha; the rest
// need their drawing gathered first so overlaps fade as one.
bool drawsOneThing(const UIView& view) {
  if (!view.subviews().empty() || view.layer()->borderWidth() > 0 ||
      view.layer()->shadowOpacity() > 0) {
    return false;
  }
  if (typeid(view) == typeid(UIView)) return true;
  if (typeid(view) == typeid(UIImageView)) return !view.backgroundColor();
  return false;
}

// Whether a label's text would leave every pixel as it was: the text is in
// the opaque colour of the backdrop it lies on, which is its superview's
// plain background (a plain view or button that draws nothing else), square
// and wholly around the label (whose lines are laid out within its width),
// and nothing else is drawn there before it. Text in that colour blends to that colour
// exactly, so it is not laid out and drawn (a timetable writes each course's
// name white on its white slot, under the course's block).
bool textCannotShow(const UILabel& label, const UIColor& color) {
  const auto backdrop = label.superview();
  if (!backdrop || (typeid(*backdrop) != typeid(UIView) && typeid(*backdrop) != typeid(UIButton)) ||
      !platform::textBlendsIntoBackdrop(label, color, *backdrop)) {
    return false;
  }
  const CGRect frame = label.frame();
  if (!backdrop->bounds().contains(frame)) return false;
  for (const auto& sibling : backdrop->subviews()) {
    if (sibling.get() == &label) return true;
    if (!sibling->isHidden() && sibling->alpha() > 0 &&
        boundsToSuperview(*sibling).apply(drawnExtent(*sibling)).intersects(frame)) {
      return false;
    }
  }
  return false;
}

// The phone's single-line text placement: one line, centred vertically in `rect`.
CGRect lineRect(const CGRect& rect, const UIFont& font) {
  const CGFloat height = std::ceil(font.lineHeight());
  return {{rect.minX(), rect.midY() - height / 2}, {rect.width(), height}};
}

CGFloat alignedX(const CGRect& rect, CGFloat width, NSTextAlignment alignment) {
  switch (alignment) {
    case NSTextAlignment::Center:
      return rect.midX() + width / 2;
    case NSTextAlignment::Right:
      return rect.maxX();
    default:
      return rect.minX() + width;
  }
}

void drawCaret(CGContext& context, const UIView& view, CGFloat x, CGFloat top, CGFloat height,
               const CGRect& within) {
  x = std::clamp(x, within.minX(), std::max(within.minX(), within.maxX() - kCaretWidth));
  context.setFillColor(*orBlack(view.tintColor()));
  context.fillRect({{x, top}, {kCaretWidth, height}});
}

}  // namespace

// Laid-out texts of recent pictures: a screen drawn again mostly shows the
// texts it showed before, and laying a text out costs more than drawing it.
struct Renderer::TextCache {
  static constexpr std::size_t kCapacity = 512;

  struct Key {
    std::string text;
    std::string font;
    bool bold;
    CGFloat size;
    CGFloat width;
    CGFloat height;
    NSLineBreakMode mode;
    int lines;
    NSTextAlignment alignment;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<std::string>()(k.text);
      auto mix = [&h](std::size_t v) { platform::hashMix(h, v); };
      mix(std::hash<std::string>()(k.font));
      mix(std::hash<CGFloat>()(k.size));
      mix(std::hash<CGFloat>()(k.width));
      mix(std::hash<CGFloat>()(k.height));
      mix(static_cast<std::size_t>(k.mode) * 31 + static_cast<std::size_t>(k.alignment) * 7 +
          static_cast<std::size_t>(k.lines) * 131 + (k.bold ? 1 : 0));
      return h;
    }
  };

  const TextLayout& layout(std::string_view text, const UIFont& font,
                           const TextLayout::Options& options) {
    Key key{std::string(text),     font.fontName() + "|" + font.familyName(),
            font.isBold(),         font.pointSize(),
            options.width,         options.height,
            options.lineBreakMode, options.numberOfLines,
            options.alignment};
    if (const TextLayout* kept = layouts.find(key)) return *kept;
    return layouts.put(std::move(key), TextLayout(text, font, options));
  }

  platform::RecentlyUsed<Key, TextLayout, KeyHash> layouts{kCapacity};
};

struct Renderer::Pass {
  explicit Pass(TextCache& cache) : texts(cache) {}

  TextCache& texts;
  bool animates = false;
  // What the nearest ancestor that masks to bounds lets through, in the
  // context's base space (its user space with no transform concatenated);
  // none where no such ancestor is known. A view whose drawing falls wholly
  // outside is skipped with its subviews: a long scroll view then costs what
  // its visible part costs.
  std::vector<std::optional<CGRect>> visible;
  // How many clipping ancestors cover some pixels only in part (rounded, or
  // edges between pixels): under one, a pixel covered twice differs from
  // one covered once, so nothing is left out as hidden under a sibling.
  int softClips = 0;
  // Device pixels that views drawn later paint over whole: those of the
  // later siblings of a view and of each of its ancestors, innermost first.
  struct PaintedLater {
    std::span<const CGRect> rects;
    const PaintedLater* outer;
  };
  // For the view about to be drawn; taken by it (drawContents).
  const PaintedLater* paintedOver = nullptr;
  // Those that meet the background being filled (reused).
  std::vector<CGRect> leftAlone;

  bool outsideVisible(const UIView& view, const CGContext& context) const {
    return culled(view, context.getCTM());
  }

  // From `context`'s base space to its device pixels.
  static CGAffineTransform baseToDeviceOf(const CGContext& context) {
    return CGAffineTransformMakeScale(context.scale(), context.scale());
  }

  // Whether `toDevice` keeps a view's bounds square to the pixels: no turn,
  // no flip.
  static bool squareToPixels(const CGAffineTransform& toDevice) {
    return toDevice.b == 0 && toDevice.c == 0 && toDevice.a > 0 && toDevice.d > 0;
  }

  // The whole device pixels within `area` less `insetY` at its top and
  // bottom (empty when none); edges within a rounding error of a pixel's
  // edge count as on it.
  static CGRect wholePixelsWithin(const CGRect& area, CGFloat insetY) {
    constexpr CGFloat kSlack = 1e-6;
    const CGFloat x0 = std::ceil(area.minX() - kSlack);
    const CGFloat x1 = std::floor(area.maxX() + kSlack);
    const CGFloat y0 = std::ceil(area.minY() + insetY - kSlack);
    const CGFloat y1 = std::floor(area.maxY() - insetY + kSlack);
    if (!(x1 > x0 && y1 > y0)) return CGRectZero;
    return {{x0, y0}, {x1 - x0, y1 - y0}};
  }

  // For each of `subviews`, whether a later sibling's opaque background
  // paints every pixel it could touch, so that drawing it (and its
  // subviews) would change no pixel. A coverer counts only when its bounds
  // lie square to the pixels (no turn), filled by an opaque colour without
  // corner radius at full alpha, and it is itself drawn; only the pixels it
  // covers whole count, so its antialiased edges still show what is under.
  std::vector<bool> hiddenUnderSiblings(const std::vector<std::shared_ptr<UIView>>& subviews,
                                        const CGContext& context) const {
    std::vector<bool> hidden(subviews.size(), false);
    if (softClips > 0 || context.isYUp() || subviews.size() < 2) return hidden;
    const CGAffineTransform toBase = context.getCTM();
    const CGAffineTransform baseToDevice = baseToDeviceOf(context);
    std::vector<CGRect> solid;  // device pixels wholly painted by later siblings
    for (std::size_t i = subviews.size(); i-- > 0;) {
      const UIView& sub = *subviews[i];
      if (sub.isHidden() || sub.alpha() <= 0) continue;
      const CGAffineTransform subToBase = boundsToSuperview(sub).concat(toBase);
      const CGAffineTransform subToDevice = subToBase.concat(baseToDevice);
      if (!solid.empty()) {
        const CGRect reach =
            subToDevice.apply(drawnExtent(sub).insetBy(-kCullMargin, -kCullMargin));
        const CGRect pixels{{std::floor(reach.minX()), std::floor(reach.minY())},
                            {std::ceil(reach.maxX()) - std::floor(reach.minX()),
                             std::ceil(reach.maxY()) - std::floor(reach.minY())}};
        for (const CGRect& area : solid) {
          if (area.minX() <= pixels.minX() && area.minY() <= pixels.minY() &&
              area.maxX() >= pixels.maxX() && area.maxY() >= pixels.maxY()) {
            hidden[i] = true;
            break;
          }
        }
        if (hidden[i]) continue;
      }
      const bool square = squareToPixels(subToDevice);
      if (!square || !paintsItsBounds(sub) || culled(sub, subToBase)) continue;
      const CGRect whole = wholePixelsWithin(subToDevice.apply(sub.bounds()), 0);
      if (!whole.isEmpty()) solid.push_back(whole);
    }
    return hidden;
  }

  // The device pixels that drawing each of `subviews` paints over whole,
  // one child's after another's (rects[from[i]] up to rects[from[i + 1]]).
  struct PaintedWhole {
    std::vector<CGRect> rects;
    std::vector<std::size_t> from;
  };

  // For each of `subviews` not `hidden`, the pixels its drawing paints over
  // whole (see addPaintedWhole). None under a clip that covers pixels in
  // part, where a pixel painted whole is still blended with what is under.
  PaintedWhole paintedWholeBy(const std::vector<std::shared_ptr<UIView>>& subviews,
                              const std::vector<bool>& hidden, const CGContext& context) const {
    PaintedWhole whole;
    // None counted: `from` stays empty, and no child has a later one's.
    if (softClips > 0 || context.isYUp() || subviews.size() < 2) return whole;
    whole.from.reserve(subviews.size() + 1);
    const CGAffineTransform toBase = context.getCTM();
    const CGAffineTransform baseToDevice = baseToDeviceOf(context);
    for (std::size_t i = 0; i < subviews.size(); ++i) {
      whole.from.push_back(whole.rects.size());
      if (hidden[i]) continue;
      const UIView& sub = *subviews[i];
      addPaintedWhole(sub, boundsToSuperview(sub).concat(toBase), baseToDevice, 1, std::nullopt,
                      whole.rects);
    }
    whole.from.push_back(whole.rects.size());
    return whole;
  }

  // The device pixels that drawing `view` through `toBase` paints over
  // whole, within `clip`: its background's when the background is opaque
  // (the band between its straight sides from below its top corners to
  // above its bottom ones), drawn square to the pixels without fading;
  // without a background of its own, its subviews' (`levels` down: a
  // course's block is a clear view holding its faces).
  void addPaintedWhole(const UIView& view, const CGAffineTransform& toBase,
                       const CGAffineTransform& baseToDevice, int levels,
                       std::optional<CGRect> clip, std::vector<CGRect>& out) const {
    if (view.isHidden() || view.alpha() < 1) return;
    const CGAffineTransform toDevice = toBase.concat(baseToDevice);
    // A view left out as wholly outside the clip is counted all the same:
    // no pixel of its area is drawn into.
    if (!squareToPixels(toDevice)) return;
    const CGRect& b = view.bounds();
    const auto& background = view.backgroundColor();
    if (background && background->alpha() >= 1) {
      const CGFloat radius =
          std::clamp<CGFloat>(view.layer()->cornerRadius(), 0,
                              std::max<CGFloat>(0, std::min(b.width(), b.height()) / 2));
      CGRect inner = wholePixelsWithin(toDevice.apply(b), radius * toDevice.d);
      if (clip) inner = inner.intersection(*clip);
      if (!inner.isEmpty()) out.push_back(inner);
      return;
    }
    if (levels == 0 || view.subviews().empty()) return;
    if (view.layer()->masksToBounds()) {
      if (view.layer()->cornerRadius() > 0) return;
      const CGRect area = wholePixelsWithin(toDevice.apply(b), 0);
      // Only a clip on whole pixels leaves the pixels within it whole.
      if (!(area == toDevice.apply(b))) return;
      clip = clip ? clip->intersection(area) : area;
    }
    for (const auto& sub : view.subviews()) {
      addPaintedWhole(*sub, boundsToSuperview(*sub).concat(toBase), baseToDevice, levels - 1, clip,
                      out);
    }
  }

  // Adds to `leftAlone` the device pixels within `area` that `view`'s
  // subviews paint over whole, drawn after its background: a window's, a
  // screen's and a list's backgrounds lie under views that cover them. None
  // where the view clips them to a shape that covers pixels in part, since
  // their pixels there are blended with the background.
  void paintedWholeBySubviews(const UIView& view, const CGContext& context, const CGRect& area) {
    if (softClips > 0 || context.isYUp() || view.subviews().empty()) return;
    const CGAffineTransform toBase = context.getCTM();
    const CGAffineTransform baseToDevice = baseToDeviceOf(context);
    std::optional<CGRect> clip;
    if (view.layer()->masksToBounds()) {
      if (!clipsWholePixels(view.bounds(), view.layer()->cornerRadius(), context)) return;
      clip = toBase.concat(baseToDevice).apply(view.bounds());
    }
    const std::size_t from = leftAlone.size();
    for (const auto& sub : view.subviews()) {
      addPaintedWhole(*sub, boundsToSuperview(*sub).concat(toBase), baseToDevice, 1, clip,
                      leftAlone);
    }
    // Only those that meet the background.
    const auto outside = [&area](const CGRect& r) { return !r.intersects(area); };
    leftAlone.erase(std::remove_if(leftAlone.begin() + static_cast<std::ptrdiff_t>(from),
                                   leftAlone.end(), outside),
                    leftAlone.end());
  }

  // The pixels painted over later that `area` (device pixels) meets. They
  // are many (a timetable's blocks over each slot), so compared as they
  // are made: with their sizes positive.
  std::span<const CGRect> leftAloneWithin(const CGRect& area) {
    leftAlone.clear();
    const CGFloat x0 = area.minX(), y0 = area.minY(), x1 = area.maxX(), y1 = area.maxY();
    for (const PaintedLater* later = paintedOver; later; later = later->outer) {
      for (const CGRect& rect : later->rects) {
        if (rect.origin.x < x1 && rect.origin.y < y1 && rect.origin.x + rect.size.width > x0 &&
            rect.origin.y + rect.size.height > y0) {
          leftAlone.push_back(rect);
        }
      }
    }
    return leftAlone;
  }

  // Whether `view`, drawn through `toBase`, falls wholly outside what the
  // nearest clipping ancestor lets through.
  bool culled(const UIView& view, const CGAffineTransform& toBase) const {
    if (visible.empty() || !visible.back()) return false;
    // A margin for what strays past a view's extent (antialiasing, glyph ink).
    const CGRect extent = drawnExtent(view).insetBy(-kCullMargin, -kCullMargin);
    return !toBase.apply(extent).intersects(*visible.back());
  }

  // Whether a clip to `bounds` (rounded by `radius`) covers every pixel
  // either whole or not at all.
  static bool clipsWholePixels(const CGRect& bounds, CGFloat radius, const CGContext& context) {
    if (radius > 0 || context.isYUp()) return false;
    const CGAffineTransform toDevice = context.getCTM().concat(baseToDeviceOf(context));
    if (toDevice.b != 0 || toDevice.c != 0) return false;
    const CGRect area = toDevice.apply(bounds);
    const auto whole = [](CGFloat v) { return std::abs(v - std::round(v)) < 1e-6; };
    return whole(area.minX()) && whole(area.minY()) && whole(area.maxX()) && whole(area.maxY());
  }

  void pushVisible(const CGRect& bounds, const CGContext& context) {
    const CGRect area = context.getCTM().apply(bounds);
    if (visible.empty() || !visible.back()) {
      visible.emplace_back(area);
    } else {
      const CGRect inside = visible.back()->intersection(area);
      visible.emplace_back(inside);
    }
  }

  // As CGContext::drawText, with the layout kept for the next picture.
  void drawText(CGContext& context, std::string_view text, const CGRect& rect, const UIFont& font,
                const UIColor& color, NSTextAlignment alignment, NSLineBreakMode mode, int lines) {
    if (text.empty()) return;
    TextLayout::Options options;
    options.width = rect.width();
    options.height = rect.height();
    options.lineBreakMode = mode;
    options.numberOfLines = lines;
    options.alignment = alignment;
    context.drawTextLayout(texts.layout(text, font, options), rect.origin, color);
  }

  // `view` over its superview, whose coordinates are the context's user space.
  void drawTree(UIView& view, CGContext& context) {
    if (view.isHidden() || view.alpha() <= 0) return;
    context.saveGState();
    context.concatCTM(boundsToSuperview(view));
    if (!outsideVisible(view, context)) drawFaded(view, context);
    context.restoreGState();
  }

  // `view` in its own bounds coordinates, faded by its alpha.
  void drawFaded(UIView& view, CGContext& context) {
    const double alpha = std::min(1.0, view.alpha());
    if (alpha >= 1) {
      drawContents(view, context);
    } else if (drawsOneThing(view)) {
      context.setAlpha(alpha);
      drawContents(view, context);
    } else {
      drawGroup(view, context, alpha);
    }
  }

  // Draws the view into a picture of its own, then that picture at `alpha`.
  void drawGroup(UIView& view, CGContext& context, double alpha) {
    const int pw = context.pixelWidth(), ph = context.pixelHeight();
    const CGAffineTransform baseToDevice =
        context.isYUp() ? CGAffineTransform{1, 0, 0, -1, 0, static_cast<CGFloat>(ph)}
                        : CGAffineTransformMakeScale(context.scale(), context.scale());
    const CGAffineTransform toDevice = context.getCTM().concat(baseToDevice);
    const CGRect area = toDevice.apply(drawnExtent(view));
    const int x0 = static_cast<int>(std::floor(std::max(0.0, area.minX())));
    const int y0 = static_cast<int>(std::floor(std::max(0.0, area.minY())));
    const int x1 = static_cast<int>(std::ceil(std::min<CGFloat>(pw, area.maxX())));
    const int y1 = static_cast<int>(std::ceil(std::min<CGFloat>(ph, area.maxY())));
    if (x1 <= x0 || y1 <= y0) return;

    const CGFloat scale = context.isYUp() ? 1 : context.scale();
    auto layer = CGContext::makeForImage(x1 - x0, y1 - y0, scale);
    if (!layer) return;
    layer->concatCTM(toDevice.concat(CGAffineTransformMakeTranslation(-x0, -y0))
                         .concat(CGAffineTransformMakeScale(1 / scale, 1 / scale)));
    // The group's picture has a space of its own: no known clip inside it,
    // and nothing painted over it later that lies in its pixels.
    visible.emplace_back(std::nullopt);
    paintedOver = nullptr;
    drawContents(view, *layer);
    visible.pop_back();
    auto picture = layer->makeImage();

    context.saveGState();
    context.concatCTM(toDevice.inverted());  // user space is now the device's pixels
    context.setAlpha(alpha);
    context.drawImageInRect(*picture,
                            {{static_cast<CGFloat>(x0), static_cast<CGFloat>(y0)},
                             {static_cast<CGFloat>(x1 - x0), static_cast<CGFloat>(y1 - y0)}});
    context.restoreGState();
  }

  void drawContents(UIView& view, CGContext& context) {
    const PaintedLater* later = paintedOver;
    const CALayer& layer = *view.layer();
    const CGRect& b = view.bounds();
    const CGFloat radius = layer.cornerRadius();
    const auto& background = view.backgroundColor();

    if (layer.shadowOpacity() > 0 && background && background->alpha() > 0) {
      drawShadow(layer, b, context);
    }
    if (background && background->alpha() > 0) {
      context.setFillColor(*background);
      const CGRect area = context.getCTM().concat(baseToDeviceOf(context)).apply(b).insetBy(-1, -1);
      leftAloneWithin(area);
      paintedWholeBySubviews(view, context, area);
      context.fillRoundedRect(b, radius, leftAlone);
    }
    paintedOver = nullptr;

    context.saveGState();
    const bool clips = layer.masksToBounds();
    const bool softClip = clips && !clipsWholePixels(b, radius, context);
    if (clips) {
      context.beginPath();
      context.addRoundedRect(b, radius);
      context.clip();
      pushVisible(b, context);
    }
    if (softClip) ++softClips;
    drawKnownContent(view, context);
    context.saveGState();
    UIGraphicsPushContext(context);
    view.drawRect(context, b);
    UIGraphicsPopContext();
    context.restoreGState();
    view.clearNeedsDisplay();
    // Copied: drawing must not be disturbed by a tree that changes under it.
    const auto subviews = view.subviews();
    const std::vector<bool> hidden = hiddenUnderSiblings(subviews, context);
    const PaintedWhole whole = paintedWholeBy(subviews, hidden, context);
    for (std::size_t i = 0; i < subviews.size(); ++i) {
      if (hidden[i]) continue;
      // What the later siblings paint, then what is painted after this view.
      const std::size_t from = whole.from.empty() ? whole.rects.size() : whole.from[i + 1];
      const PaintedLater siblings{
          std::span<const CGRect>(whole.rects.data() + from, whole.rects.size() - from), later};
      paintedOver = siblings.rects.empty() ? later : &siblings;
      drawTree(*subviews[i], context);
      paintedOver = nullptr;
    }
    if (softClip) --softClips;
    if (clips) visible.pop_back();
    context.restoreGState();

    if (layer.borderWidth() > 0) {
      const CGFloat w = layer.borderWidth();
      context.setStrokeColor(*orBlack(layer.borderColor()));
      context.setLineWidth(w);
      context.beginPath();
      context.addRoundedRect(b.insetBy(w / 2, w / 2), std::max<CGFloat>(0, radius - w / 2));
      context.strokePath();
    }
  }

  // A soft shadow of the layer's rounded rect: rings of the shadow colour
  // spread over the radius.
  static void drawShadow(const CALayer& layer, const CGRect& b, CGContext& context) {
    const auto color = orBlack(layer.shadowColor());
    const CGRect base = b.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
    const CGFloat blur = std::max<CGFloat>(0, layer.shadowRadius());
    const int rings = std::max(1, static_cast<int>(std::ceil(blur)));
    const double each = layer.shadowOpacity() * color->alpha() / rings;
    context.setFillColor(*color->colorWithAlphaComponent(std::min(1.0, each)));
    for (int i = 0; i < rings; ++i) {
      const CGFloat spread = blur * (1 - 2.0 * (i + 0.5) / rings);
      context.beginPath();
      context.addRoundedRect(base.insetBy(-spread, -spread),
                             std::max<CGFloat>(0, layer.cornerRadius() + spread));
      context.fillPath();
    }
  }

  void drawKnownContent(UIView& view, CGContext& context) {
    if (auto* label = dynamic_cast<UILabel*>(&view)) {
      drawLabel(*label, context);
    } else if (auto* imageView = dynamic_cast<UIImageView*>(&view)) {
      if (auto image = imageView->displayedImage()) {
        context.drawImageInRect(*image, imageView->imageRect());
      }
    } else if (auto* field = dynamic_cast<UITextField*>(&view)) {
      drawTextField(*field, context);
    } else if (auto* textView = dynamic_cast<UITextView*>(&view)) {
      drawTextView(*textView, context);
    } else if (auto* spinner = dynamic_cast<UIActivityIndicatorView*>(&view)) {
      drawSpinner(*spinner, context);
    }
  }

  void drawLabel(const UILabel& label, CGContext& context) {
    const auto& attributed = label.attributedText();
    if (label.text().empty() && !attributed) return;
    if (textCannotShow(label, *orBlack(label.currentTextColor()))) return;
    auto font = label.font() ? label.font() : UIFont::systemFontOfSize(17);
    const CGRect& b = label.bounds();
    const int lines = label.numberOfLines();
    NSLineBreakMode mode = label.lineBreakMode();
    // With no line limit the text wraps, whatever the mode says.
    if (lines == 0 && mode != NSLineBreakMode::ByCharWrapping)
      mode = NSLineBreakMode::ByWordWrapping;

    CGRect textRect = label.textRectForBounds(b, lines);
    if (label.adjustsFontSizeToFitWidth() && lines == 1 && !attributed) {
      const CGFloat natural = sizeOfText(label.text(), *font).width;
      if (natural > b.width() && natural > 0) {
        const CGFloat least = label.minimumScaleFactor() > 0 ? label.minimumScaleFactor() : 0.1;
        font = font->fontWithSize(font->pointSize() * std::max(least, b.width() / natural));
        textRect = lineRect(b, *font);
      }
    }
    // The text rect is as wide as the text; alignment works across the whole width.
    const CGRect rect{{b.minX(), textRect.minY()}, {b.width(), textRect.height()}};
    auto draw = [&](const CGRect& where, const UIColor& color) {
      if (attributed) {
        context.drawAttributedText(*attributed, where, *font, color, label.textAlignment(), mode,
                                   lines);
      } else {
        drawText(context, label.text(), where, *font, color, label.textAlignment(), mode, lines);
      }
    };
    if (const auto& shadow = label.shadowColor()) {
      draw(rect.offsetBy(label.shadowOffset().width, label.shadowOffset().height), *shadow);
    }
    draw(rect, *orBlack(label.currentTextColor()));
  }

  static void drawFieldBackground(const UITextField& field, CGContext& context) {
    const CGRect border = field.borderRectForBounds(field.bounds());
    if (const auto& image = field.background()) context.drawImageInRect(*image, border);
  }

  void drawTextField(const UITextField& field, CGContext& context) {
    drawFieldBackground(field, context);
    const CGRect& b = field.bounds();
    const CGRect area = field.isEditing()      ? field.editingRectForBounds(b)
                        : field.text().empty() ? field.placeholderRectForBounds(b)
                                               : field.textRectForBounds(b);
    if (area.isEmpty()) return;
    const auto font = field.font() ? field.font() : UIFont::systemFontOfSize(17);
    const CGRect line = lineRect(area, *font);
    const std::string shown = field.displayText();

    // Measured only where the caret or the scroll needs it: every frame
    // draws every field.
    const bool caretShown = field.isFirstResponder();
    const CGFloat width =
        shown.empty() || !(caretShown || field.isEditing()) ? 0 : sizeOfText(shown, *font).width;
    // While editing, a text wider than the field scrolls so its end, where
    // the caret is, stays in view; otherwise it shows from its start.
    const CGFloat overflow = field.isEditing() ? width + kCaretWidth - area.width() : 0;

    context.saveGState();
    context.clipToRect(area);
    if (!shown.empty() && overflow > 0) {
      const CGRect scrolled{{area.minX() - overflow, line.minY()}, {width, line.height()}};
      drawText(context, shown, scrolled, *font, *orBlack(field.textColor()), NSTextAlignment::Left,
               NSLineBreakMode::ByClipping, 1);
    } else if (!shown.empty()) {
      drawText(context, shown, line, *font, *orBlack(field.textColor()), field.textAlignment(),
               NSLineBreakMode::ByClipping, 1);
    } else if (const auto& attributed = field.attributedPlaceholder()) {
      context.drawAttributedText(*attributed, line, *font, *placeholderColor(),
                                 field.textAlignment(), NSLineBreakMode::ByTruncatingTail, 1);
    } else if (!field.placeholder().empty()) {
      drawText(context, field.placeholder(), line, *font, *placeholderColor(),
               field.textAlignment(), NSLineBreakMode::ByTruncatingTail, 1);
    }
    context.restoreGState();

    if (caretShown) {
      const CGFloat x =
          overflow > 0 ? area.maxX() - kCaretWidth : alignedX(area, width, field.textAlignment());
      drawCaret(context, field, x, line.minY(), line.height(), area);
    }
  }

  void drawTextView(const UITextView& textView, CGContext& context) {
    const CGRect& b = textView.bounds();
    const UIEdgeInsets inset = textView.textContainerInset();
    const CGRect area{{b.minX() + inset.left + kTextViewLinePadding, b.minY() + inset.top},
                      {b.width() - inset.left - inset.right - 2 * kTextViewLinePadding,
                       b.height() - inset.top - inset.bottom}};
    if (area.width() <= 0 || area.height() <= 0) return;
    const auto font = textView.font() ? textView.font() : UIFont::systemFontOfSize(12);
    TextLayout::Options options;
    options.width = area.width();
    // A view that scrolls lays out every line and shows those under its offset.
    const CGFloat offset = textView.contentOffset().y;
    options.height = textView.isScrollEnabled() ? 0 : area.height();
    options.alignment = textView.textAlignment();
    const TextLayout& layout = texts.layout(textView.text(), *font, options);
    const CGPoint origin{area.minX(), area.minY() - offset};
    context.saveGState();
    if (textView.isScrollEnabled())
      context.clipToRect({{b.minX(), area.minY()}, {b.width(), area.height()}});
    if (!textView.text().empty()) {
      context.drawTextLayout(layout, origin, *orBlack(textView.textColor()));
    }
    if (textView.isFirstResponder()) {
      // The caret follows the last line (after a final line break, an empty one).
      const CGFloat lineHeight = std::ceil(font->lineHeight());
      const auto& lines = layout.lines();
      CGFloat x = alignedX(area, 0, textView.textAlignment()), top = area.minY();
      if (!lines.empty() && !textView.text().empty()) {
        x = area.minX() + lines.back().frame.maxX();
        top = origin.y + lines.back().frame.minY();
      }
      drawCaret(context, textView, x, top, lineHeight, area);
    }
    context.restoreGState();
  }

  // Twelve spokes, the brightest turning once a second by the loop's clock.
  void drawSpinner(const UIActivityIndicatorView& spinner, CGContext& context) {
    const CGRect& b = spinner.bounds();
    const CGFloat outer = std::min(b.width(), b.height()) / 2;
    if (outer <= 0) return;
    const CGFloat width = std::max<CGFloat>(1, outer * 0.17);
    const CGFloat inner = outer * 0.45;
    int lead = 0;
    if (spinner.isAnimating()) {
      animates = true;
      // A little slack, so a clock that has just reached a step is on it.
      const double turn = std::fmod(RunLoop::main().now(), 1.0);
      lead = static_cast<int>(std::floor(turn * kSpokes + 1e-4)) % kSpokes;
    }
    const auto color = orBlack(spinner.color());
    context.setLineWidth(width);
    context.setLineCap(CGLineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
      const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / kSpokes;
      const int behind = (lead - i + kSpokes) % kSpokes;
      const double fade = 1 - 0.75 * behind / (kSpokes - 1);
      context.setStrokeColor(*color->colorWithAlphaComponent(color->alpha() * fade));
      const CGFloat c = std::cos(angle), s = std::sin(angle);
      context.beginPath();
      context.moveToPoint(b.midX() + c * inner, b.midY() + s * inner);
      context.addLineToPoint(b.midX() + c * (outer - width / 2),
                             b.midY() + s * (outer - width / 2));
      context.strokePath();
    }
  }
};

Renderer::Renderer(CGFloat scale) : scale_(scale), texts_(std::make_unique<TextCache>()) {
  if (!(scale_ > 0)) scale_ = UIScreen::mainScreen()->scale();
  if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1;
}

namespace {

int pixels(CGFloat points, CGFloat scale) {
  return static_cast<int>(std::lround(points * scale));
}

// Layout runs for the whole tree the view belongs to.
void layOut(UIView& view) {
  if (auto window = view.window()) {
    window->layoutIfNeeded();
  } else {
    view.layoutIfNeeded();
  }
}

}  // namespace

Renderer::~Renderer() = default;
Renderer::Renderer(Renderer&&) noexcept = default;
Renderer& Renderer::operator=(Renderer&&) noexcept = default;

CGContext* Renderer::canvas(CGSize points, bool opaque, bool covered) {
  const int w = pixels(points.width, scale_), h = pixels(points.height, scale_);
  // The last picture holds its canvas's bitmap while it lives (the window
  // shows it until the next frame), so frames take turns with two canvases;
  // one that still fits and is no longer held serves again, since a fresh
  // one costs more than clearing (new memory is zeroed page by page).
  if (canvas_ && canvas_->sharesPixels()) std::swap(canvas_, spare_);
  if (!canvas_ || canvas_->sharesPixels() || canvas_->pixelWidth() != w ||
      canvas_->pixelHeight() != h || canvasOpaque_ != opaque) {
    canvas_ = CGContext::makeForImage(w, h, scale_, opaque);
    canvasOpaque_ = opaque;
    return canvas_.get();
  }
  // An opaque fill of every whole pixel leaves nothing of the last picture.
  const bool wholePixels = w == points.width * scale_ && h == points.height * scale_;
  if (!(covered && opaque && wholePixels)) canvas_->clearRect({{0, 0}, {w / scale_, h / scale_}});
  return canvas_.get();
}

std::shared_ptr<UIImage> Renderer::finish(CGContext& context, const Pass& pass) {
  animates_ = pass.animates;
  // Made in the outermost state, the picture shares the canvas's bitmap.
  context.restoreGState();
  return context.makeImage();
}

std::shared_ptr<UIImage> Renderer::renderWindow(UIWindow& window) {
  return renderAlone(window, true, coversItsBounds(window), nullptr);
}

std::shared_ptr<UIImage> Renderer::renderView(UIView& view, const UIColor* background) {
  const bool opaque = background && background->alpha() >= 1;
  return renderAlone(view, opaque, opaque, background);
}

std::shared_ptr<UIImage> Renderer::renderAlone(UIView& view, bool opaque, bool covered,
                                               const UIColor* background) {
  layOut(view);
  const CGRect b = view.bounds();
  animates_ = false;
  CGContext* context = canvas(b.size, opaque, covered);
  if (!context) return nullptr;
  context->saveGState();
  if (background) {
    context->setFillColor(*background);
    context->fillRect({{0, 0}, b.size});
  }
  Pass pass(*texts_);
  context->translateCTM(-b.minX(), -b.minY());
  pass.drawFaded(view, *context);
  return finish(*context, pass);
}

std::shared_ptr<UIImage> Renderer::renderScreen(
    const std::vector<std::shared_ptr<UIWindow>>& windows, CGSize screenSize) {
  animates_ = false;
  std::shared_ptr<UIWindow> bottom;
  for (const auto& window : windows) {
    if (window && !window->isHidden()) {
      bottom = window;
      break;
    }
  }
  const bool covered = bottom && bottom->transform().isIdentity() &&
                       bottom->frame() == CGRect{{0, 0}, screenSize} && coversItsBounds(*bottom);
  CGContext* context = canvas(screenSize, true, covered);
  if (!context) return nullptr;
  context->saveGState();
  Pass pass(*texts_);
  for (const auto& window : windows) {
    if (!window || window->isHidden()) continue;
    layOut(*window);
    pass.drawTree(*window, *context);
  }
  // The keyboard is the screen's, over every window, as on the phone.
  if (const auto keyboard = Keyboard::existing()) {
    if (const auto shown = keyboard->shownView()) {
      layOut(*shown);
      pass.drawTree(*shown, *context);
    }
  }
  return finish(*context, pass);
}

}  // namespace platform
