// The picked-image strip: layout, the shared list, deleting by address and
// the order of the delegate's news, the dead top of the delete buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/Snapshot.h"
#include "support/Watchdog.h"
#include "ui/AddImageView.h"
#include "ui/AddItemView.h"
#include "ui/ImageItemModel.h"
#include "ui/TLImageCache.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

using platform::RunLoop;
// Both the strip's height and the side of its squares. With the 5-point gap the lefts come to 0,
// 65, 130 and 195, and the add button after four pictures stands at 260.
constexpr CGFloat kSide = 60;

// Plays the form that owns the strip. It looks at the strip from inside the deletion callback, so
// its lists show the state at the moment of telling, not the state after the tap has run its
// course.
struct FormRecorder : NSObject, AddImageViewDelegate {
  // Weak, because a strong pointer here would keep the strip alive after a test drops it, and the
  // test of a strip gone during loading would then prove nothing.
  std::weak_ptr<AddImageView> grid;
  int adds = 0;
  std::vector<std::shared_ptr<ImageItemModel>> deleted;
  // The list's size when each deletion was told.
  std::vector<std::size_t> listSizeWhenTold;
  // Counts the add button too, so two remaining pictures give 3.
  std::vector<std::size_t> itemsWhenTold;

  void addBtnTapped() override { ++adds; }
  void deleteBtnTapped(const std::shared_ptr<ImageItemModel>& model) override {
    deleted.push_back(model);
    auto g = grid.lock();
    // The conditional makes a temporary pointer, and binding it to a const reference keeps it
    // alive to the end of the function. A strip already gone, or one without a list, is recorded
    // as size 0.
    const auto& list = g ? g->dataArr() : nullptr;
    listSizeWhenTold.push_back(list ? list->size() : 0);
    itemsWhenTold.push_back(g ? g->subviews().size() : 0);
  }
};

// Keeps one strip in a visible window, wired to a recorder. Tests add pictures served by the fake
// server, touch the strip through the window, and read the result from the strip's subviews, its
// list and the recorder.
class AddImageViewTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // The cache is one object shared by the tests of the process. A picture left in it could be
    // shown without a request, and tests that wait for the server to be asked would wait in vain.
    TLImageCache::sharedImageCache()->clearMemory();
    TLImageCache::sharedImageCache()->clearDisk();
    window = UIView::make<UIWindow>(CGRect{{0, 0}, {375, 300}});
    window->makeKeyAndVisible();
    // Starting at y 100 leaves window above the strip, so a tap 4 points above an item still falls
    // inside the window, at y 96.
    grid = UIView::make<AddImageView>(CGRect{{10, 100}, {200, kSide}});
    window->addSubview(grid);
    form = std::make_shared<FormRecorder>();
    form->grid = grid;
    grid->setDelegate(form);
  }

  // Sets the reply before handing out the address, since adding the model to the strip may ask for
  // it at once. With `stall` the answer is held back until `releaseStalled()`.
  std::shared_ptr<ImageItemModel> picture(const std::string& name, bool stall = false) {
    server.reply(name, png(12, 12, stall));
    return ImageItemModel::itemWithUrl(server.url("/" + name));
  }
  // Picks the items out of the subviews in their order and skips the add button. A new layout
  // makes new items, so call this again after a change: a pointer kept from before may belong to a
  // view the strip has dropped.
  std::vector<std::shared_ptr<AddItemView>> items() const {
    std::vector<std::shared_ptr<AddItemView>> found;
    for (const auto& v : grid->subviews()) {
      if (auto item = std::dynamic_pointer_cast<AddItemView>(v)) found.push_back(item);
    }
    return found;
  }
  // True for a strip with no items as well, so wait on it only after the pictures have been added.
  bool allPicturesShown() const {
    for (const auto& item : items()) {
      if (!item->iconView()->image()) return false;
    }
    return true;
  }
  // A tap at `p` in the item's own coordinates.
  void tapItem(const std::shared_ptr<AddItemView>& item, CGPoint p) {
    // Converting to a null view gives window coordinates, which `sendTouch` takes. The point may
    // lie outside the item, as the test of the dead button top needs.
    const CGPoint at = item->convertPointToView(p, nullptr);
    window->sendTouch(UITouchPhase::Began, at);
    window->sendTouch(UITouchPhase::Ended, at);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<AddImageView> grid;
  std::shared_ptr<FormRecorder> form;
};

TEST_F(AddImageViewTest, TheAddButtonComesLastAfterSquaresOfTheStripsHeight) {
  ASSERT_EQ(grid->subviews().size(), 1u);
  auto add = grid->addImageBtn();
  EXPECT_EQ(grid->subviews()[0], add);
  EXPECT_EQ(add->frame(), (CGRect{{0, 0}, {kSide, kSide}}));
  EXPECT_EQ(add->tag(), AddImageView::kAddButtonTag);
  EXPECT_TRUE(add->backgroundImageForState(UIControlState::Normal))
      << "the button picture is drawn by the artwork tool";

  for (int i = 0; i < 4; ++i) grid->addImage(picture("p" + std::to_string(i) + ".png"));
  const auto placed = items();
  ASSERT_EQ(placed.size(), 4u) << "the strip sets no limit";
  for (int i = 0; i < 4; ++i) {
    // The last of the four spans 195 to 255 and so already runs past the strip's width of 200.
    EXPECT_EQ(placed[i]->frame(), (CGRect{{i * (kSide + 5), 0}, {kSide, kSide}})) << i;
    EXPECT_EQ(placed[i]->tag(), i);
    EXPECT_EQ(placed[i]->model(), (*grid->dataArr())[i]);
  }
  EXPECT_EQ(grid->subviews().back(), add);
  EXPECT_EQ(add->frame().origin.x, 4 * (kSide + 5)) << "past the strip's width: nothing clips";
  tapItem(placed[0], {kSide / 2, kSide / 2});
  EXPECT_EQ(form->adds, 0);
  // This lands at x 265 in the strip, beyond its width of 200, so the button is drawn there but
  // gets no touch.
  window->sendTouch(UITouchPhase::Began, add->convertPointToView({5, 5}, nullptr));
  window->sendTouch(UITouchPhase::Ended, add->convertPointToView({5, 5}, nullptr));
  EXPECT_EQ(form->adds, 0) << "the add button lies outside the strip's bounds";
  // An empty list puts the add button back at x 0. The same tap, converted afresh, now falls
  // within the strip and counts.
  grid->setDataArr(std::make_shared<AddImageView::List>());
  window->sendTouch(UITouchPhase::Began, add->convertPointToView({5, 5}, nullptr));
  window->sendTouch(UITouchPhase::Ended, add->convertPointToView({5, 5}, nullptr));
  EXPECT_EQ(form->adds, 1);
}

TEST_F(AddImageViewTest, ItemsLoadTheirPictureWithNoPlaceholderOverGrey) {
  auto model = picture("late.png", true);
  grid->addImage(model);
  auto item = items().at(0);
  EXPECT_EQ(item->iconView()->image(), nullptr);
  EXPECT_TRUE(item->backgroundColor()->isEqual(*UIColor::colorWithWhite(0.5, 1)));
  // The request has to reach the server before the reply is let go: this shows that adding the
  // item started the load, and that the missing picture above was one still on its way.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= 1; }, kWatchdog));
  server.releaseStalled();
  ASSERT_TRUE(
      RunLoop::main().runUntil([&] { return item->iconView()->image() != nullptr; }, kWatchdog));

  item->setModel(nullptr);
  EXPECT_EQ(item->model(), model) << "no model changes nothing";
}

TEST_F(AddImageViewTest, DeletingRemovesTheFirstEqualAddressThenTellsTheForm) {
  // The strip works on this very list and not on a copy, so the deletion below can be read through
  // `shared`.
  auto shared = std::make_shared<AddImageView::List>();
  auto first = picture("same.png");
  // A separate model with the same address, to tell a match by address from a match by object.
  auto second = ImageItemModel::itemWithUrl(*first->imageUrl());
  auto other = picture("other.png");
  *shared = {first, other, second};
  grid->setDataArr(shared);
  ASSERT_EQ(items().size(), 3u);

  // The third item's button; the first item has the same address.
  tapItem(items()[2], {kSide - 5, 5});
  ASSERT_EQ(form->deleted.size(), 1u);
  EXPECT_EQ(form->deleted[0], second) << "the tapped model is told";
  // The list goes from {first, other, second} to {other, second}: the third item was tapped, yet
  // the entry at index 0 went. The elements are compared as pointers, so this also tells `first`
  // from `second`.
  EXPECT_EQ(*shared, (AddImageView::List{other, second}))
      << "the first equal address went, from the caller's own list";
  EXPECT_EQ(form->listSizeWhenTold[0], 2u);
  EXPECT_EQ(form->itemsWhenTold[0], 3u) << "told after the layout: two items and the button";

  // Called directly, since no item on the strip could be tapped to delete an address that is not
  // in the list.
  grid->deleteBtnTapped(ImageItemModel::itemWithUrl("http://127.0.0.1/missing.png"));
  EXPECT_EQ(shared->size(), 2u) << "nothing matched";
  EXPECT_EQ(form->deleted.size(), 2u) << "the form is told all the same";
  grid->deleteBtnTapped(ImageItemModel::model());
  EXPECT_EQ(shared->size(), 2u) << "no address matches nothing";
}

TEST_F(AddImageViewTest, TheTopOfADeleteButtonAboveItsItemIsDead) {
  grid->addImage(picture("a.png"));
  auto item = items().at(0);
  const CGRect button = item->deleteBtn()->frame();
  // The button is flush with the item's right edge, rises 8 points above it and reaches 11 points
  // down into it.
  EXPECT_EQ(button, (CGRect{{kSide - 19, -8}, {19, 19}}));
  ASSERT_TRUE(item->deleteBtn()->imageForState(UIControlState::Normal));

  // The point (50, -4) is within the button's frame but outside the item's bounds, and a view
  // passes no touches on to children outside its bounds. The tap at (50, 4) is inside both.
  tapItem(item, {kSide - 10, -4});
  EXPECT_TRUE(form->deleted.empty()) << "above the item";
  EXPECT_EQ(grid->dataArr()->size(), 1u);
  tapItem(item, {kSide - 10, 4});
  EXPECT_EQ(form->deleted.size(), 1u);
  EXPECT_TRUE(grid->dataArr()->empty());
}

TEST_F(AddImageViewTest, AStripGoneWhileItsPicturesLoadHearsNothing) {
  grid->addImage(picture("slow.png", true));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= 1; }, kWatchdog));
  // Leaving the window drops its hold on the strip, and the reset then drops the fixture's. Both
  // are needed before the reply is let go, or the strip would still be there to receive it.
  grid->removeFromSuperview();
  grid.reset();
  server.releaseStalled();
  // Without this wait the test could end before the late reply had arrived, and would pass without
  // having tried anything.
  ASSERT_TRUE(awaitEarlierTransfers(server));
  EXPECT_TRUE(form->deleted.empty());
}

TEST_F(AddImageViewTest, APictureFillsItsSquareOnWhiteUnlessItIsSmallerThanTheSquare) {
  struct StripRGB {
    int r, g, b;
  };
  const StripRGB red{210, 30, 30}, blue{30, 30, 210}, white{255, 255, 255};
  // Blue outer fifths around red: filled and cut, the square shows only red;
  // squeezed in, blue would show at its sides.
  const auto banded = [&](int w, int h, int alpha) {
    // Four bytes a pixel in the order red, green, blue, alpha, with the colours already multiplied
    // by alpha. An alpha of 0 therefore makes all four bytes 0.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const auto& c = x < w / 5 || x >= w - w / 5 ? blue : red;
        for (int v : {c.r * alpha / 255, c.g * alpha / 255, c.b * alpha / 255, alpha}) {
          px.push_back(static_cast<std::uint8_t>(v));
        }
      }
    }
    return std::make_shared<UIImage>(w, h, std::move(px));
  };
  struct Case {
    const char* name;
    std::shared_ptr<UIImage> image;
    UIViewContentMode mode;
    StripRGB centre, corner;
  };
  // The wide picture, scaled by 0.6 to fill 60 points, is 150 wide, and the square shows source
  // columns 75 to 175, clear of the blue that ends at 50 and resumes at 200. The tiny one covers 5
  // points in the middle, which leaves its corner white.
  const Case cases[] = {
      {"wide.png", banded(250, 100, 255), UIViewContentMode::ScaleAspectFill, red, red},
      {"clear.png", banded(120, 120, 0), UIViewContentMode::ScaleAspectFill, white, white},
      {"tiny.png", banded(5, 5, 255), UIViewContentMode::Center, red, white},
  };
  for (const auto& c : cases) {
    FakeServer::Reply reply;
    reply.body = platform::fastPNGBytes(*c.image);
    reply.contentType = "image/png";
    server.reply(c.name, reply);
    grid->addImage(ImageItemModel::itemWithUrl(server.url(std::string("/") + c.name)));
  }
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return allPicturesShown(); }, kWatchdog));
  // Run once for each way a picture can arrive, with a fresh rendering and fresh items. An ASSERT
  // that fails in here leaves only the lambda, not the test.
  const auto expectPlaced = [&] {
    const auto shot = platform::Renderer(1).renderWindow(*window);
    // Rendering at scale 1 makes a window point one pixel, so the point indexes the bytes
    // directly. The tolerance of 30 a channel allows for resampling, while red and blue differ by
    // 180 in two channels.
    const auto near = [&](CGPoint p, StripRGB c) {
      const auto at =
          (static_cast<std::size_t>(p.y) * shot->pixelWidth() + static_cast<std::size_t>(p.x)) * 4;
      const auto& px = shot->pixels();
      return std::abs(px[at] - c.r) < 30 && std::abs(px[at + 1] - c.g) < 30 &&
             std::abs(px[at + 2] - c.b) < 30;
    };
    const auto placed = items();
    // Has to stop the lambda on a mismatch, because the loop uses the item's index to look up its
    // case.
    ASSERT_EQ(placed.size(), std::size(cases));
    for (std::size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(cases[i].name);
      ASSERT_TRUE(placed[i]->iconView()->image());
      EXPECT_EQ(placed[i]->iconView()->contentMode(), cases[i].mode);
      EXPECT_TRUE(placed[i]->backgroundColor()->isEqual(*UIColor::whiteColor()))
          << "no waiting grey behind what is see-through";
      const CGRect r = placed[i]->convertRectToView(placed[i]->bounds(), nullptr);
      EXPECT_TRUE(near({r.midX(), r.midY()}, cases[i].centre));
      EXPECT_TRUE(near({r.minX() + 4, r.maxY() - 4}, cases[i].corner));
    }
  };
  {
    SCOPED_TRACE("downloaded");
    expectPlaced();
  }
  // Laid out again, as the next picture added lays it out: every item is
  // new, and its picture comes from the memory cache within its making.
  grid->updateCurrentView();
  {
    SCOPED_TRACE("from the memory cache");
    expectPlaced();
  }
}

TEST_F(AddImageViewTest, SnapshotOfTwoPictures) {
  grid->addImage(picture("a.png"));
  grid->addImage(picture("b.png"));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return allPicturesShown(); }, kWatchdog));
  // Room above for the buttons' tops, which stand outside the strip.
  auto frame = UIView::make<UIView>(CGRect{{0, 0}, {220, 80}});
  // A delete button rises 8 points above its item, so 12 points down keeps it in the picture, and
  // the strip ends at 72 of the 80 points.
  grid->setFrame({{10, 12}, {200, kSide}});
  frame->addSubview(grid);
  const auto result = platform::viewMatchesSnapshot(*frame, "add_image_view");
  EXPECT_TRUE(result) << result.message;
}

}  // namespace
