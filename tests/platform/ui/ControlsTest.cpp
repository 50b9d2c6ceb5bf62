// Buttons, labels, image views, page controls and activity indicators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

using S = UIControlState;

namespace {

std::shared_ptr<UIImage> solidImage(int width, int height, CGFloat scale = 1) {
  return std::make_shared<UIImage>(
      width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255),
      scale);
}

}  // namespace

TEST(UIButton, StatesWithoutTheirOwnValueFallBackToNormal) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  auto red = UIColor::redColor(), blue = UIColor::blueColor(),
       green = UIColor::colorWithRed(0, 1, 0, 1);
  button->setTitle("normal", S::Normal);
  button->setTitle("selected", S::Selected);
  button->setTitle("", S::Disabled);  // an explicit empty title is a title
  button->setTitleColor(red, S::Normal);
  button->setTitleColor(blue, S::Highlighted);
  button->setTitleColor(green, S::Selected | S::Highlighted);

  struct Case {
    S state;
    std::string title;
    std::shared_ptr<UIColor> color;
  };
  const Case cases[] = {
      {S::Normal, "normal", red},     {S::Highlighted, "normal", blue},
      {S::Selected, "selected", red}, {S::Selected | S::Highlighted, "normal", green},
      {S::Disabled, "", red},         {S::Disabled | S::Selected, "normal", red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " / state " + std::to_string(static_cast<unsigned>(c.state)));
    EXPECT_EQ(button->titleForState(c.state), c.title);
    EXPECT_EQ(button->titleColorForState(c.state), c.color);
  }

  // The current values follow the control's state, and so does the title label.
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "selected");
  EXPECT_EQ(button->titleLabel()->text(), "selected");
  button->setHighlighted(true);
  EXPECT_EQ(button->currentTitle(), "normal");
  EXPECT_EQ(button->titleLabel()->textColor(), green);
  button->setHighlighted(false);
  button->setSelected(false);
  button->setEnabled(false);
  EXPECT_TRUE(button->titleLabel()->isHidden());

  auto image = solidImage(10, 10), pressed = solidImage(10, 10);
  button->setImage(image, S::Normal);
  button->setImage(pressed, S::Highlighted);
  button->setEnabled(true);
  EXPECT_EQ(button->currentImage(), image);
  EXPECT_EQ(button->imageForState(S::Selected), image);
  button->setHighlighted(true);
  EXPECT_EQ(button->imageView()->image(), pressed);
  EXPECT_EQ(button->currentBackgroundImage(), nullptr);
}

TEST(UIButton, SystemButtonsTakeTheTintAndDimWhileHighlighted) {
  auto button = UIButton::buttonWithType(UIButtonType::System);
  auto parent = UIView::make<UIView>();
  parent->setTintColor(UIColor::orangeColor());
  parent->addSubview(button);
  EXPECT_TRUE(button->titleColorForState(S::Normal)->isEqual(*UIColor::orangeColor()));
  EXPECT_DOUBLE_EQ(button->titleColorForState(S::Highlighted)->alpha(), 0.2);
  button->setTitleColor(UIColor::redColor(), S::Normal);
  EXPECT_DOUBLE_EQ(button->titleColorForState(S::Highlighted)->red(), 1);
  EXPECT_DOUBLE_EQ(button->titleColorForState(S::Highlighted)->alpha(), 0.2);
  EXPECT_TRUE(UIButton::buttonWithType(UIButtonType::Custom)
                  ->titleColorForState(S::Normal)
                  ->isEqual(*UIColor::whiteColor()));
}

TEST(UIButton, LaysOutTheImageLeftOfTheTitleCentredTogether) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(0, 0, 200, 60));
  button->setImage(solidImage(20, 20), S::Normal);
  button->setTitle("Go", S::Normal);
  button->layoutIfNeeded();
  const CGRect image = button->imageView()->frame();
  const CGRect title = button->titleLabel()->frame();
  const CGSize titleSize = button->titleLabel()->sizeThatFits(CGSizeZero);
  ASSERT_GT(titleSize.width, 0);

  EXPECT_EQ(image.size, CGSizeMake(20, 20));
  EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
  EXPECT_DOUBLE_EQ(image.minX() - 0, 200 - title.maxX());  // the pair is centred
  EXPECT_DOUBLE_EQ(image.midY(), 30);
  EXPECT_DOUBLE_EQ(title.midY(), 30);

  // Edge insets shift each part; the classic swap puts the image after the title.
  button->setTitleEdgeInsets(UIEdgeInsetsMake(0, -20, 0, 20));
  button->setImageEdgeInsets(UIEdgeInsetsMake(0, titleSize.width, 0, -titleSize.width));
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().minX(), image.minX());
  EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), image.minX() + titleSize.width);

  button->setTitleEdgeInsets(UIEdgeInsetsZero);
  button->setImageEdgeInsets(UIEdgeInsetsZero);
  button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), 0);
  button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
  button->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(button->titleLabel()->frame().maxX(), 200);

  button->sizeToFit();
  EXPECT_EQ(button->bounds().size,
            CGSizeMake(20 + titleSize.width, std::max<CGFloat>(20, titleSize.height)));
}

TEST(UIButton, AnImageViewIsMadeOnlyForAnImageAndGoesBetweenBackgroundAndTitle) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(0, 0, 100, 40));
  button->setTitle("Go", S::Normal);
  button->setBackgroundImage(solidImage(4, 4), S::Normal);
  ASSERT_EQ(button->subviews().size(), 2u);  // the background and the title
  EXPECT_EQ(button->subviews().back(), button->titleLabel());

  button->setImage(solidImage(20, 20), S::Selected);  // not the current state
  EXPECT_EQ(button->subviews().size(), 2u);
  button->setSelected(true);
  ASSERT_EQ(button->subviews().size(), 3u);
  const auto image = std::dynamic_pointer_cast<UIImageView>(button->subviews()[1]);
  ASSERT_TRUE(image);
  EXPECT_EQ(image, button->imageView());
  EXPECT_FALSE(image->isHidden());
  EXPECT_EQ(button->subviews().back(), button->titleLabel());
  button->setSelected(false);  // kept, hidden, for the state that has one
  EXPECT_EQ(button->subviews().size(), 3u);
  EXPECT_TRUE(image->isHidden());
}

// A title in the opaque colour of the button's plain background leaves every
// pixel as it was: the layout does not measure it. Whoever asks for the label
// finds it where the title goes, and so does the drawing once the title can
// show.
TEST(UIButton, ATitleThatCannotShowIsMeasuredOnlyWhenAskedForOrShown) {
  const auto measured = [] { return platform::textMeasurementCacheStatsForTesting().misses; };
  // The measurement cache lives for the process: each run titles anew, so a
  // repeat of this test in one process measures as the first did.
  static int runs = 0;
  const std::string run = std::to_string(++runs);
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 200, 100));
  window->makeKeyAndVisible();
  const auto button = [&](const std::string& title, std::shared_ptr<UIColor> color) {
    auto made = UIButton::buttonWithType(UIButtonType::Custom);
    made->setFrame(CGRectMake(0, 0, 120, 40));
    made->setBackgroundColor(UIColor::whiteColor());
    made->setTitleColor(std::move(color), S::Normal);
    made->setTitle(title + run, S::Normal);
    window->addSubview(made);
    return made;
  };
  // Read from the subviews, which leave the label where it is.
  const auto labelFrame = [](const UIButton& owner) {
    for (const auto& view : owner.subviews()) {
      if (dynamic_cast<UILabel*>(view.get())) return view->frame();
    }
    return CGRectZero;
  };
  const auto centred = [](const CGRect& frame) {
    EXPECT_GT(frame.width(), 0);
    EXPECT_DOUBLE_EQ(frame.midX(), 60);
    EXPECT_DOUBLE_EQ(frame.midY(), 20);
  };

  const auto whiteOnWhite = button("白底白字之一", UIColor::whiteColor());
  auto before = measured();
  window->layoutIfNeeded();
  EXPECT_EQ(measured(), before);
  centred(whiteOnWhite->titleLabel()->frame());
  EXPECT_GT(measured(), before);

  const auto grey = button("白底灰字", UIColor::grayColor());
  before = measured();
  window->layoutIfNeeded();
  EXPECT_GT(measured(), before);
  centred(labelFrame(*grey));

  // A new title, then its font through the label: the layout owed places it,
  // and it still cannot show.
  const auto retitled = button("白底白字之三", UIColor::whiteColor());
  window->layoutIfNeeded();
  before = measured();
  retitled->setTitle("白底白字之四" + run, S::Normal);
  retitled->titleLabel()->setFont(UIFont::systemFontOfSize(12));
  window->layoutIfNeeded();
  EXPECT_EQ(measured(), before);

  // The background turned after the layout: the frame drawn shows the title
  // in its place.
  const auto turned = button("白底白字之二", UIColor::whiteColor());
  window->layoutIfNeeded();
  turned->setBackgroundColor(UIColor::blueColor());
  platform::Renderer renderer;
  renderer.renderWindow(*window);
  centred(labelFrame(*turned));
}

TEST(UIButton, TappingItInAWindowHighlightsAndFiresTouchUpInside) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(10, 10, 100, 44));
  button->setTitle("up", S::Normal);
  button->setTitle("down", S::Highlighted);
  window->addSubview(button);
  int taps = 0;
  button->addAction(UIControlEvents::TouchUpInside, [&](UIControl& sender) {
    EXPECT_EQ(&sender, button.get());
    ++taps;
  });

  window->sendTouch(UITouchPhase::Began, {20, 20});
  EXPECT_EQ(button->titleLabel()->text(), "down");
  window->sendTouch(UITouchPhase::Ended, {20, 20});
  EXPECT_EQ(button->titleLabel()->text(), "up");
  EXPECT_EQ(taps, 1);
}

TEST(UILabel, SizeToFitGrowsWithTextFontAndLines) {
  auto label = UIView::make<UILabel>();
  EXPECT_EQ(label->font()->pointSize(), 17);
  EXPECT_EQ(label->numberOfLines(), 1);
  EXPECT_EQ(label->lineBreakMode(), NSLineBreakMode::ByTruncatingTail);
  EXPECT_FALSE(label->isUserInteractionEnabled());

  label->sizeToFit();
  EXPECT_EQ(label->bounds().size, CGSizeZero);  // no text, no size

  label->setText("校园生活 campus");
  label->sizeToFit();
  const CGSize one = label->bounds().size;
  EXPECT_GT(one.width, 0);
  EXPECT_GE(one.height, label->font()->lineHeight() - 1);

  label->setText("校园生活 campus life, every day");
  label->sizeToFit();
  const CGSize longer = label->bounds().size;
  EXPECT_GT(longer.width, one.width);
  EXPECT_EQ(longer.height, one.height);
  // A single line ignores the width it is offered.
  EXPECT_EQ(label->sizeThatFits({50, 0}), longer);

  label->setFont(UIFont::systemFontOfSize(30));
  EXPECT_GT(label->sizeThatFits(CGSizeZero).height, longer.height);
  label->setFont(UIFont::systemFontOfSize(17));

  // Several lines wrap within the width offered…
  label->setNumberOfLines(0);
  const CGSize wrapped = label->sizeThatFits({80, 0});
  EXPECT_LE(wrapped.width, 80);
  EXPECT_GE(wrapped.height, 2 * one.height);
  // …and stop at the line limit.
  label->setNumberOfLines(2);
  const CGSize two = label->sizeThatFits({80, 0});
  EXPECT_LT(two.height, wrapped.height);
  EXPECT_GT(two.height, one.height);
  // sizeToFit wraps within the current width.
  label->setFrame(CGRectMake(5, 6, 80, 10));
  label->sizeToFit();
  EXPECT_EQ(label->frame().origin, CGPointMake(5, 6));
  EXPECT_EQ(label->bounds().size, two);
}

TEST(UILabel, TextChangesAskTheContainerToLayOutAgain) {
  auto container = UIView::make<UIView>();
  auto label = UIView::make<UILabel>();
  container->addSubview(label);
  container->layoutIfNeeded();
  ASSERT_FALSE(container->needsLayout());
  label->setText("new");
  EXPECT_TRUE(container->needsLayout());
  EXPECT_EQ(label->currentTextColor(), label->textColor());
  label->setHighlightedTextColor(UIColor::redColor());
  label->setHighlighted(true);
  EXPECT_TRUE(label->currentTextColor()->isEqual(*UIColor::redColor()));
}

// A label measured whole (a button placing its title) and then drawn in
// bounds the whole text fits is not measured again, and its text rect is
// the one a fresh measurement within those bounds gives; narrower bounds,
// another line limit or a changed text measure anew.
TEST(UILabel, TextMeasuredWholeIsNotMeasuredAgainInBoundsItFits) {
  const auto measured = [] { return platform::textMeasurementCacheStatsForTesting().misses; };
  // The measurement cache lives for the process: each run measures anew.
  static int runs = 0;
  const std::string run = std::to_string(++runs);
  struct Case {
    std::string text;
    int lines;
    NSLineBreakMode mode;
  };
  const std::vector<Case> cases = {
      {"一行标题 title", 1, NSLineBreakMode::ByTruncatingTail},
      {"第一行\n第二行\n第三行\n第四行", 3, NSLineBreakMode::ByTruncatingTail},
      {"两行\nwrapped text", 0, NSLineBreakMode::ByWordWrapping},
      {"逐字 char wrap", 2, NSLineBreakMode::ByCharWrapping},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto make = [&](const std::string& text) {
      auto label = UIView::make<UILabel>();
      label->setFont(UIFont::systemFontOfSize(14));
      label->setNumberOfLines(c.lines);
      label->setLineBreakMode(c.mode);
      label->setText(text + run);
      return label;
    };
    const auto label = make(c.text);
    const CGSize whole = label->sizeThatFits(CGSizeZero);
    const CGRect fitting{{2, 3}, {whole.width + 1, whole.height + 4}};
    auto before = measured();
    const CGRect shortcut = label->textRectForBounds(fitting, c.lines);
    EXPECT_EQ(measured(), before);
    EXPECT_EQ(shortcut, make(c.text)->textRectForBounds(fitting, c.lines));
    EXPECT_EQ(measured(), before + 1);
    EXPECT_EQ(shortcut.size, whole);

    const CGRect narrow{{0, 0}, {whole.width / 2, whole.height}};
    before = measured();
    EXPECT_EQ(label->textRectForBounds(narrow, c.lines),
              make(c.text)->textRectForBounds(narrow, c.lines));
    EXPECT_EQ(measured(), before + 1);
    EXPECT_EQ(label->textRectForBounds(fitting, c.lines + 1),
              make(c.text)->textRectForBounds(fitting, c.lines + 1));

    label->setText(c.text + c.text + run);
    EXPECT_EQ(label->textRectForBounds(fitting, c.lines),
              make(c.text + c.text)->textRectForBounds(fitting, c.lines));
  }
}

TEST(UIImageView, SizesToItsImageAndPlacesItByContentMode) {
  auto view = UIView::make<UIImageView>(solidImage(40, 20, 2));  // 20 × 10 points
  EXPECT_EQ(view->frame(), CGRectMake(0, 0, 20, 10));
  EXPECT_FALSE(view->isUserInteractionEnabled());
  view->setFrame(CGRectMake(0, 0, 40, 40));

  struct Case {
    UIViewContentMode mode;
    CGRect expected;
  };
  const Case cases[] = {
      {UIViewContentMode::ScaleToFill, CGRectMake(0, 0, 40, 40)},
      {UIViewContentMode::ScaleAspectFit, CGRectMake(0, 10, 40, 20)},
      {UIViewContentMode::ScaleAspectFill, CGRectMake(-20, 0, 80, 40)},
      {UIViewContentMode::Center, CGRectMake(10, 15, 20, 10)},
      {UIViewContentMode::TopLeft, CGRectMake(0, 0, 20, 10)},
      {UIViewContentMode::BottomRight, CGRectMake(20, 30, 20, 10)},
  };
  for (const auto& c : cases) {
    view->setContentMode(c.mode);
    EXPECT_EQ(view->imageRect(), c.expected) << static_cast<int>(c.mode);
  }

  auto lit = solidImage(2, 2);
  view->setHighlightedImage(lit);
  EXPECT_NE(view->displayedImage(), lit);
  view->setHighlighted(true);
  EXPECT_EQ(view->displayedImage(), lit);
}

TEST(UIPageControl, DotsAreImageViewsCentredAndColouredByPage) {
  auto control = UIView::make<UIPageControl>(CGRectMake(0, 0, 200, 37));
  control->setNumberOfPages(3);
  control->setCurrentPage(1);
  control->layoutIfNeeded();
  ASSERT_EQ(control->subviews().size(), 3u);
  std::vector<std::shared_ptr<UIImageView>> dots;
  for (const auto& v : control->subviews()) {
    dots.push_back(std::dynamic_pointer_cast<UIImageView>(v));
    ASSERT_TRUE(dots.back());
  }
  // 3 dots of 7 points, 16 apart: 39 points wide, centred in 200.
  EXPECT_DOUBLE_EQ(dots.front()->frame().minX(), 100 - 39.0 / 2);
  EXPECT_DOUBLE_EQ(dots.back()->frame().maxX(), 100 + 39.0 / 2);
  EXPECT_DOUBLE_EQ(dots[1]->frame().midY(), 18.5);
  EXPECT_TRUE(dots[1]->backgroundColor()->isEqual(*control->currentPageIndicatorTintColor()));
  EXPECT_TRUE(dots[0]->backgroundColor()->isEqual(*control->pageIndicatorTintColor()));
  EXPECT_FALSE(dots[2]->backgroundColor()->isEqual(*control->currentPageIndicatorTintColor()));
  EXPECT_DOUBLE_EQ(dots[0]->layer()->cornerRadius(), 3.5);

  control->setCurrentPage(7);  // clamped
  EXPECT_EQ(control->currentPage(), 2);
  // A page change recolours the dot left and the dot reached without waiting for layout.
  EXPECT_TRUE(dots[1]->backgroundColor()->isEqual(*control->pageIndicatorTintColor()));
  EXPECT_TRUE(dots[2]->backgroundColor()->isEqual(*control->currentPageIndicatorTintColor()));
  EXPECT_TRUE(dots[0]->backgroundColor()->isEqual(*control->pageIndicatorTintColor()));

  // A caller that gives the dots pictures keeps them, and their size.
  auto on = solidImage(10, 10), off = solidImage(8, 8);
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i]->setImage(i == 2 ? on : off);
  control->setNeedsLayout();
  control->layoutIfNeeded();
  EXPECT_EQ(dots[2]->frame().size, CGSizeMake(10, 10));
  EXPECT_EQ(dots[0]->backgroundColor(), nullptr);
}

// A row of many pages in a banner that clips: dots past the banner's edges
// have no views, and the banner looks as it does with every dot a view (a
// control in a plain view that fills the banner keeps all its dots), as the
// page turns and as the control moves.
TEST(UIPageControl, InAClippingSuperviewOnlyTheDotsThatCanBeSeenHaveViews) {
  struct Banner {
    std::shared_ptr<UIWindow> window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 60));
    std::shared_ptr<UIView> banner = UIView::make<UIView>(CGRectMake(10, 10, 300, 40));
    std::shared_ptr<UIPageControl> dots = UIView::make<UIPageControl>(CGRectMake(218, 25, 70, 15));
    explicit Banner(bool allDots) {
      window->setBackgroundColor(UIColor::blackColor());
      banner->setBackgroundColor(UIColor::blueColor());
      banner->setClipsToBounds(true);
      window->addSubview(banner);
      auto holder = banner;
      if (allDots) {
        holder = UIView::make<UIView>(banner->bounds());
        holder->setBackgroundColor(UIColor::clearColor());
        banner->addSubview(holder);
      }
      holder->addSubview(dots);
      dots->setNumberOfPages(1000);
    }
    std::vector<std::uint8_t> shot() {
      window->layoutIfNeeded();
      return platform::Renderer(1).renderWindow(*window)->pixels();
    }
  };
  Banner clipped(false), reference(true);
  ASSERT_EQ(reference.dots->subviews().size(), 1000u);
  const auto seenPages = [](Banner& b) {
    std::vector<int> pages;
    const CGRect seen = b.banner->convertRectToView(b.banner->bounds(), b.dots);
    const auto& all = b.dots->subviews();
    for (std::size_t page = 0; page < all.size(); ++page) {
      if (all[page]->frame().intersects(seen)) pages.push_back(static_cast<int>(page));
    }
    return pages;
  };
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(clipped.shot(), reference.shot());
    // Every dot the banner shows has its view, in page order, with the
    // reference dot's frame and colour; the rest are a handful at the edges.
    const auto pages = seenPages(reference);
    ASSERT_FALSE(pages.empty());
    const auto& views = clipped.dots->subviews();
    EXPECT_LT(views.size(), pages.size() + 8);
    std::size_t matched = 0;
    for (const auto& view : views) {
      for (const int page : pages) {
        const auto& want = reference.dots->subviews()[static_cast<std::size_t>(page)];
        if (view->frame() != want->frame()) continue;
        EXPECT_TRUE(view->backgroundColor()->isEqual(*want->backgroundColor())) << page;
        ++matched;
      }
    }
    EXPECT_EQ(matched, pages.size());
  };
  check("at first");
  const int shownPage = seenPages(reference)[3];
  for (auto* b : {&clipped, &reference}) b->dots->setCurrentPage(shownPage);
  check("the current page's dot in sight");
  for (auto* b : {&clipped, &reference}) b->dots->setFrame(CGRectMake(20, 25, 70, 15));
  check("the control moved to the banner's other side");
  for (auto* b : {&clipped, &reference}) b->dots->setNumberOfPages(7);
  check("fewer pages");
  EXPECT_EQ(clipped.dots->subviews().size(), 7u);

  // A scroll view shows other regions of itself as it scrolls: there every dot keeps its view.
  auto scroller = UIView::make<UIScrollView>(CGRectMake(0, 0, 300, 40));
  auto inScroller = UIView::make<UIPageControl>(CGRectMake(218, 25, 70, 15));
  scroller->addSubview(inScroller);
  inScroller->setNumberOfPages(1000);
  EXPECT_EQ(inScroller->subviews().size(), 1000u);
}

TEST(UIPageControl, TapsOnEitherHalfTurnThePage) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto control = UIView::make<UIPageControl>(CGRectMake(0, 0, 200, 37));
  control->setNumberOfPages(3);
  window->addSubview(control);
  std::vector<int> pages;
  control->addAction(UIControlEvents::ValueChanged, [&](UIControl& c) {
    pages.push_back(static_cast<UIPageControl&>(c).currentPage());
  });
  auto tap = [&](CGFloat x) {
    window->sendTouch(UITouchPhase::Began, {x, 20});
    window->sendTouch(UITouchPhase::Ended, {x, 20});
  };
  tap(150);
  tap(150);
  tap(150);  // already on the last page: no change
  tap(20);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 1}));
}

TEST(UIActivityIndicatorView, HiddenWhileStoppedUnlessToldOtherwise) {
  auto large = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::WhiteLarge);
  EXPECT_EQ(large->bounds().size, CGSizeMake(37, 37));
  EXPECT_TRUE(large->isHidden());
  large->startAnimating();
  EXPECT_TRUE(large->isAnimating());
  EXPECT_FALSE(large->isHidden());
  large->stopAnimating();
  EXPECT_TRUE(large->isHidden());
  large->setHidesWhenStopped(false);
  EXPECT_FALSE(large->isHidden());
  large->startAnimating();
  large->stopAnimating();
  EXPECT_FALSE(large->isHidden());

  auto gray = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(gray->bounds().size, CGSizeMake(20, 20));
  EXPECT_TRUE(gray->color()->isEqual(*UIColor::grayColor()));
}
