/*
 * Runs the colour, frame, view-tree and drawing helpers on small fixed inputs and compares the
 * results with literal values. The colour conversions walk tables of cases, while the frame and
 * tree checks build views and change them step by step, so later expectations there rest on
 * earlier calls. Each drawing case gets its own 20 × 20 image context, draws into whichever
 * context is current, and has chosen pixels read back and compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

struct HexCase {
  std::string text;
  std::optional<std::vector<int>> rgb;
};

// At least seven UTF-16 units are needed, so "686868" gives no colour. "é686868" has eight bytes
// but seven units and passes; reading by byte offset would start in the middle of the é.
TEST(ColorWithHex, ReadsThePairsAfterTheFirstCharacter) {
  const std::vector<HexCase> cases = {
      {"#686868", std::vector{104, 104, 104}},
      {"#FF9800", std::vector{255, 152, 0}},
      {"#f5b231", std::vector{245, 178, 49}},
      {"#FF980011", std::vector{255, 152, 0}},  // the fourth pair is ignored
      {"x686868", std::vector{104, 104, 104}},  // the first character is not read
      {"é686868", std::vector{104, 104, 104}},  // counted in UTF-16 units, not bytes
      {"#zz8000", std::vector{0, 128, 0}},      // no leading digit: 0, colour still made
      {"#1z8000", std::vector{1, 128, 0}},      // a digit then a non-digit: that digit alone
      {"686868", std::nullopt},
      {"#68686", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto color = colorWithHex(c.text);
    if (!c.rgb) {
      EXPECT_EQ(color, nullptr);
      continue;
    }
    ASSERT_NE(color, nullptr);
    EXPECT_FLOAT_EQ(color->red(), static_cast<float>((*c.rgb)[0]) / 255.0f);
    EXPECT_FLOAT_EQ(color->green(), static_cast<float>((*c.rgb)[1]) / 255.0f);
    EXPECT_FLOAT_EQ(color->blue(), static_cast<float>((*c.rgb)[2]) / 255.0f);
    EXPECT_EQ(color->alpha(), 1);
  }
}

TEST(HsvConversions, FollowTheSectorsWithoutWrapping) {
  // One layout serves both directions: the first table feeds in r, g, b and expects the rest, the
  // second feeds in hue, sat, val and expects r, g, b.
  struct Case {
    float r, g, b, hue, sat, val;
  };
  // For (1, 0, 0.5) red is the largest channel: 60 × (0 − 0.5) / 1 = −30, and adding 360 gives
  // 330. Black gets hue −1 while a mid grey gets hue 0, so the two are told apart.
  const std::vector<Case> toHsv = {
      {1, 0, 0, 0, 1, 1},  {0, 0, 1, 240, 1, 1},           {1, 0, 0.5f, 330, 1, 1},
      {0, 0, 0, -1, 0, 0}, {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
  };
  for (const auto& c : toHsv) {
    float h, s, v;
    rgbToHsv(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_FLOAT_EQ(h, c.hue) << c.r << "," << c.g << "," << c.b;
    EXPECT_FLOAT_EQ(s, c.sat);
    EXPECT_FLOAT_EQ(v, c.val);
  }
  // At −30 the sector number is floor(−0.5) = −1 and the fraction 0.5, so q = 1 − 0.5 = 0.5 and
  // the result is (1, 0, 0.5). With saturation 0 the hue has no effect: 123 still gives three
  // equal channels.
  const std::vector<Case> toRgb = {
      {1, 0, 1, 360, 1, 1},     // 360 is not sector 0: (value, p, q)
      {1, 0, 0.5f, -30, 1, 1},  // nor is a negative hue
      {0.4f, 0.4f, 0.4f, 123, 0, 0.4f},
      {0, 1, 0, 120, 1, 1},
  };
  for (const auto& c : toRgb) {
    float r, g, b;
    hsvToRgb(c.hue, c.sat, c.val, &r, &g, &b);
    EXPECT_FLOAT_EQ(r, c.r) << c.hue;
    EXPECT_FLOAT_EQ(g, c.g) << c.hue;
    EXPECT_FLOAT_EQ(b, c.b) << c.hue;
  }
}

TEST(HsvHelpers, AGreyNeverTurnsIntoNaN) {
  auto grey = UIColor::colorWithRed(0.5, 0.5, 0.5, 0.7);
  // The three channels of a grey are equal, so a hue worked out by dividing by their spread would
  // be 0 / 0, and one NaN would then spread through the conversion back.
  auto shifted = addHue(*grey, 10, 0.5f, 0);
  EXPECT_FALSE(std::isnan(shifted->red()) || std::isnan(shifted->green()) ||
               std::isnan(shifted->blue()));
  EXPECT_FLOAT_EQ(static_cast<float>(shifted->alpha()), 0.7f);
  auto lighter = highlight(*colorWithHex("#FF0000"));
  // Saturation 0.4 and value 1.2 (not clamped): p = t = 1.2 × 0.6.
  EXPECT_FLOAT_EQ(static_cast<float>(lighter->green()), 1.2f * 0.6f);
  EXPECT_FLOAT_EQ(static_cast<float>(lighter->blue()), 1.2f * 0.6f);
}

// Added to each reading of a coloured input (red: hue 0, saturation 1,
// value 1), not to a grey whose hue is nothing.
TEST(HsvHelpers, AddHueAddsToEachReadingOfAColour) {
  const auto red = UIColor::colorWithRed(1, 0, 0, 0.5);
  const auto green = addHue(*red, 120, 0, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(green->red()), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(green->green()), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(green->blue()), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(green->alpha()), 0.5f);
  // Hue 240, saturation 0.5, value 0.8: p = t = 0.8 × 0.5.
  const auto paleBlue = addHue(*red, 240, -0.5f, -0.2f);
  EXPECT_FLOAT_EQ(static_cast<float>(paleBlue->red()), 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(paleBlue->green()), 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(paleBlue->blue()), 0.8f);
  EXPECT_FLOAT_EQ(hue(*paleBlue), 240);
}

TEST(HsvHelpers, ShadowAlphaCopyAndTheThreeReadings) {
  auto red = colorWithHex("#FF0000");
  auto dark = shadow(*red);  // saturation 0.6, value 0.6: p = t = 0.6 × 0.4
  EXPECT_FLOAT_EQ(static_cast<float>(dark->red()), 0.6f);
  EXPECT_FLOAT_EQ(static_cast<float>(dark->green()), 0.6f * 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(dark->blue()), 0.6f * 0.4f);
  auto faint = copyWithAlpha(*red, 0.25f);
  EXPECT_NE(faint, red);
  EXPECT_EQ(faint->red(), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(faint->alpha()), 0.25f);
  EXPECT_EQ(red->alpha(), 1);
  EXPECT_FLOAT_EQ(hue(*colorWithHex("#0000FF")), 240);
  EXPECT_FLOAT_EQ(saturation(*colorWithHex("#FF0000")), 1);
  EXPECT_FLOAT_EQ(saturation(*colorWithHex("#808080")), 0);
  EXPECT_FLOAT_EQ(hue(*colorWithHex("#000000")), -1);
}

// The steps build on each other. Right 100 less width 30 gives x 70, and bottom 100 less height 40
// gives y 60. That puts the centre at (85, 80), which is why moving x alone leaves 80 in place.
TEST(FrameAccessors, EachMovesOneEdgeAndKeepsTheRest) {
  auto view = UIView::make<UIView>(CGRectMake(10, 20, 30, 40));
  setRight(*view, 100);
  EXPECT_EQ(view->frame(), CGRectMake(70, 20, 30, 40));
  setBottom(*view, 100);
  EXPECT_EQ(view->frame(), CGRectMake(70, 60, 30, 40));
  setCenterX(*view, 0);
  EXPECT_EQ(view->center(), CGPointMake(0, 80));
  setCenterY(*view, 5);
  EXPECT_EQ(view->center(), CGPointMake(0, 5));
  // setOrigin follows setSize so that the final frame is fixed whichever point the resize keeps
  // still.
  setSize(*view, {8, 6});
  setOrigin(*view, {1, 2});
  EXPECT_EQ(view->frame(), CGRectMake(1, 2, 8, 6));
  EXPECT_EQ(right(*view), 9);
  EXPECT_EQ(bottom(*view), 8);
  EXPECT_EQ(centerX(*view), 5);
  EXPECT_EQ(centerY(*view), 5);
  setOriginX(*view, 3);
  EXPECT_EQ(view->frame(), CGRectMake(3, 2, 8, 6));
}

TEST(ActivityIndicators, SitCentredStoppedHiddenAndFrontMost) {
  auto host = UIView::make<UIView>(CGRectMake(5, 5, 100, 60));
  // An earlier subview gives the front-most check something to be in front of.
  host->addSubview(UIView::make<UIView>());
  auto indicator = activityAtCenter(*host);
  // Centring uses the host's bounds, so its own origin of (5, 5) does not count: (100 − 20) / 2 =
  // 40 and (60 − 20) / 2 = 20.
  EXPECT_EQ(indicator->frame(), CGRectMake(40, 20, 20, 20));
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_TRUE(indicator->isHidden());
  EXPECT_EQ(indicator->activityIndicatorViewStyle(), UIActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(host->subviews().back(), indicator);
  EXPECT_EQ(activityAtCenterWithSize(*host, {40, 40})->frame(), CGRectMake(30, 10, 40, 40));
  EXPECT_EQ(activityAtCenterWithSize(*host, {})->frame().size, CGSizeMake(20, 20));
  auto placed = activityWithOrigin(*host, {7, 8});
  EXPECT_EQ(placed->frame(), CGRectMake(7, 8, 20, 20));
  EXPECT_TRUE(placed->isHidden());
  EXPECT_EQ(host->subviews().back(), placed);
}

class Marked : public UIView {
 public:
  using UIView::UIView;
};

// The tree is root with children a and b, and deep under a. A breadth-first search would meet b
// before deep, so finding deep shows that a whole branch is followed before its sibling.
TEST(ViewTree, SearchesAndRemovals) {
  auto root = UIView::make<UIView>();
  auto a = UIView::make<UIView>();
  auto b = UIView::make<Marked>();
  auto deep = UIView::make<Marked>();
  root->addSubview(a);
  root->addSubview(b);
  a->addSubview(deep);
  EXPECT_EQ(descendantOrSelfWithClass<Marked>(*root), deep);  // depth first, back to front
  EXPECT_EQ(descendantOrSelfWithClass<Marked>(*b), b);
  EXPECT_EQ(ancestorOrSelfWithClass<Marked>(*deep), deep);
  EXPECT_EQ(ancestorOrSelfWithClass<Marked>(*a), nullptr);

  removeAllSubviews(*root);
  EXPECT_TRUE(root->subviews().empty());
  // The local pointers keep both views alive after removal, so the tree can be refilled for the
  // second function, whose name differs in one capital.
  root->addSubview(a);
  root->addSubview(b);
  removeAllSubViews(*root);
  EXPECT_TRUE(root->subviews().empty());
}

TEST(ViewTree, AScreenshotIsTheBoundsAtScaleOneThroughJPEG) {
  auto parent = UIView::make<UIView>(CGRectMake(0, 0, 50, 50));
  auto view = UIView::make<UIView>(CGRectMake(5, 5, 24, 16));
  view->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 0.5));
  parent->addSubview(view);
  auto shot = screenshot(*view);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->pixelWidth(), 24);
  EXPECT_EQ(shot->pixelHeight(), 16);
  EXPECT_EQ(shot->scale(), 1);
  // JPEG keeps no transparency: every pixel comes back opaque.
  const auto& px = shot->pixels();
  // Row 8, column 12, four bytes a pixel: (8 × 24 + 12) × 4 = 816, with alpha three bytes further
  // on. Red is held to a loose lower bound because JPEG is lossy.
  const std::size_t middle = (8 * 24 + 12) * 4;
  EXPECT_EQ(px[middle + 3], 255);
  EXPECT_GT(px[middle], 100);

  dismissAsKeyboardAnimationDidStop(*view);
  EXPECT_EQ(view->superview(), nullptr);
  EXPECT_TRUE(parent->subviews().empty());
}

TEST(ViewTree, ViewControllerStartsAtTheSuperview) {
  auto controller = std::make_shared<UIViewController>();
  auto view = controller->view();
  EXPECT_EQ(viewController(*view), nullptr);  // the root view alone finds nothing
  auto child = UIView::make<UIView>();
  view->addSubview(child);
  EXPECT_EQ(viewController(*child), controller);
}

// --- drawing helpers, on a 20 × 20 context at scale 1 ---

using Pixel = std::array<int, 4>;  // premultiplied r, g, b, a
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
// Half-transparent red: 0.5 × 255 rounds to 128, and premultiplying brings the red channel down to
// the same number as alpha.
constexpr Pixel kHalfRed{128, 0, 0, 128};
constexpr CGColorComponents kRedComponents{1, 0, 0, 1};

struct Probe {
  int x, y;
  Pixel expected;
};

struct DrawingCase {
  const char* what;
  std::function<void()> draw;
  std::vector<Probe> probes;
  // Largest difference accepted in each channel; some cases with blended colours raise it.
  int tolerance = 1;
};

TEST(DrawingHelpers, DrawWhatTheySayAndLeaveTheContextAsItWas) {
  const std::vector<DrawingCase> cases = {
      {"gradient: colours in order down the rect, only within it",
       [] {
         // Pixels are sampled at their centres: y 0 lies at 0.5 / 20 = 0.025, a twentieth of the
         // way from red to green, hence 0.95 × 255 = 242 and 0.05 × 255 = 13.
         drawGradientInRect(
             CGRectMake(0, 0, 16, 20),
             {UIColor::redColor(), UIColor::colorWithRed(0, 1, 0, 1), UIColor::blueColor()});
       },
       {{8, 0, {242, 13, 0, 255}},
        {8, 10, {0, 242, 13, 255}},
        {8, 19, {0, 13, 242, 255}},
        {17, 10, kClear}},
       4},
      {"gradient: runs from the context's y 0, not the rect's top, and carries on",
       [] {
         // The run covers y 0 to 10, the rect's height, while the rect starts at 10; the rows
         // inside it are past the end and take the last colour, blue.
         drawGradientInRect(CGRectMake(0, 10, 16, 10), {UIColor::redColor(), UIColor::blueColor()});
       },
       {{8, 10, kBlue}, {8, 19, kBlue}, {8, 5, kClear}}},
      {"linear gradient: from a quarter to three quarters of the rect, carried on",
       [] {
         // A quarter of the way is 8 + 3 = 11 and three quarters 8 + 9 = 17. Row 14 is sampled at
         // 14.5, so the share of blue is 3.5 / 6 = 0.583, giving 149 blue and 106 red.
         drawLinearGradientInRect(CGRectMake(0, 8, 16, 12), {1, 0, 0, 1, 0, 0, 1, 1});
       },
       {{8, 9, kRed},
        {8, 19, kBlue},
        {8, 14, {106, 0, 149, 255}},
        {8, 4, kClear},
        {17, 12, kClear}},
       4},
      {"round rectangle: the fill colour, corners cut",
       [] { drawRoundRectangleInRect(CGRectMake(2, 2, 16, 16), 6); },
       {{10, 10, kBlack},
        {2, 10, kBlack},
        {10, 2, kBlack},
        {2, 2, kClear},
        {17, 17, kClear},
        {0, 10, kClear}}},
      {"line: one point wide, butt ends",
       [] { drawLineInRect(CGRectMake(2, 10.5, 16, 0), kRedComponents); },
       {{2, 10, kRed}, {17, 10, kRed}, {1, 10, kClear}, {18, 10, kClear}, {10, 9, kClear}}},
      {"line: width and square cap",
       [] { drawLineInRect(CGRectMake(4, 10, 12, 0), kRedComponents, 4, CGLineCap::Square); },
       {{2, 10, kRed},
        {17, 10, kRed},
        {1, 10, kClear},
        {18, 10, kClear},
        {10, 8, kRed},
        {10, 11, kRed},
        {10, 7, kClear},
        {10, 12, kClear}}},
      {"line: four numbers",
       [] { drawLineInRect(CGRectMake(2, 10.5, 16, 0), 1, 0, 0, 0.5); },
       {{10, 10, kHalfRed}, {10, 11, kClear}}},
      {"rect: filled square-cornered at radius 0",
       [] { drawRect(CGRectMake(2, 2, 10, 10), kRedComponents, 0); },
       {{2, 2, kRed}, {11, 11, kRed}, {12, 12, kClear}}},
      {"rect: rounded otherwise",
       [] { drawRect(CGRectMake(2, 2, 10, 10), kRedComponents, 4); },
       {{2, 2, kClear}, {7, 7, kRed}, {2, 7, kRed}}},
      {"rect: no components, nothing",
       [] { drawRect(CGRectMake(2, 2, 10, 10), std::nullopt, 0); },
       {{7, 7, kClear}}},
      {"rect: a colour's components",
       [] { drawRect(CGRectMake(2, 2, 10, 10), UIColor::blueColor(), 0); },
       {{7, 7, kBlue}}},
      {"rect: no colour, nothing",
       [] { drawRect(CGRectMake(2, 2, 10, 10), std::shared_ptr<UIColor>(), 0); },
       {{7, 7, kClear}}},
      // The top edge lies half a point above the rect, the bottom one half a
      // point inside; a see-through colour is not doubled where two meet.
      {"stroke lines: the four edges, one stroke",
       [] {
         // Where the right and bottom edges meet at (13, 13) the alpha stays 128; two separate
         // strokes would blend to 0.5 + 0.5 × 0.5 = 0.75, about 191.
         strokeLines(CGRectMake(4, 4, 10, 10), {1, 0, 0, 0.5});
       },
       {{8, 3, kHalfRed},
        {8, 13, kHalfRed},
        {13, 8, kHalfRed},
        {4, 8, kHalfRed},
        {13, 13, kHalfRed},
        {8, 4, kClear},
        {8, 14, kClear},
        {14, 8, kClear},
        {8, 8, kClear}},
       2},
  };
  for (const auto& c : cases) {
    UIGraphicsBeginImageContextWithOptions({20, 20}, false, 1);
    CGContext* context = UIGraphicsGetCurrentContext();
    ASSERT_NE(context, nullptr);
    c.draw();
    // The state is back: the default black fills the corner, unclipped.
    context->fillRect(CGRectMake(19, 19, 1, 1));
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    // Ended after the image is taken and before it is checked, so that a missing image leaves no
    // context behind for other tests.
    UIGraphicsEndImageContext();
    ASSERT_TRUE(image) << c.what;
    auto probes = c.probes;
    // No case draws at (19, 19), so this pixel is black when the fill above ran with the default
    // colour and no clip; a clip left behind would keep it clear.
    probes.push_back({19, 19, kBlack});
    for (const auto& p : probes) {
      const auto* px = image->pixels().data() + (static_cast<std::size_t>(p.y) * 20 + p.x) * 4;
      const Pixel actual{px[0], px[1], px[2], px[3]};
      bool near = true;
      for (std::size_t i = 0; i < 4; ++i)
        near = near && std::abs(actual[i] - p.expected[i]) <= c.tolerance;
      EXPECT_TRUE(near) << c.what << " at " << p.x << "," << p.y << ": " << actual[0] << " "
                        << actual[1] << " " << actual[2] << " " << actual[3];
    }
  }
  // Without a current context they draw nothing and do not fail.
  drawRect(CGRectMake(0, 0, 1, 1), kRedComponents, 0);
  // Each begin above is matched by an end, so nothing is current here; returning normally is all
  // these two calls have to do.
  drawGradientInRect(CGRectMake(0, 0, 1, 1), {UIColor::redColor()});
}

}  // namespace
