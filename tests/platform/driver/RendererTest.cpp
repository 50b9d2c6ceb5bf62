// The renderer's pictures: what each drawing property of a view does to the
// pixels. Small trees over white at scale 2, checked at a few telling pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "support/RendererTestApi.h"

namespace {

using Pixel = std::array<int, 4>;  // r, g, b, a
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

// The pixel under the point (x, y) of a scale-2 picture.
Pixel at(const UIImage& image, double x, double y) {
  const int px = static_cast<int>(x * 2), py = static_cast<int>(y * 2);
  const auto& p = image.pixels();
  const std::size_t i = (static_cast<std::size_t>(py) * image.pixelWidth() + px) * 4;
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

std::shared_ptr<UIImage> render(UIView& view) {
  platform::Renderer renderer(2);
  return platform::RendererTestApi(renderer).renderView(view, UIColor::whiteColor().get());
}

std::shared_ptr<UIView> box(CGRect frame, std::shared_ptr<UIColor> color) {
  auto view = UIView::make<UIView>(frame);
  view->setBackgroundColor(std::move(color));
  return view;
}

// `rect` rounded by `radius`, filled as a path (cairo's own fill).
void fillShape(CGContext& context, const CGRect& rect, const UIColor& color, CGFloat radius) {
  context.setFillColor(color);
  context.beginPath();
  context.addRoundedRect(rect, radius);
  context.fillPath();
}

// How many bytes of the two pictures' pixels differ.
std::size_t differingBytes(const UIImage& drawn, const UIImage& reference) {
  EXPECT_EQ(drawn.pixels().size(), reference.pixels().size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < std::min(drawn.pixels().size(), reference.pixels().size()); ++i) {
    differing += drawn.pixels()[i] != reference.pixels()[i] ? 1 : 0;
  }
  return differing;
}

// A picture of one colour, `w` × `h` pixels at scale 1.
std::shared_ptr<UIImage> solidImage(int w, int h, Pixel colour) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < w * h; ++i) {
    for (int c : colour) pixels.push_back(static_cast<std::uint8_t>(c));
  }
  return std::make_shared<UIImage>(w, h, std::move(pixels));
}

// The box (in pixels) of everything that is not white; right and bottom
// are -1 when everything is.
struct Ink {
  int left, right, top, bottom;
};
Ink inkOf(const UIImage& image) {
  Ink ink{image.pixelWidth(), -1, image.pixelHeight(), -1};
  const auto& p = image.pixels();
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
      if (p[i] != 255 || p[i + 1] != 255 || p[i + 2] != 255) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
  }
  return ink;
}

class RendererTest : public testing::Test {
 protected:
};

TEST_F(RendererTest, BackgroundFillsTheBoundsWithinTheCornerRadius) {
  auto view = box({{0, 0}, {20, 20}}, UIColor::redColor());
  auto square = render(*view);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->pixelWidth(), 40);  // the screen's scale
  EXPECT_EQ(at(*square, 0, 0), kRed);

  view->layer()->setCornerRadius(10);
  auto round = render(*view);
  EXPECT_EQ(at(*round, 0.5, 0.5), kWhite);
  EXPECT_EQ(at(*round, 10, 10), kRed);
  EXPECT_EQ(at(*round, 10, 0.5), kRed);  // the middle of an edge is not rounded away
}

TEST_F(RendererTest, BorderIsDrawnInsideTheBoundsOverTheSubviews) {
  auto view = box({{0, 0}, {20, 20}}, UIColor::whiteColor());
  view->addSubview(box({{0, 0}, {20, 20}}, UIColor::redColor()));
  view->layer()->setBorderWidth(2);
  view->layer()->setBorderColor(UIColor::blueColor());
  auto image = render(*view);
  EXPECT_EQ(at(*image, 0.5, 0.5), kBlue);
  EXPECT_EQ(at(*image, 19.5, 10), kBlue);
  EXPECT_EQ(at(*image, 10, 10), kRed);
  EXPECT_EQ(at(*image, 2.5, 10), kRed);
}

TEST_F(RendererTest, ClippingKeepsSubviewsInsideTheRoundedBounds) {
  struct Case {
    bool clips;
    CGFloat radius;
    Pixel outside;  // where the child reaches beyond the parent
    Pixel corner;   // inside the parent's bounds, in its rounded-off corner
  };
  const Case cases[] = {
      {false, 0, kRed, kRed},
      {true, 0, kWhite, kRed},
      {true, 8, kWhite, kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "clips " << c.clips << ", radius " << c.radius);
    auto root = box({{0, 0}, {40, 40}}, nullptr);
    auto parent = box({{0, 0}, {20, 20}}, nullptr);
    parent->setClipsToBounds(c.clips);
    parent->layer()->setCornerRadius(c.radius);
    parent->addSubview(box({{0, 0}, {30, 30}}, UIColor::redColor()));
    root->addSubview(parent);
    auto image = render(*root);
    EXPECT_EQ(at(*image, 25, 10), c.outside);
    EXPECT_EQ(at(*image, 0.5, 0.5), c.corner);
    EXPECT_EQ(at(*image, 10, 10), kRed);
  }
}

TEST_F(RendererTest, HiddenViewsAreLeftOutWithTheirSubviews) {
  auto root = box({{0, 0}, {20, 20}}, nullptr);
  auto parent = box({{0, 0}, {10, 10}}, UIColor::blueColor());
  parent->addSubview(box({{0, 0}, {5, 5}}, UIColor::redColor()));
  root->addSubview(parent);
  parent->setHidden(true);
  auto image = render(*root);
  EXPECT_EQ(at(*image, 2, 2), kWhite);
  EXPECT_EQ(at(*image, 7, 7), kWhite);
}

TEST_F(RendererTest, AlphaFadesAViewAndItsSubviewsAsOneGroup) {
  // Two overlapping opaque squares in a half-transparent parent: where they
  // overlap the top one shows alone, as faded as anywhere else.
  auto root = box({{0, 0}, {40, 20}}, nullptr);
  auto parent = box({{0, 0}, {40, 20}}, nullptr);
  parent->addSubview(box({{0, 0}, {20, 20}}, UIColor::blueColor()));
  parent->addSubview(box({{10, 0}, {20, 20}}, UIColor::redColor()));
  parent->setAlpha(0.5);
  root->addSubview(parent);
  auto image = render(*root);
  const Pixel overlap = at(*image, 15, 10), redOnly = at(*image, 25, 10);
  EXPECT_EQ(overlap, redOnly);
  EXPECT_EQ(redOnly[0], 255);
  EXPECT_NEAR(redOnly[1], 128, 1);
  EXPECT_NEAR(at(*image, 5, 10)[0], 128, 1);  // blue alone, half over white
  EXPECT_EQ(at(*image, 35, 10), kWhite);
}

TEST_F(RendererTest, AlphaOfASingleImageFadesItOverWhatIsBehind) {
  auto root = box({{0, 0}, {20, 20}}, UIColor::blueColor());
  auto imageView = UIView::make<UIImageView>(CGRect{{0, 0}, {20, 20}});
  imageView->setImage(solidImage(4, 4, kRed));
  imageView->setAlpha(0.5);
  root->addSubview(imageView);
  const Pixel mixed = at(*render(*root), 10, 10);
  EXPECT_NEAR(mixed[0], 128, 1);
  EXPECT_EQ(mixed[1], 0);
  EXPECT_NEAR(mixed[2], 128, 1);
}

TEST_F(RendererTest, TransformTurnsTheViewAboutItsCentre) {
  auto root = box({{0, 0}, {40, 40}}, nullptr);
  auto bar = box({{0, 15}, {40, 10}}, UIColor::redColor());  // a horizontal bar through the centre
  root->addSubview(bar);
  bar->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
  auto image = render(*root);
  EXPECT_EQ(at(*image, 20, 3), kRed);    // now vertical
  EXPECT_EQ(at(*image, 3, 20), kWhite);  // where its end used to be
  EXPECT_EQ(at(*image, 20, 20), kRed);
}

TEST_F(RendererTest, BoundsOriginMovesTheSubviews) {
  auto root = box({{0, 0}, {20, 20}}, nullptr);
  root->addSubview(box({{0, 0}, {10, 10}}, UIColor::redColor()));
  root->setBounds({{-10, -10}, {20, 20}});  // as a scrolled content offset does
  auto image = render(*root);
  EXPECT_EQ(at(*image, 5, 5), kWhite);
  EXPECT_EQ(at(*image, 15, 15), kRed);
}

// Notes how it was asked to draw, and draws a red square in its corner.
struct DrawingView : UIView {
  using UIView::UIView;
  void drawRect(CGContext& context, const CGRect& rect) override {
    seenRect = rect;
    wasCurrent = UIGraphicsGetCurrentContext() == &context;
    context.setFillColor(*UIColor::redColor());
    context.fillRect({{0, 0}, {5, 5}});
  }
  CGRect seenRect;
  bool wasCurrent = false;
};

TEST_F(RendererTest, DrawRectDrawsInBoundsCoordinatesBelowTheSubviews) {
  auto root = box({{0, 0}, {30, 30}}, nullptr);
  auto view = UIView::make<DrawingView>(CGRect{{10, 10}, {10, 10}});
  view->addSubview(box({{2.5, 2.5}, {5, 5}}, UIColor::blueColor()));
  root->addSubview(view);
  auto image = render(*root);
  EXPECT_EQ(view->seenRect, CGRect({{0, 0}, {10, 10}}));
  EXPECT_TRUE(view->wasCurrent);
  EXPECT_FALSE(view->needsDisplay());
  EXPECT_EQ(at(*image, 11, 11), kRed);
  EXPECT_EQ(at(*image, 14, 14), kBlue);
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

// Counts the times it is drawn.
struct CountingView : UIView {
  using UIView::UIView;
  void drawRect(CGContext&, const CGRect&) override { ++draws; }
  int draws = 0;
};

// A long scroll view costs what its visible part costs: rows wholly outside
// a clipping ancestor are not drawn, while what an unclipped row lets stray
// into view still is, and without clipping everything is drawn.
TEST_F(RendererTest, ViewsWhollyOutsideAClippingAncestorAreSkipped) {
  for (const bool clips : {true, false}) {
    SCOPED_TRACE(clips);
    auto root = box({{0, 0}, {100, 100}}, nullptr);
    auto scroller = UIView::make<UIView>(CGRect{{0, 0}, {100, 100}});
    scroller->setClipsToBounds(clips);
    scroller->setBounds({{0, 1000}, {100, 100}});
    root->addSubview(scroller);
    std::vector<std::shared_ptr<CountingView>> rows;
    for (int i = 0; i < 60; ++i) {
      rows.push_back(
          UIView::make<CountingView>(CGRect{{0, static_cast<CGFloat>(i * 25)}, {100, 25}}));
      rows.back()->setBackgroundColor(i % 2 == 0 ? UIColor::blueColor() : UIColor::whiteColor());
      scroller->addSubview(rows.back());
    }
    auto far = UIView::make<UIView>(CGRect{{0, 1400}, {100, 25}});
    far->addSubview(box({{10, -390}, {10, 10}}, UIColor::redColor()));  // at 1010 in content
    scroller->addSubview(far);

    auto image = render(*root);
    for (int i = 0; i < 60; ++i) {
      const bool shows = i >= 40 && i < 44;  // 1000 to 1100
      const bool near = i == 39 || i == 44;  // touching the edge: either way
      if (shows || !clips) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->draws, 1) << i;
      } else if (!near) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->draws, 0) << i;
      }
    }
    EXPECT_EQ(at(*image, 50, 5), kBlue);    // row 40
    EXPECT_EQ(at(*image, 15, 15), kRed);    // the stray square
    EXPECT_EQ(at(*image, 50, 30), kWhite);  // row 41
  }
}

// What a later opaque sibling paints over whole is not drawn; what it covers
// in part, or what shows through a coverer with a corner radius, alpha or a
// translucent colour, or through one square edge between pixels, still is.
TEST_F(RendererTest, ViewsWhollyUnderALaterOpaqueSiblingAreSkipped) {
  struct Case {
    const char* name;
    CGRect under;                        // the counted view, with a red background
    std::function<void(UIView&)> cover;  // on a blue 40 × 40 view at (10, 10)
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"wholly under", {{20, 20}, {10, 10}}, [](UIView&) {}, false},
      {"partly out", {{5, 20}, {10, 10}}, [](UIView&) {}, true},
      {"within the edge's stray margin", {{11, 20}, {10, 10}}, [](UIView&) {}, true},
      {"rounded cover",
       {{20, 20}, {10, 10}},
       [](UIView& v) { v.layer()->setCornerRadius(4); },
       true},
      {"faded cover", {{20, 20}, {10, 10}}, [](UIView& v) { v.setAlpha(0.99); }, true},
      {"translucent cover",
       {{20, 20}, {10, 10}},
       [](UIView& v) { v.setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 0.5)); },
       true},
      {"turned cover",
       {{20, 20}, {10, 10}},
       [](UIView& v) { v.setTransform(CGAffineTransformMakeRotation(0.1)); },
       true},
      {"hidden cover", {{20, 20}, {10, 10}}, [](UIView& v) { v.setHidden(true); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = box({{0, 0}, {60, 60}}, UIColor::whiteColor());
    auto under = UIView::make<CountingView>(c.under);
    under->setBackgroundColor(UIColor::redColor());
    root->addSubview(under);
    auto cover = box({{10, 10}, {40, 40}}, UIColor::blueColor());
    c.cover(*cover);
    root->addSubview(cover);
    const auto image = render(*root);
    EXPECT_EQ(under->draws, c.drawn ? 1 : 0);
    if (std::string_view(c.name) == "partly out") {
      EXPECT_EQ(at(*image, 7, 25), kRed) << "what lies outside shows";
    }
  }
  // A cover's edge between pixels blends it with what is under at the edge
  // pixel, so a view reaching that pixel is still drawn; a subview straying
  // out of the cover keeps its parent drawn.
  for (const CGFloat edge : {10.0, 10.25}) {
    SCOPED_TRACE(edge);
    auto root = box({{0, 0}, {60, 60}}, UIColor::whiteColor());
    auto under = UIView::make<CountingView>(CGRect{{12.25, 20}, {10, 10}});
    under->setBackgroundColor(UIColor::redColor());
    root->addSubview(under);
    auto subtree = box({{16, 16}, {2, 2}}, UIColor::redColor());
    root->addSubview(subtree);
    subtree->addSubview(box({{-14, 8}, {4, 4}}, UIColor::redColor()));
    root->addSubview(box({{edge, 10}, {40, 40}}, UIColor::blueColor()));
    const auto image = render(*root);
    EXPECT_EQ(under->draws, edge == 10.0 ? 0 : 1);
    EXPECT_EQ(at(*image, 3, 25), kRed);
    EXPECT_EQ(at(*image, 25, 25), kBlue);
  }
}

// Every scrolling view clips its content to its bounds unless told not to,
// as on the phone: a row scrolled up past a list's top edge never covers the
// bar above the list, nor one scrolled down the bar below it.
TEST_F(RendererTest, ScrollingViewsClipTheirContentByDefault) {
  struct Kind {
    const char* name;
    std::function<std::shared_ptr<UIScrollView>(CGRect)> make;
  };
  const std::vector<Kind> kinds = {
      {"scroll view", [](CGRect f) { return UIView::make<UIScrollView>(f); }},
      {"table view", [](CGRect f) { return UIView::make<UITableView>(f); }},
      {"grouped table view",
       [](CGRect f) { return UIView::make<UITableView>(f, UITableViewStyle::Grouped); }},
      {"collection view",
       [](CGRect f) {
         return UIView::make<UICollectionView>(f, std::make_shared<UICollectionViewFlowLayout>());
       }},
      {"keyboard-avoiding scroll view",
       [](CGRect f) { return UIView::make<KeyboardAvoidingScrollView>(f); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto root = box({{0, 0}, {100, 100}}, nullptr);
    root->addSubview(box({{0, 0}, {100, 20}}, UIColor::blueColor()));
    auto list = kind.make(CGRect{{0, 20}, {100, 60}});
    EXPECT_TRUE(list->clipsToBounds());
    list->setBackgroundColor(nullptr);
    list->setContentSize({100, 400});
    // Content from 0 to 200 in red; scrolled by 100, it starts 100 above the
    // list's top edge and reaches past its foot.
    list->addSubview(box({{0, 0}, {100, 200}}, UIColor::redColor()));
    list->setContentOffset({0, 100});
    root->addSubview(list);

    auto image = render(*root);
    EXPECT_EQ(at(*image, 50, 10), kBlue) << "the bar above";
    EXPECT_EQ(at(*image, 50, 50), kRed) << "the content in the list";
    EXPECT_EQ(at(*image, 50, 90), kWhite) << "below the list";
  }
}

// Places its one subview in layoutSubviews.
struct LayingOutView : UIView {
  using UIView::UIView;
  void layoutSubviews() override {
    if (!subviews().empty()) subviews().front()->setFrame({{10, 10}, {10, 10}});
  }
};

TEST_F(RendererTest, LayoutRunsForTheWholeTreeBeforeDrawing) {
  auto window = UIView::make<UIWindow>(CGRect{{0, 0}, {30, 30}});
  window->setBackgroundColor(UIColor::whiteColor());
  auto container = UIView::make<LayingOutView>(CGRect{{0, 0}, {30, 30}});
  container->addSubview(box({{0, 0}, {5, 5}}, UIColor::redColor()));
  window->addSubview(container);
  window->makeKeyAndVisible();
  platform::Renderer renderer(2);
  auto image = renderer.renderWindow(*window);
  EXPECT_EQ(at(*image, 2, 2), kWhite);
  EXPECT_EQ(at(*image, 15, 15), kRed);
}

TEST_F(RendererTest, ImageViewsPlaceTheirPictureByContentMode) {
  struct Case {
    UIViewContentMode mode;
    Pixel top;     // the top edge's middle
    Pixel centre;  // the middle
    Pixel left;    // the left edge's middle
  };
  const Case cases[] = {
      {UIViewContentMode::ScaleToFill, kRed, kRed, kRed},
      {UIViewContentMode::ScaleAspectFit, kWhite, kRed,
       kRed},                                             // a wide picture: bands above and below
      {UIViewContentMode::Center, kWhite, kRed, kWhite},  // 8 × 4 points in the middle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto view = UIView::make<UIImageView>(CGRect{{0, 0}, {20, 20}});
    view->setImage(solidImage(8, 4, kRed));
    view->setContentMode(c.mode);
    auto image = render(*view);
    EXPECT_EQ(at(*image, 10, 1), c.top);
    EXPECT_EQ(at(*image, 10, 10), c.centre);
    EXPECT_EQ(at(*image, 1, 10), c.left);
  }
}

// A bubble-like picture at scale 2: `w` × `h` points of `caps` with one
// point of `middle` after the left and top caps, as a stretchable picture
// with those caps shows it.
std::shared_ptr<UIImage> cappedPicture(int w, int h, int leftCap, int topCap, Pixel caps,
                                       Pixel middle) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 2 * h; ++y) {
    for (int x = 0; x < 2 * w; ++x) {
      const bool inMiddle = x / 2 == leftCap || y / 2 == topCap;
      for (int c : inMiddle ? middle : caps) pixels.push_back(static_cast<std::uint8_t>(c));
    }
  }
  return std::make_shared<UIImage>(2 * w, 2 * h, std::move(pixels), 2)
      ->stretchableImageWithLeftCapWidth(leftCap, topCap);
}

// Every device pixel wholly inside `rect` (points) that differs from `expected`.
int pixelsUnlike(const UIImage& image, CGFloat scale, const CGRect& rect, Pixel expected) {
  const int x0 = static_cast<int>(std::ceil(rect.minX() * scale));
  const int y0 = static_cast<int>(std::ceil(rect.minY() * scale));
  const int x1 = static_cast<int>(std::floor(rect.maxX() * scale));
  const int y1 = static_cast<int>(std::floor(rect.maxY() * scale));
  const auto& p = image.pixels();
  int unlike = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
      if (Pixel{p[i], p[i + 1], p[i + 2], p[i + 3]} != expected) ++unlike;
    }
  }
  return unlike;
}

TEST_F(RendererTest, StretchedPicturesMeetWithoutSeams) {
  const Pixel green{166, 232, 96, 255}, grey{90, 90, 90, 255};
  constexpr int kLeft = 10, kTop = 25;  // the chat's own bubble
  struct Case {
    CGFloat scale;
    CGRect frame;  // in a root at a fractional offset of its own
  };
  const Case cases[] = {
      {2, {{0.7, 0.4}, {80, 60}}},  // on whole pixels
      {2, {{10.25, 3.75}, {97.3, 61.1}}},
      {3, {{7.5, 0.4}, {143.7, 57.9}}},
      {3, {{1.0 / 3, 2.0 / 3}, {60.5, 120.25}}},
      {1, {{4.5, 6.5}, {49.5, 77.5}}},
      {2.5, {{3.1, 9.9}, {71.3, 58.7}}},
      {2, {{0.1, 0.1}, {25.2, 52.6}}},  // hardly more than the caps
      {2, {{5.3, 5.3}, {17.1, 40.3}}},  // less: the caps shrink
  };
  const CGPoint offset{1.3, 2.6};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "scale " << c.scale << " frame " << c.frame.minX() << "," << c.frame.minY()
                 << " " << c.frame.width() << "x" << c.frame.height());
    auto root = box({{0, 0}, {200, 200}}, nullptr);
    auto inner = box({offset, {190, 190}}, nullptr);
    root->addSubview(inner);
    auto bubble = UIView::make<UIImageView>(c.frame);
    inner->addSubview(bubble);
    platform::Renderer renderer(c.scale);
    const CGRect drawn = c.frame.offsetBy(offset.x, offset.y);

    // A uniform picture is uniform however its slices are stretched.
    bubble->setImage(cappedPicture(20, 50, kLeft, kTop, green, green));
    auto uniform =
        platform::RendererTestApi(renderer).renderView(*root, UIColor::whiteColor().get());
    EXPECT_EQ(pixelsUnlike(*uniform, c.scale, drawn, green), 0);

    // Each slice samples only its own pixels: the stretched middle row and
    // column stay the middle's colour up to where the caps begin, and the
    // caps keep theirs.
    bubble->setImage(cappedPicture(20, 50, kLeft, kTop, grey, green));
    auto sliced =
        platform::RendererTestApi(renderer).renderView(*root, UIColor::whiteColor().get());
    const CGFloat onePixel = 1 / c.scale;
    const CGRect middleRow{{drawn.minX(), drawn.minY() + kTop + onePixel},
                           {drawn.width(), drawn.height() - 49 - 2 * onePixel}};
    const CGRect middleColumn{{drawn.minX() + kLeft + onePixel, drawn.minY()},
                              {drawn.width() - 19 - 2 * onePixel, drawn.height()}};
    const CGRect topLeftCap{drawn.origin, {kLeft - onePixel, kTop - onePixel}};
    if (drawn.width() > 19 && drawn.height() > 49) {
      EXPECT_EQ(pixelsUnlike(*sliced, c.scale, middleRow, green), 0);
      EXPECT_EQ(pixelsUnlike(*sliced, c.scale, middleColumn, green), 0);
      EXPECT_EQ(pixelsUnlike(*sliced, c.scale, topLeftCap, grey), 0);
    } else {
      // Too small for the caps: they shrink and meet, and no middle shows.
      EXPECT_EQ(pixelsUnlike(*sliced, c.scale, drawn, grey), 0);
    }
  }
}

TEST_F(RendererTest, LabelsAlignTheirTextAcrossTheWholeWidth) {
  auto label = UIView::make<UILabel>(CGRect{{0, 0}, {200, 30}});
  label->setText("校园");
  const auto left = inkOf(*render(*label));
  label->setTextAlignment(NSTextAlignment::Right);
  const auto right = inkOf(*render(*label));
  label->setTextAlignment(NSTextAlignment::Center);
  const auto centre = inkOf(*render(*label));
  ASSERT_GE(left.right, 0);
  EXPECT_LT(left.right, 100);
  EXPECT_GT(right.left, 300);
  EXPECT_GT(centre.left, left.left + 100);
  EXPECT_LT(centre.right, right.right - 100);
}

TEST_F(RendererTest, LabelsDrawInTheirColourAndAttributedRunsInTheirs) {
  auto label = UIView::make<UILabel>(CGRect{{0, 0}, {100, 30}});
  label->setFont(UIFont::boldSystemFontOfSize(24));
  label->setText("图书馆");
  label->setTextColor(UIColor::blueColor());
  auto plain = render(*label);
  NSTextAttributes red;
  red.foregroundColor = UIColor::redColor();
  label->setAttributedText(std::make_shared<NSAttributedString>("图书馆", red));
  auto attributed = render(*label);

  auto countPure = [](const UIImage& image, Pixel colour) {
    int n = 0;
    for (std::size_t i = 0; i < image.pixels().size(); i += 4) {
      const auto& p = image.pixels();
      n += p[i] == colour[0] && p[i + 1] == colour[1] && p[i + 2] == colour[2];
    }
    return n;
  };
  EXPECT_GT(countPure(*plain, kBlue), 20);
  EXPECT_EQ(countPure(*plain, kRed), 0);
  EXPECT_GT(countPure(*attributed, kRed), 20);
  EXPECT_EQ(countPure(*attributed, kBlue), 0);
}

// White text is left out only where it would blend into its white backdrop;
// where it reaches past the backdrop or lies over something else there, it
// still shows.
TEST_F(RendererTest, TextInItsBackdropsColourStillShowsWhereItIsOverSomethingElse) {
  struct Case {
    const char* what;
    CGRect label;
    bool coveredBelow;
  };
  for (const Case& c : {Case{"past the backdrop", {{20, 10}, {100, 30}}, false},
                        Case{"over a sibling", {{5, 5}, {80, 30}}, true}}) {
    auto root = box({{0, 0}, {160, 60}}, UIColor::redColor());
    auto backdrop = box({{10, 10}, {100, 40}}, UIColor::whiteColor());
    root->addSubview(backdrop);
    if (c.coveredBelow) backdrop->addSubview(box({{0, 0}, {100, 40}}, UIColor::blueColor()));
    auto label = UIView::make<UILabel>(c.label);
    label->setFont(UIFont::boldSystemFontOfSize(24));
    label->setTextColor(UIColor::whiteColor());
    label->setText("图书馆图书馆");
    backdrop->addSubview(label);
    const auto withText = render(*root);
    label->setText("");
    EXPECT_NE(withText->pixels(), render(*root)->pixels()) << c.what;
  }
}

TEST_F(RendererTest, TextFieldsShowTextPlaceholderOrDotsForSecureText) {
  auto field = UIView::make<UITextField>(CGRect{{0, 0}, {150, 30}});
  field->setPlaceholder("请输入学号");
  auto placeholder = render(*field);
  field->setText("请输入学号");
  auto text = render(*field);
  // The same characters, grey as a placeholder and black as text.
  EXPECT_NE(placeholder->pixels(), text->pixels());
  EXPECT_EQ(inkOf(*placeholder).left, inkOf(*text).left);
  EXPECT_EQ(inkOf(*placeholder).right, inkOf(*text).right);

  field->setSecureTextEntry(true);
  field->setText("abc");
  auto abc = render(*field);
  field->setText("xyz");
  auto xyz = render(*field);
  field->setText("abcd");
  auto abcd = render(*field);
  EXPECT_EQ(abc->pixels(), xyz->pixels());
  EXPECT_GT(inkOf(*abcd).right, inkOf(*abc).right);
}

TEST_F(RendererTest, TheFirstResponderShowsACaretInTheTintColour) {
  auto window = UIView::make<UIWindow>(CGRect{{0, 0}, {200, 100}});
  window->makeKeyAndVisible();
  auto field = UIView::make<UITextField>(CGRect{{0, 0}, {150, 30}});
  field->setTintColor(UIColor::redColor());
  window->addSubview(field);
  EXPECT_EQ(inkOf(*render(*field)).right, -1);

  ASSERT_TRUE(field->becomeFirstResponder());
  auto empty = render(*field);
  const auto caret = inkOf(*empty);
  EXPECT_LE(caret.right - caret.left, 4);  // two points wide, at the start
  EXPECT_EQ(at(*empty, caret.left / 2.0, 15), kRed);

  field->setText("一二三");
  EXPECT_GT(inkOf(*render(*field)).right, caret.right + 60);  // after the text

  auto textView = UIView::make<UITextView>(CGRect{{0, 40}, {150, 60}});
  textView->setTintColor(UIColor::redColor());
  window->addSubview(textView);
  ASSERT_TRUE(textView->becomeFirstResponder());
  const auto textViewCaret = inkOf(*render(*textView));
  EXPECT_LE(textViewCaret.right - textViewCaret.left, 4);
  // After a line break the caret starts the next line.
  textView->setText("一");
  const int oneLine = inkOf(*render(*textView)).bottom;
  textView->setText("一\n");
  const int nextLine = inkOf(*render(*textView)).bottom;
  const double lineHeight = 2 * textView->font()->lineHeight();
  EXPECT_NEAR(nextLine - oneLine, lineHeight, 2);
}

// Pixels of colour in the columns [fromX, toX) points of a scale-2 picture:
// an emoji's, where black text, grey and a red caret over white have none.
int colouredPixels(const UIImage& image, CGFloat fromX, CGFloat toX) {
  int n = 0;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = static_cast<int>(fromX * 2); x < static_cast<int>(toX * 2); ++x) {
      const Pixel p = at(image, x / 2.0, y / 2.0);
      if (std::abs(p[0] - p[1]) > 15 && std::abs(p[1] - p[2]) > 15) ++n;
    }
  }
  return n;
}

// In pixels, the caret's left edge (its first pure red pixel across the
// middle row) and the white gap between it and the text before it.
struct CaretPlace {
  int left = -1, gap = -1;
};
CaretPlace caretPlace(const UIImage& image) {
  CaretPlace place;
  const int row = image.pixelHeight() / 2;
  for (int x = 0; x < image.pixelWidth() && place.left < 0; ++x) {
    if (at(image, x / 2.0, row / 2.0) == kRed) place.left = x;
  }
  for (int x = place.left - 1; x >= 0 && place.gap < 0; --x) {
    for (int y = 0; y < image.pixelHeight(); ++y) {
      if (at(image, x / 2.0, y / 2.0) != kWhite) {
        place.gap = place.left - 1 - x;
        break;
      }
    }
  }
  return place;
}

TEST_F(RendererTest, AnEditedFieldScrollsItsTextSoTheCaretStaysInView) {
  auto window = UIView::make<UIWindow>(CGRect{{0, 0}, {200, 100}});
  window->makeKeyAndVisible();
  struct Case {
    const char* name;
    bool secure;
    UITextFieldViewMode clearButton;
    NSTextAlignment alignment;
  };
  const Case cases[] = {
      {"plain", false, UITextFieldViewMode::Never, NSTextAlignment::Left},
      {"with a clear button", false, UITextFieldViewMode::WhileEditing, NSTextAlignment::Left},
      {"centred", false, UITextFieldViewMode::Never, NSTextAlignment::Center},
      {"secure", true, UITextFieldViewMode::Never, NSTextAlignment::Left},
  };
  const std::string thumb = "👍🏽";
  const std::string title = "标题标题标题标题标题标题标题标题标题标题标题标题标题" + thumb;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = UIView::make<UITextField>(CGRect{{0, 0}, {150, 30}});
    field->setTintColor(UIColor::redColor());
    field->setClearButtonMode(c.clearButton);
    field->setSecureTextEntry(c.secure);
    field->setTextAlignment(c.alignment);
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // A text that fits: the caret right after its end.
    field->setText(c.secure ? "一二" : thumb);
    const CaretPlace fits = caretPlace(*render(*field));
    ASSERT_GE(fits.gap, 0);

    // A longer one: its end, with the caret as close after it, at the
    // area's right edge.
    field->setText(title);
    field->layoutIfNeeded();
    const CGRect area = field->editingRectForBounds(field->bounds());
    const auto editing = render(*field);
    const CaretPlace scrolled = caretPlace(*editing);
    EXPECT_EQ(scrolled.left, static_cast<int>((area.maxX() - 2) * 2));
    EXPECT_NEAR(scrolled.gap, fits.gap, 1);  // a centred caret may fall between pixels
    if (!c.secure) {
      EXPECT_GT(colouredPixels(*editing, area.maxX() - 30, area.maxX()), 20)
          << "the emoji just typed shows by the caret";
    }
    if (c.clearButton != UITextFieldViewMode::Never) {
      EXPECT_LE(area.maxX(), field->clearButtonRectForBounds(field->bounds()).minX());
    }

    // Done editing, the text shows from its start again, its end cut off.
    ASSERT_TRUE(field->resignFirstResponder());
    field->layoutIfNeeded();
    const auto shown = render(*field);
    EXPECT_EQ(colouredPixels(*shown, 0, 150), 0);
    field->setText(c.secure ? "一" : "标");
    if (c.alignment == NSTextAlignment::Left) {
      EXPECT_EQ(inkOf(*shown).left, inkOf(*render(*field)).left) << "where a short text starts";
    }
    field->removeFromSuperview();
  }
}

TEST_F(RendererTest, ASpinningIndicatorTurnsWithTheClock) {
  auto spinner = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
  auto root = box({{0, 0}, {40, 40}}, nullptr);
  root->addSubview(spinner);
  platform::Renderer renderer(2);
  auto stopped = platform::RendererTestApi(renderer).renderView(*root, UIColor::whiteColor().get());
  EXPECT_EQ(inkOf(*stopped).right, -1);  // hidden while stopped
  EXPECT_FALSE(renderer.lastDrawingAnimates());

  spinner->startAnimating();
  auto first = platform::RendererTestApi(renderer).renderView(*root, UIColor::whiteColor().get());
  EXPECT_TRUE(renderer.lastDrawingAnimates());
  EXPECT_EQ(
      platform::RendererTestApi(renderer).renderView(*root, UIColor::whiteColor().get())->pixels(),
      first->pixels());
  platform::RunLoop::main().advance(1.0 / 12);
  auto later = platform::RendererTestApi(renderer).renderView(*root, UIColor::whiteColor().get());
  EXPECT_NE(later->pixels(), first->pixels());
  platform::RunLoop::main().advance(11.0 / 12);  // a whole turn
  EXPECT_EQ(
      platform::RendererTestApi(renderer).renderView(*root, UIColor::whiteColor().get())->pixels(),
      first->pixels());
}

TEST_F(RendererTest, ScreensStackTheShownWindowsAtTheirFrames) {
  auto back = UIView::make<UIWindow>(CGRect{{0, 0}, {40, 40}});
  back->setBackgroundColor(UIColor::blueColor());
  back->makeKeyAndVisible();
  auto front = UIView::make<UIWindow>(CGRect{{20, 20}, {20, 20}});
  front->setBackgroundColor(UIColor::redColor());
  front->setHidden(false);
  platform::Renderer renderer(2);
  auto image = renderer.renderScreen(UIApplication::sharedApplication()->windows(), {40, 40});
  EXPECT_EQ(at(*image, 10, 10), kBlue);
  EXPECT_EQ(at(*image, 30, 30), kRed);

  front->setHidden(true);
  image = renderer.renderScreen(UIApplication::sharedApplication()->windows(), {40, 40});
  EXPECT_EQ(at(*image, 30, 30), kBlue);
}

// A window whose bare root view holds an opaque view over all of it leaves
// the canvas uncleared; one that falls short anywhere, by a fraction of a
// pixel, a fade or a rounded clip, still shows nothing of the frame before.
TEST_F(RendererTest, AWindowCoveredByItsSubviewsShowsNothingOfTheFrameBefore) {
  struct Case {
    const char* name;
    std::function<void(UIView& root, UIView& face)> change;
    Pixel corner;  // at (0, 0)
  };
  const Pixel black{0, 0, 0, 255};
  const std::vector<Case> cases = {
      {"covered", [](UIView&, UIView&) {}, kBlue},
      {"short of the edge",
       [](UIView&, UIView& face) {
         face.setFrame({{0.25, 0}, {20, 20}});
       },
       Pixel{0, 0, 128, 255}},
      {"faded", [](UIView&, UIView& face) { face.setAlpha(0.5); }, Pixel{0, 0, 128, 255}},
      {"rounded clip",
       [](UIView& root, UIView&) {
         root.layer()->setCornerRadius(6);
         root.layer()->setMasksToBounds(true);
       },
       black},
      {"hidden", [](UIView&, UIView& face) { face.setHidden(true); }, black},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Renderer renderer(2);
    auto red = UIView::make<UIWindow>(CGRect{{0, 0}, {20, 20}});
    red->setBackgroundColor(UIColor::redColor());
    auto window = UIView::make<UIWindow>(CGRect{{0, 0}, {20, 20}});
    auto root = box({{0, 0}, {20, 20}}, nullptr);
    auto face = box({{0, 0}, {20, 20}}, UIColor::blueColor());
    root->addSubview(face);
    window->addSubview(root);
    c.change(*root, *face);
    renderer.renderWindow(*red);  // its canvas serves the next frame
    const auto image = renderer.renderWindow(*window);
    const Pixel corner = at(*image, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(corner[i], c.corner[i], 1) << i;
    EXPECT_NE(at(*image, 10, 10), kRed);
  }
}

TEST_F(RendererTest, APictureShowsNothingOfTheOneBeforeIt) {
  platform::Renderer renderer(2);
  auto red = box({{0, 0}, {20, 20}}, UIColor::redColor());
  auto clear = box({{0, 0}, {20, 20}}, nullptr);
  // The first picture owns the bitmap it was drawn in: later ones leave it be.
  const auto first = platform::RendererTestApi(renderer).renderView(*red);
  EXPECT_EQ(at(*platform::RendererTestApi(renderer).renderView(*clear), 10, 10),
            (Pixel{0, 0, 0, 0}));

  auto redWindow = UIView::make<UIWindow>(CGRect{{0, 0}, {20, 20}});
  redWindow->setBackgroundColor(UIColor::redColor());
  auto bare = UIView::make<UIWindow>(CGRect{{0, 0}, {20, 20}});
  auto half = UIView::make<UIWindow>(CGRect{{0, 0}, {20, 20}});
  half->setBackgroundColor(UIColor::colorWithWhite(1, 0.5));
  renderer.renderWindow(*redWindow);
  EXPECT_EQ(at(*renderer.renderWindow(*bare), 10, 10), (Pixel{0, 0, 0, 255}));
  renderer.renderWindow(*redWindow);
  const Pixel grey = at(*renderer.renderWindow(*half), 10, 10);  // white at half over black
  EXPECT_NEAR(grey[0], 128, 1);
  EXPECT_EQ(grey[0], grey[1]);
  EXPECT_EQ(at(*first, 10, 10), (Pixel{255, 0, 0, 255}));
  // A frame's picture kept while later frames are drawn keeps what it showed.
  const auto kept = renderer.renderWindow(*redWindow);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(at(*renderer.renderWindow(*bare), 10, 10), (Pixel{0, 0, 0, 255})) << i;
  }
  EXPECT_EQ(at(*kept, 10, 10), kRed);
}

}  // namespace

// A timetable's grid: white slots (between pixels) in a clear cell, then
// course blocks of two faces each, the second one point in from the first
// and of the same colour, rounded, at places between pixels, blocks
// overlapping the ones before them, over stripes. Each background leaves
// what later views paint over whole (its later siblings, their faces, and
// those that follow its ancestors), and the picture is, to the bit, what
// filling each path in turn draws.
TEST_F(RendererTest, ABackgroundLeavesWhatLaterViewsPaintOverWhole) {
  const CGFloat w = 46.875, h = 60;
  const auto blue = UIColor::colorWithRed(0.227, 0.482, 0.835, 1);
  const auto stripe = UIColor::colorWithRed(0.9, 0.3, 0.2, 0.7);
  auto root = box({{0, 0}, {200, 140}}, UIColor::whiteColor());
  std::vector<CGRect> slots, faces;
  for (int i = 0; i < 4; ++i) {
    root->addSubview(box({{0, 10.0 + 30 * i}, {200, 15}}, stripe));
  }
  auto cell = box({{0, 0}, {200, 140}}, UIColor::clearColor());
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const CGRect slot{{w * i, 30.0 * j + 0.25}, {w, 30}};
      cell->addSubview(box(slot, UIColor::whiteColor()));
      slots.push_back(slot);
    }
  }
  root->addSubview(cell);
  const CGPoint places[] = {{3, 5},          {3 + w, 12},     {3 + w, 40},
                            {3 + 2 * w, 19}, {3 + 3 * w, 26}, {3 + 3 * w, 56.5}};
  for (const CGPoint& at : places) {
    auto block = box({at, {w, h}}, UIColor::clearColor());
    for (const CGFloat inset : {1.0, 2.0}) {
      auto face = box({{inset, inset}, {w - 3, h - 3}}, blue);
      face->layer()->setCornerRadius(4);
      block->addSubview(face);
      faces.push_back({{at.x + inset, at.y + inset}, {w - 3, h - 3}});
    }
    root->addSubview(block);
  }
  platform::Renderer renderer(2);
  platform::RendererTestApi api(renderer);
  api.renderView(*root, UIColor::whiteColor().get());  // the shapes are kept from here on
  const auto drawn = api.renderView(*root, UIColor::whiteColor().get());

  auto expected = CGContext::makeForImage(400, 280, 2);
  const auto fill = [&](const CGRect& rect, const UIColor& color, CGFloat radius) {
    fillShape(*expected, rect, color, radius);
  };
  fill({{0, 0}, {200, 140}}, *UIColor::whiteColor(), 0);
  fill({{0, 0}, {200, 140}}, *UIColor::whiteColor(), 0);
  for (int i = 0; i < 4; ++i) fill({{0, 10.0 + 30 * i}, {200, 15}}, *stripe, 0);
  for (const CGRect& slot : slots) fill(slot, *UIColor::whiteColor(), 0);
  for (const CGRect& face : faces) fill(face, *blue, 4);
  EXPECT_EQ(differingBytes(*drawn, *expected->makeImage()), 0u);
}

TEST_F(RendererTest, ABackgroundLeavesWhatItsSubviewsPaintOverWhole) {
  const auto red = UIColor::colorWithRed(0.8, 0.1, 0.1, 1);
  const auto grey = UIColor::colorWithRed(0.3, 0.6, 0.45, 1);
  const auto faint = UIColor::colorWithRed(0.1, 0.2, 0.9, 0.6);
  struct Case {
    const char* name;
    CGFloat rootRadius;
    bool rootClips;
  };
  for (const Case& c : {Case{"square", 0, false}, Case{"square, clipping", 0, true},
                        Case{"rounded, clipping", 12, true}}) {
    SCOPED_TRACE(c.name);
    auto root = box({{0, 0}, {200, 140}}, red);
    root->layer()->setCornerRadius(c.rootRadius);
    root->setClipsToBounds(c.rootClips);
    // Over most of it, between pixels; a rounded one; a faded one; one
    // reaching past the root; a clear one holding a face.
    const CGRect cover{{-10, 0.25}, {150.5, 100}}, rounded{{120, 80}, {60, 50}},
        faded{{20, 110}, {40, 20}}, face{{150, 10}, {30, 30}};
    root->addSubview(box(cover, UIColor::whiteColor()));
    auto round = box(rounded, grey);
    round->layer()->setCornerRadius(8);
    root->addSubview(round);
    auto fade = box(faded, UIColor::whiteColor());
    fade->setAlpha(0.5);
    root->addSubview(fade);
    auto holder = box({{140, 0}, {60, 60}}, UIColor::clearColor());
    holder->addSubview(box({{10, 10}, {30, 30}}, faint));
    root->addSubview(holder);

    platform::Renderer renderer(2);
    platform::RendererTestApi api(renderer);
    api.renderView(*root, UIColor::blackColor().get());
    const auto drawn = api.renderView(*root, UIColor::blackColor().get());

    auto expected = CGContext::makeForImage(400, 280, 2);
    const auto fill = [&](const CGRect& rect, const UIColor& color, CGFloat radius) {
      fillShape(*expected, rect, color, radius);
    };
    fill({{0, 0}, {200, 140}}, *UIColor::blackColor(), 0);
    fill({{0, 0}, {200, 140}}, *red, c.rootRadius);
    expected->saveGState();
    if (c.rootClips) {
      expected->beginPath();
      expected->addRoundedRect({{0, 0}, {200, 140}}, c.rootRadius);
      expected->clip();
    }
    fill(cover, *UIColor::whiteColor(), 0);
    fill(rounded, *grey, 8);
    expected->setAlpha(0.5);
    fill(faded, *UIColor::whiteColor(), 0);
    expected->setAlpha(1);
    fill(face, *faint, 0);
    expected->restoreGState();
    EXPECT_EQ(differingBytes(*drawn, *expected->makeImage()), 0u);
  }
}
