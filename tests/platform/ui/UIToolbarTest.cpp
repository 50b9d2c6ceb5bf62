// Tool bars: items laid out left to right with spaces, and their actions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIWindow.h"
#include "support/UIToolbarTestApi.h"

namespace {

// An item for measuring only: it has no target and no action. The explicit width decides where the
// next item starts, so 60 puts the second button of the first case at 12 + 60 + 8 = 80.
std::shared_ptr<UIBarButtonItem> button(CGFloat width) {
  auto item = std::make_shared<UIBarButtonItem>("b", UIBarButtonItemStyle::Plain,
                                                std::weak_ptr<NSObject>(), nullptr);
  item->setWidth(width);
  return item;
}

std::shared_ptr<UIBarButtonItem> flexible() {
  return std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::FlexibleSpace);
}

std::shared_ptr<UIBarButtonItem> fixed(CGFloat width) {
  auto item = std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::FixedSpace);
  item->setWidth(width);
  return item;
}

// A custom item takes its width from its view's frame, so no setWidth is needed here.
std::shared_ptr<UIBarButtonItem> custom(CGFloat width) {
  return std::make_shared<UIBarButtonItem>(UIView::make<UIView>(CGRectMake(0, 0, width, 30)));
}

}  // namespace

// The bar has 320 - 24 = 296 points to share, and what the items leave over goes in equal parts to
// the flexible spaces. Three 20-point buttons leave 236, so each of two spaces gets 118 and the
// second button starts at 12 + 20 + 118 = 150. The 8-point gap applies only where two shown items
// touch: beside a space nothing is added, even when it has shrunk to zero, hence 212 and not 220
// in the last case.
TEST(UIToolbarTest, ItemsGoLeftToRightWithFlexibleSpacesSharingTheSlack) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<UIBarButtonItem>> items;
    std::vector<CGFloat> xs;  // of the items that show, in order
  };
  // A 320-point bar: 12 points in from each edge, 8 between neighbours.
  const Case cases[] = {
      {"no space: to the left, 8 apart", {button(60), button(40)}, {12, 80}},
      {"one flexible space pushes the rest right",
       {button(60), flexible(), custom(40), fixed(20), button(50)},
       {12, 198, 258}},
      {"two flexible spaces centre the middle", {flexible(), button(100), flexible()}, {110}},
      {"the slack split between spaces",
       {button(20), flexible(), button(20), flexible(), button(20)},
       {12, 150, 288}},
      {"too wide: spaces shrink to nothing", {button(200), flexible(), button(200)}, {12, 212}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bar = UIView::make<UIToolbar>(CGRectMake(0, 0, 320, 44));
    bar->setItems(c.items);
    bar->layoutIfNeeded();
    std::vector<CGFloat> xs;
    for (const auto& item : c.items) {
      // Spaces have no view, so they are skipped here and xs lines up with the expected list.
      if (auto view = UIToolbarTestApi(*bar).viewForItem(*item)) {
        EXPECT_EQ(view->superview(), bar);
        EXPECT_EQ(view->frame().midY(), 22);
        xs.push_back(view->frame().minX());
      }
    }
    EXPECT_EQ(xs, c.xs);
  }
}

TEST(UIToolbarTest, TappingAnItemRunsItsActionWhileItsTargetLives) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto bar = UIView::make<UIToolbar>(CGRectMake(0, 436, 320, 44));
  window->addSubview(bar);

  auto target = std::make_shared<NSObject>();
  std::vector<std::string> taps;
  auto save = std::make_shared<UIBarButtonItem>(
      UIBarButtonSystemItem::Save, target,
      [&taps](UIBarButtonItem& item) { taps.push_back(item.title()); });
  save->setWidth(80);
  bar->setItems({flexible(), save});
  window->layoutIfNeeded();
  // Lays out before looking the view up, so a change just made to the item is already on the bar,
  // and looks it up anew each time. Converting to a null view gives window coordinates, which
  // sendTouch takes.
  const auto tapSave = [&] {
    window->layoutIfNeeded();
    const CGRect r = UIToolbarTestApi(*bar).viewForItem(*save)->convertRectToView(
        UIToolbarTestApi(*bar).viewForItem(*save)->bounds(), nullptr);
    window->sendTouch(UITouchPhase::Began, {r.midX(), r.midY()});
    window->sendTouch(UITouchPhase::Ended, {r.midX(), r.midY()});
    window->layoutIfNeeded();
  };

  tapSave();
  EXPECT_EQ(taps, std::vector<std::string>{"Save"});

  // A change to the item shows on the bar at once.
  save->setTitle("Keep");
  save->setEnabled(false);
  window->layoutIfNeeded();
  auto shown = std::dynamic_pointer_cast<UIButton>(UIToolbarTestApi(*bar).viewForItem(*save));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->titleForState(UIControlState::Normal), "Keep");
  EXPECT_FALSE(shown->isEnabled());
  // A disabled item swallows the tap: the count stays at one.
  tapSave();
  EXPECT_EQ(taps.size(), 1u);

  save->setEnabled(true);
  tapSave();
  EXPECT_EQ(taps, (std::vector<std::string>{"Save", "Keep"}));
  // The item does not keep its target alive. Once the target is gone the action no longer runs,
  // though the item still holds it.
  target.reset();
  tapSave();
  EXPECT_EQ(taps.size(), 2u);
}
