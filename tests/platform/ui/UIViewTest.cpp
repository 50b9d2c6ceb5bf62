/*
 * Checks the view tree and what hangs on it: hit testing, subview order and move hooks,
 * autoresizing and layout passes, coordinate conversion, change counting on the window, and the
 * responder chain. Most tests build a small tree of plain views and compare exact frames, orders
 * or counts. A view's place is held as center, bounds and transform, with the frame worked out
 * from them, and many expected numbers follow from that. Layout is lazy: changes only mark views,
 * and the marks are worked off by layoutIfNeeded.
 */
#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

namespace {

// The tag has no effect on the view; it lets a test name views in an order check.
std::shared_ptr<UIView> makeView(CGRect frame, int tag = 0) {
  auto v = UIView::make<UIView>(frame);
  v->setTag(tag);
  return v;
}

// A 10-point view in a 100-point window, drawn as it is.
struct ViewInWindow {
  std::shared_ptr<UIWindow> window = UIView::make<UIWindow>(CGRectMake(0, 0, 100, 100));
  std::shared_ptr<UIView> view = makeView(CGRectMake(0, 0, 10, 10));
  ViewInWindow() {
    window->addSubview(view);
    // Works off the layout and drawing marks the new views start with, so that any mark or count
    // seen later comes from the test's own change.
    window->layoutIfNeeded();
    view->clearNeedsDisplay();
  }
};

// Subviews run from back to front, so the last tag is the view on top.
std::vector<int> tagsOf(const UIView::Subviews& views) {
  std::vector<int> tags;
  for (const auto& v : views) tags.push_back(v->tag());
  return tags;
}

// Notes every move hook it hears, with its own name, into a shared journal.
struct HookRecorder : UIView {
  // The key comes from UIView::make, which passes it ahead of the caller's own arguments; tests
  // give only the name and the journal.
  HookRecorder(Key key, std::string n, std::vector<std::string>& j)
      : UIView(key), name(std::move(n)), journal(j) {}
  void willMoveToSuperview(const std::shared_ptr<UIView>& s) override {
    journal.push_back(name + ".willMoveToSuperview(" + (s ? "view" : "null") + ")");
  }
  void didMoveToSuperview() override { journal.push_back(name + ".didMoveToSuperview"); }
  void willMoveToWindow(const std::shared_ptr<UIWindow>& w) override {
    journal.push_back(name + ".willMoveToWindow(" + (w ? "window" : "null") + ")");
  }
  void didMoveToWindow() override { journal.push_back(name + ".didMoveToWindow"); }
  void didAddSubview(const std::shared_ptr<UIView>&) override {
    journal.push_back(name + ".didAddSubview");
  }
  void willRemoveSubview(const std::shared_ptr<UIView>&) override {
    journal.push_back(name + ".willRemoveSubview");
  }
  std::string name;
  // A reference, so the journal has to be declared before the recorders that write to it and
  // outlive them.
  std::vector<std::string>& journal;
};

// Rotations go through sine and cosine, and the sine of pi is not exactly zero in floating point,
// so exact comparison would fail.
void expectPointNear(CGPoint actual, CGPoint expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

}  // namespace

// The search goes down only through views that contain the point. (200, 200) is (190, 190) in the
// parent, outside its 100 points, so the child is not asked although it covers that place.
TEST(UIViewHitTest, APointOutsideTheParentNeverReachesItsChildEvenWithoutClipping) {
  auto root = makeView(CGRectMake(0, 0, 300, 300), 1);
  auto parent = makeView(CGRectMake(10, 10, 100, 100), 2);
  auto overhanging = makeView(CGRectMake(50, 50, 200, 200), 3);  // reaches (60…260) in root
  root->addSubview(parent);
  parent->addSubview(overhanging);
  ASSERT_FALSE(parent->clipsToBounds());

  EXPECT_EQ(root->hitTest({80, 80}, nullptr), overhanging);  // inside both
  EXPECT_EQ(root->hitTest({200, 200}, nullptr), root);       // drawn child, outside parent
  EXPECT_EQ(root->hitTest({30, 30}, nullptr), parent);       // parent only
  EXPECT_EQ(root->hitTest({400, 10}, nullptr), nullptr);     // outside everything
}

// The front view is skipped together with its child, which itself is unchanged, and the search
// goes on to the sibling behind it.
TEST(UIViewHitTest, SkipsHiddenTransparentAndNonInteractiveViewsWithTheirSubviews) {
  struct Case {
    const char* what;
    void (*change)(UIView&);
  };
  const Case cases[] = {
      {"hidden", [](UIView& v) { v.setHidden(true); }},
      {"alpha 0", [](UIView& v) { v.setAlpha(0); }},
      {"alpha just under 0.01", [](UIView& v) { v.setAlpha(0.009); }},
      {"no user interaction", [](UIView& v) { v.setUserInteractionEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = makeView(CGRectMake(0, 0, 100, 100));
    auto back = makeView(CGRectMake(0, 0, 100, 100));
    auto front = makeView(CGRectMake(0, 0, 100, 100));
    auto frontChild = makeView(CGRectMake(10, 10, 20, 20));
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(frontChild);
    // Makes sure the child is hit before the change; without this a wrong setup could pass
    // unnoticed.
    ASSERT_EQ(root->hitTest({15, 15}, nullptr), frontChild);
    c.change(*front);
    EXPECT_EQ(root->hitTest({15, 15}, nullptr), back);
  }
  auto faint = makeView(CGRectMake(0, 0, 10, 10));
  // The limit itself still takes touches: 0.01 is hit, while 0.009 above is not.
  faint->setAlpha(0.01);
  EXPECT_EQ(faint->hitTest({5, 5}, nullptr), faint);
}

// The point is taken back through each transform into the view's own coordinates. The scale is
// about the centre, so (60, 60) becomes 50 + (60 - 150) / 2 = 5 on both axes, inside the 10-point
// corner. (240, 240) becomes 95, inside the scaled view only, and (45, 45) becomes -2.5, outside
// it.
TEST(UIViewHitTest, FollowsTransformsAndBoundsOrigin) {
  auto root = makeView(CGRectMake(0, 0, 400, 400));
  auto scaled = makeView(CGRectMake(100, 100, 100, 100));  // centre (150,150)
  scaled->setTransform(CGAffineTransformMakeScale(2, 2));  // covers 50…250
  auto corner = makeView(CGRectMake(0, 0, 10, 10));        // top-left of `scaled`
  root->addSubview(scaled);
  scaled->addSubview(corner);

  EXPECT_EQ(root->hitTest({60, 60}, nullptr), corner);    // would miss without the scale
  EXPECT_EQ(root->hitTest({240, 240}, nullptr), scaled);  // outside the untransformed frame
  EXPECT_EQ(root->hitTest({45, 45}, nullptr), root);

  auto rotated = makeView(CGRectMake(0, 0, 100, 20));  // centre (50,10)
  rotated->setCenter({300, 300});
  // A quarter turn about (300, 300) makes the view cover x from 290 to 310 and y from 250 to 350.
  rotated->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));  // now tall
  root->addSubview(rotated);
  EXPECT_EQ(root->hitTest({300, 340}, nullptr), rotated);
  EXPECT_EQ(root->hitTest({340, 300}, nullptr), root);

  // Shifting the bounds' origin (scrolling) moves the content under a point.
  auto screen = makeView(CGRectMake(0, 0, 400, 400));
  screen->addSubview(root);
  // The origin of -100 moves the content down by 100 while the frame stays put. (60, 160) on the
  // screen is now (60, 60) in root, which hits the corner as before, and (60, 60) is (60, -40),
  // still inside root's bounds but clear of its subviews.
  root->setBounds(CGRectMake(0, -100, 400, 400));
  EXPECT_EQ(screen->hitTest({60, 160}, nullptr), corner);
  EXPECT_EQ(screen->hitTest({60, 60}, nullptr), root);
}

// Each step starts from the order the step before it left, so a new step has to go at the end or
// the lists after it change. A view that is already a subview is taken out first and then placed,
// so it is never listed twice.
TEST(UIViewHierarchy, SubviewOrderingOperations) {
  auto parent = makeView(CGRectMake(0, 0, 10, 10));
  auto a = makeView({}, 1), b = makeView({}, 2), c = makeView({}, 3), d = makeView({}, 4);
  parent->addSubview(a);
  parent->addSubview(b);
  parent->addSubview(c);
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{1, 2, 3}));

  parent->insertSubview(d, 1);
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{1, 4, 2, 3}));
  parent->bringSubviewToFront(a);
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{4, 2, 3, 1}));
  parent->sendSubviewToBack(c);
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{3, 4, 2, 1}));
  parent->insertSubviewAboveSubview(c, b);  // moving within the same parent
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{4, 2, 3, 1}));
  // Without 1 the order is 4, 2, 3; view 1 then goes just behind 4, to the very back.
  parent->insertSubviewBelowSubview(a, d);
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{1, 4, 2, 3}));
  parent->addSubview(a);  // re-adding moves to the front
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{4, 2, 3, 1}));
  parent->insertSubview(b, 99);  // index past the end: the front
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{4, 3, 1, 2}));

  // Adding to another parent moves the view out of the first.
  auto other = makeView({}, 9);
  // No removeFromSuperview is needed first: a view has one superview, and the move updates both
  // parents.
  other->addSubview(c);
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{4, 1, 2}));
  EXPECT_EQ(c->superview(), other);
  d->removeFromSuperview();
  EXPECT_EQ(tagsOf(parent->subviews()), (std::vector<int>{1, 2}));
  EXPECT_EQ(d->superview(), nullptr);

  // A view cannot become its own ancestor's subview.
  a->addSubview(d);
  // The parent now holds a, which holds d, so this would close a ring, and a walk up the
  // superviews would never end. The call is refused and changes nothing, as is adding a view to
  // itself.
  d->addSubview(parent);
  EXPECT_EQ(parent->superview(), nullptr);
  d->addSubview(d);
  EXPECT_TRUE(d->subviews().empty());
}

// Two views share tag 7, so the result shows the order of the search: a whole branch is looked
// through before the next sibling.
TEST(UIViewHierarchy, ViewWithTagFindsSelfFirstThenDepthFirst) {
  auto root = makeView({}, 5);
  auto first = makeView({}, 1);
  auto deep = makeView({}, 7);
  auto second = makeView({}, 7);
  root->addSubview(first);
  first->addSubview(deep);
  root->addSubview(second);

  EXPECT_EQ(root->viewWithTag(5), root);
  EXPECT_EQ(root->viewWithTag(7), deep);  // inside the first subview, before the second
  EXPECT_EQ(second->viewWithTag(7), second);
  EXPECT_EQ(root->viewWithTag(42), nullptr);
}

// The hooks for the superview enclose those for the window, and the window hooks reach the whole
// moved subtree: all will calls from the top down, then all did calls. The parent hears of the new
// subview last, but of a removal first.
TEST(UIViewHierarchy, MoveHooksRunInThePhonesOrder) {
  std::vector<std::string> journal;
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 100, 100));
  auto parent = UIView::make<HookRecorder>("parent", journal);
  auto child = UIView::make<HookRecorder>("child", journal);
  auto grandchild = UIView::make<HookRecorder>("grandchild", journal);
  window->addSubview(parent);
  // Joined before the child enters the window, so the grandchild's window changes only because the
  // child's does.
  child->addSubview(grandchild);
  journal.clear();

  parent->addSubview(child);
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "child.willMoveToSuperview(view)",
                         "child.willMoveToWindow(window)",
                         "grandchild.willMoveToWindow(window)",
                         "child.didMoveToWindow",
                         "grandchild.didMoveToWindow",
                         "child.didMoveToSuperview",
                         "parent.didAddSubview",
                     }));
  EXPECT_EQ(grandchild->window(), window);

  journal.clear();
  child->removeFromSuperview();
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "parent.willRemoveSubview",
                         "child.willMoveToSuperview(null)",
                         "child.willMoveToWindow(null)",
                         "grandchild.willMoveToWindow(null)",
                         "child.didMoveToWindow",
                         "grandchild.didMoveToWindow",
                         "child.didMoveToSuperview",
                     }));
  EXPECT_EQ(grandchild->window(), nullptr);

  // Outside any window, the window hooks stay quiet.
  auto loose = UIView::make<HookRecorder>("loose", journal);
  journal.clear();
  // The window is null before and after this move, so there is no change for the window hooks to
  // tell.
  loose->addSubview(child);
  EXPECT_EQ(journal, (std::vector<std::string>{"child.willMoveToSuperview(view)",
                                               "child.didMoveToSuperview", "loose.didAddSubview"}));
}

// The width changes by 100 and the height by 50. Each axis is worked out alone, and its change is
// shared among the flexible parts in proportion to their old sizes. With no flexible part the
// child keeps its place and size, which looks the same as a flexible right or bottom margin, since
// that margin takes up all the change.
TEST(UIViewLayout, AutoresizingSpreadsTheChangeOverFlexibleParts) {
  using M = UIViewAutoresizing;
  struct Case {
    const char* what;
    M mask;
    CGRect expected;  // child starts at (20, 10, 60, 30) in a 100 × 50 parent grown to 200 × 100
  };
  const Case cases[] = {
      {"none", M::None, CGRectMake(20, 10, 60, 30)},
      {"flexible width", M::FlexibleWidth, CGRectMake(20, 10, 160, 30)},
      {"flexible left margin", M::FlexibleLeftMargin, CGRectMake(120, 10, 60, 30)},
      {"flexible right margin", M::FlexibleRightMargin, CGRectMake(20, 10, 60, 30)},
      // Margins 20 and 20 share the 100 evenly: stays centred.
      {"both margins", M::FlexibleLeftMargin | M::FlexibleRightMargin, CGRectMake(70, 10, 60, 30)},
      // Left margin 20, width 60, right margin 20: 20 %, 60 %, 20 % of the change.
      {"everything horizontal", M::FlexibleLeftMargin | M::FlexibleWidth | M::FlexibleRightMargin,
       CGRectMake(40, 10, 120, 30)},
      {"width and height", M::FlexibleWidth | M::FlexibleHeight, CGRectMake(20, 10, 160, 80)},
      // Top margin 10, height 30: 10/40 and 30/40 of the 50 change.
      {"top margin and height", M::FlexibleTopMargin | M::FlexibleHeight,
       CGRectMake(20, 22.5, 60, 67.5)},
      {"bottom margin", M::FlexibleBottomMargin, CGRectMake(20, 10, 60, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto parent = makeView(CGRectMake(0, 0, 100, 50));
    auto child = makeView(CGRectMake(20, 10, 60, 30));
    child->setAutoresizingMask(c.mask);
    // The child is added before the parent's size changes, because it is the change of size that
    // moves subviews.
    parent->addSubview(child);
    parent->setFrame(CGRectMake(0, 0, 200, 100));
    EXPECT_EQ(child->frame(), c.expected);
  }
}

// Setting the child's width changes its bounds, which in turn resizes the grandchild. Its left
// margin is 0, so there is no old size to share by, but as the only flexible part it still takes
// the whole 200.
TEST(UIViewLayout, AutoresizingReachesGrandchildrenAndCanBeTurnedOff) {
  using M = UIViewAutoresizing;
  auto parent = makeView(CGRectMake(0, 0, 100, 100));
  auto child = makeView(CGRectMake(0, 0, 100, 100));
  auto grandchild = makeView(CGRectMake(0, 0, 50, 100));
  child->setAutoresizingMask(M::FlexibleWidth);
  grandchild->setAutoresizingMask(M::FlexibleLeftMargin);
  parent->addSubview(child);
  child->addSubview(grandchild);

  parent->setBounds(CGRectMake(0, 0, 300, 100));
  EXPECT_EQ(child->frame(), CGRectMake(0, 0, 300, 100));
  EXPECT_EQ(grandchild->frame(), CGRectMake(200, 0, 50, 100));

  // The parent shrinks back to 100, but the child keeps its 300.
  parent->setAutoresizesSubviews(false);
  parent->setBounds(CGRectMake(0, 0, 100, 100));
  EXPECT_EQ(child->frame(), CGRectMake(0, 0, 300, 100));
}

// New views start out marked, so the first pass lays out both, and a second finds nothing to do.
// When only the child is marked, the pass goes through the parent without laying it out again.
TEST(UIViewLayout, LayoutRunsOnceForMarkedViewsDownTheTree) {
  struct Counting : UIView {
    using UIView::UIView;

    void layoutSubviews() override { ++count; }
    int count = 0;
  };
  auto parent = UIView::make<Counting>();
  auto child = UIView::make<Counting>();
  parent->addSubview(child);
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->count, 1);
  EXPECT_EQ(child->count, 1);
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->count, 1);

  child->setNeedsLayout();
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->count, 1);
  EXPECT_EQ(child->count, 2);

  child->setFrame(CGRectMake(0, 0, 10, 10));  // a size change asks for layout
  // The new size and this move together cost one layout, because a mark is set or not set and does
  // not add up.
  child->setCenter({50, 50});
  parent->layoutIfNeeded();
  EXPECT_EQ(child->count, 3);
  child->setCenter({60, 60});  // moving alone does not
  parent->layoutIfNeeded();
  EXPECT_EQ(child->count, 3);
}

// Each branch has to remember that something below it is marked, or a pass from the top would turn
// back at the first view that needs nothing. The counts run on through the whole test, so each
// expected number includes the earlier passes.
TEST(UIViewLayout, AMarkAnywhereBelowIsFoundFromTheTop) {
  struct Counting : UIView {
    using UIView::UIView;

    void layoutSubviews() override {
      ++count;
      // Marks another view in the middle of a pass; the pointer is bare, so the test has to keep
      // that view alive.
      if (alsoMark) alsoMark->setNeedsLayout();
    }
    int count = 0;
    UIView* alsoMark = nullptr;
  };
  auto top = UIView::make<Counting>();
  auto left = UIView::make<Counting>();
  auto right = UIView::make<Counting>();
  auto deep = UIView::make<Counting>();
  top->addSubview(left);
  top->addSubview(right);
  right->addSubview(deep);
  top->layoutIfNeeded();
  ASSERT_EQ(deep->count, 1);

  // Three levels down.
  deep->setNeedsLayout();
  top->layoutIfNeeded();
  EXPECT_EQ(deep->count, 2);
  EXPECT_EQ(left->count, 1);

  // Marked while apart from the tree, then put back under a laid-out view.
  auto apart = UIView::make<Counting>();
  auto below = UIView::make<Counting>();
  apart->addSubview(below);
  apart->layoutIfNeeded();
  below->setNeedsLayout();
  // The mark on below was set when top was out of reach, so joining the tree has to make it known
  // further up. The view that is put in gets laid out again as well; its new superview does not,
  // which is why deep only gets to 3 in the next step.
  deep->addSubview(apart);
  top->layoutIfNeeded();
  EXPECT_EQ(apart->count, 2);
  EXPECT_EQ(below->count, 2);

  // Marked by a view laid out before it in the same pass (a later sibling's
  // branch) and after it (an earlier one's): the first in that pass, the
  // second by the next.
  left->alsoMark = deep.get();
  left->setNeedsLayout();
  top->layoutIfNeeded();
  EXPECT_EQ(deep->count, 3);
  // Cleared so that later passes do not mark deep again.
  left->alsoMark = nullptr;
  deep->alsoMark = left.get();
  deep->setNeedsLayout();
  top->layoutIfNeeded();
  EXPECT_EQ(deep->count, 4);
  // The pass had already gone by left when deep marked it. The mark must survive the end of the
  // pass, or the layout would be lost.
  EXPECT_TRUE(left->needsLayout());
  deep->alsoMark = nullptr;
  top->layoutIfNeeded();
  EXPECT_EQ(left->count, 3);
  EXPECT_FALSE(left->needsLayout());
}
TEST(UIViewGeometry, ConversionGoesThroughTransformsBothWays) {
  auto root = makeView(CGRectMake(0, 0, 400, 400));
  auto a = makeView(CGRectMake(100, 50, 100, 100));  // centre (150,100)
  a->setTransform(CGAffineTransformMakeScale(2, 2));
  auto b = makeView(CGRectMake(10, 20, 30, 30));
  auto sibling = makeView(CGRectMake(200, 200, 50, 50));
  // The centre stays at (225, 225), and the bounds' middle is now (30, 30). A root point therefore
  // maps by -225 + 30: (70, 40) becomes (-125, -155).
  sibling->setBounds(CGRectMake(5, 5, 50, 50));
  root->addSubview(a);
  a->addSubview(b);
  root->addSubview(sibling);

  // b's origin is a's (10,20); a's (0,0) sits at 150 - 2·50 = 50, 100 - 2·50 = 0.
  expectPointNear(b->convertPointToView({0, 0}, root), {70, 40});
  // These views are in no window, so a null view stands for the top of their tree, which here is
  // root.
  expectPointNear(b->convertPointToView({0, 0}, nullptr), {70, 40});
  expectPointNear(b->convertPointFromView({70, 40}, root), {0, 0});
  expectPointNear(root->convertPointFromView({0, 0}, b), {70, 40});
  // Into a sibling whose bounds are scrolled by (5,5).
  expectPointNear(b->convertPointToView({0, 0}, sibling), {-125, -155});
  expectPointNear(sibling->convertPointToView({-125, -155}, b), {0, 0});

  // The scale applies to the size too: 10 points in b are 20 in root.
  EXPECT_EQ(b->convertRectToView(CGRectMake(0, 0, 10, 10), root), CGRectMake(70, 40, 20, 20));

  // Replaces the scale instead of adding to it. The half turn flips offsets from the centre: 150 -
  // (10 - 50) = 190 and 100 - (20 - 50) = 130.
  a->setTransform(CGAffineTransformMakeRotation(std::numbers::pi));  // half turn about (150,100)
  expectPointNear(b->convertPointToView({0, 0}, root), {190, 130});
  expectPointNear(b->convertPointFromView({190, 130}, nullptr), {0, 0});
}

// The centre and bounds are what is kept. Twice the size about (60, 45) gives 60 - 100 = -40 and
// 45 - 50 = -5. New bounds of 20 by 10 give 60 - 10 = 50 and 45 - 5 = 40, and their origin of (30,
// 30) has no effect on the frame.
TEST(UIViewGeometry, FrameFollowsCenterBoundsAndTransform) {
  auto v = makeView(CGRectMake(10, 20, 100, 50));
  EXPECT_EQ(v->center(), (CGPoint{60, 45}));
  EXPECT_EQ(v->bounds(), CGRectMake(0, 0, 100, 50));
  v->setTransform(CGAffineTransformMakeScale(2, 2));
  EXPECT_EQ(v->frame(), CGRectMake(-40, -5, 200, 100));
  v->setTransform(CGAffineTransformIdentity);
  v->setBounds(CGRectMake(30, 30, 20, 10));
  EXPECT_EQ(v->frame(), CGRectMake(50, 40, 20, 10));
  v->sizeToFit();  // a plain view fits its current size
  EXPECT_EQ(v->frame(), CGRectMake(50, 40, 20, 10));
}

// The window's count goes up with each visible change below it. The layer reaches its view as its
// delegate, so a change made straight on the layer marks the view and counts as well.
TEST(UIViewDrawing, VisibleChangesCountOnTheWindowAndLayerChangesMarkTheView) {
  auto [window, view] = ViewInWindow();

  auto count = window->changeCount();
  view->layer()->setCornerRadius(5);
  EXPECT_TRUE(view->needsDisplay());
  EXPECT_GT(window->changeCount(), count);
  EXPECT_EQ(view->layer()->delegate(), view);

  count = window->changeCount();
  view->setAlpha(0.5);
  EXPECT_GT(window->changeCount(), count);
  count = window->changeCount();
  // The removal still has to count on the window the view leaves, because the picture there
  // changes.
  view->removeFromSuperview();
  EXPECT_GT(window->changeCount(), count);
  count = window->changeCount();
  view->setHidden(true);  // no longer in the window
  EXPECT_EQ(window->changeCount(), count);

  view->setClipsToBounds(true);
  EXPECT_TRUE(view->layer()->masksToBounds());
}

// One setFrame touches bounds, center and both marks, yet the count must rise by exactly one, so
// the parts may not each report on their own.
TEST(UIViewDrawing, AFrameChangeCountsOnceAndAMarkedLayoutIsNotCountedAgain) {
  auto [window, view] = ViewInWindow();

  // A new size and place: resized, marked for layout and drawing, moved.
  auto count = window->changeCount();
  view->setFrame(CGRectMake(5, 5, 20, 20));
  EXPECT_EQ(window->changeCount(), count + 1);
  EXPECT_TRUE(view->needsLayout());
  count = window->changeCount();
  view->setFrame(CGRectMake(5, 5, 20, 20));  // nothing changed
  EXPECT_EQ(window->changeCount(), count);
  view->setNeedsLayout();  // already owed
  EXPECT_EQ(window->changeCount(), count);
  window->layoutIfNeeded();
  // The pass cleared the mark, so this request is a new one and counts. The total of one also
  // shows that the layout pass itself added nothing.
  view->setNeedsLayout();
  EXPECT_EQ(window->changeCount(), count + 1);
}

// After its removal only the local variable holds the parent, so it dies at the brace while the
// test still holds the child. The child must then see no superview at all, not a dangling one.
TEST(UIViewHierarchy, ASubviewOutlivingItsSuperviewBelongsToNoTree) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 100, 100));
  auto child = makeView(CGRectMake(0, 0, 10, 10));
  {
    auto parent = makeView(CGRectMake(0, 0, 50, 50));
    window->addSubview(parent);
    parent->addSubview(child);
    EXPECT_EQ(child->window(), window);
    parent->removeFromSuperview();
  }
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(child->window(), nullptr);
  const auto count = window->changeCount();
  child->setFrame(CGRectMake(1, 1, 5, 5));  // walks up to itself only
  EXPECT_EQ(window->changeCount(), count);
  // Having lost its parent, the child can join a tree again like any new view.
  window->addSubview(child);
  EXPECT_EQ(child->window(), window);
  EXPECT_GT(window->changeCount(), count);
}

// The superview comes next in the chain only when no controller owns the view.
TEST(UIViewResponders, NextResponderIsTheControllerElseTheSuperviewAndTheWindowsIsTheApplication) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 100, 100));
  auto view = makeView({});
  window->addSubview(view);
  EXPECT_EQ(view->nextResponder(), window);
  EXPECT_EQ(window->nextResponder(), UIApplication::sharedApplication());

  auto controller = std::make_shared<UIResponder>();
  view->setOwningViewController(controller);
  EXPECT_EQ(view->nextResponder(), controller);
  // The view does not keep its controller alive; once the controller is gone, the chain goes back
  // to the superview.
  controller.reset();
  EXPECT_EQ(view->nextResponder(), window);

  // The delegate can be the last link of the chain only because it is a responder as well.
  struct Delegate : UIResponder, UIApplicationDelegate {};
  auto delegate = std::make_shared<Delegate>();
  UIApplication::sharedApplication()->setDelegate(delegate);
  EXPECT_EQ(UIApplication::sharedApplication()->nextResponder(), delegate);
}
