// The check box: which touches change it, who hears of it, how it sizes
// itself around its title, and how it looks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "TestPictures.h"
#include "WindowTest.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "support/Snapshot.h"
#include "ui/TLCheckBox.h"
#include "ui/UIViewTLCategory.h"

namespace {

// Returning a filled optional is what counts as an answer. The plain TLCheckBoxDelegate, used
// below as the silent owner, gives none, and a touch then leaves the box as it was.
struct CheckRecorder : TLCheckBoxDelegate {
  std::vector<std::pair<TLCheckBox*, bool>> heard;
  std::optional<std::monostate> checkView(TLCheckBox& box, bool checked) override {
    // The box shows the new state by the time its owner hears of it.
    EXPECT_EQ(box.checked(), checked);
    // Keeps the sender beside the state, so that a test can also tell that the box passed itself
    // and not some other object.
    heard.emplace_back(&box, checked);
    return std::monostate{};
  }
};

// Relies on the icon being the first subview. With no subviews at(0) throws, and with another kind
// of view in that place the cast gives null, which the callers here would dereference.
std::shared_ptr<UIImageView> iconOf(const TLCheckBox& box) {
  return std::dynamic_pointer_cast<UIImageView>(box.subviews().at(0));
}

class CheckBox : public WindowTest {
 protected:
  // Puts a box into the window with the width its title gave it and a fixed height of 30. The
  // layout at the end matters: the tests read the frames of the icon and the title to aim their
  // touches.
  std::shared_ptr<TLCheckBox> placedBox(const std::string& title) {
    auto box = TLCheckBox::initWithTitle(title);
    box->setFrame(CGRectMake(40, 100, width(*box), 30));
    window_->addSubview(box);
    window_->layoutIfNeeded();
    return box;
  }
};

}  // namespace

TEST_F(CheckBox, ATouchChecksOnlyWhereItsOwnerAnswersAndUnchecksOnlyEvaluationBoxes) {
  enum class Owner { Recording, Silent, None };
  // The fields up to onIcon describe the box and the touch; checkedAfter and heard are what must
  // come of it. An empty heard means that the owner was not called.
  struct Case {
    const char* name;
    bool checked;
    bool isevaluate;
    bool enabled;
    Owner owner;
    bool onIcon;  // else on the title
    bool checkedAfter;
    std::vector<bool> heard;
  };
  // Taken together the rows give the rule: a touch counts only on an enabled box whose owner
  // answers, and a checked box goes back only with isevaluate set. A plain checked box stays
  // checked and its owner hears nothing, while a checked evaluation box reports false.
  const Case cases[] = {
      {"unchecked box", false, false, true, Owner::Recording, true, true, {true}},
      {"unchecked box, touch on the title",
       false,
       false,
       true,
       Owner::Recording,
       false,
       true,
       {true}},
      {"checked box", true, false, true, Owner::Recording, true, true, {}},
      {"checked evaluation box", true, true, true, Owner::Recording, true, false, {false}},
      {"unchecked evaluation box", false, true, true, Owner::Recording, false, true, {true}},
      {"owner without the answer", false, false, true, Owner::Silent, true, false, {}},
      {"checked evaluation box, owner without the answer",
       true,
       true,
       true,
       Owner::Silent,
       true,
       true,
       {}},
      {"no owner", false, false, true, Owner::None, true, false, {}},
      {"disabled box", false, false, false, Owner::Recording, true, false, {}},
      {"disabled evaluation box", true, true, false, Owner::Recording, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = placedBox("钱包支付");
    // Both delegates are made for each case and stay alive through the tap, but at most one is
    // attached. For a silent or absent owner the recorder must therefore stay empty.
    auto recorder = std::make_shared<CheckRecorder>();
    auto silent = std::make_shared<TLCheckBoxDelegate>();
    if (c.owner == Owner::Recording) box->setDelegate(recorder);
    if (c.owner == Owner::Silent) box->setDelegate(silent);
    // The starting state is set after the owner is attached. That adds nothing to the record,
    // because setChecked does not report, so heard holds only what the tap caused.
    box->setChecked(c.checked);
    box->setIsevaluate(c.isevaluate);
    box->setEnabled(c.enabled);

    // The subview frames are in the box's own coordinates, the same ones in which tap gets its
    // point.
    const CGRect target = c.onIcon ? iconOf(*box)->frame() : box->titleLabel()->frame();
    tap(*box, {target.midX(), target.midY()});
    EXPECT_EQ(box->checked(), c.checkedAfter);
    std::vector<bool> heard;
    for (const auto& [sender, state] : recorder->heard) {
      EXPECT_EQ(sender, box.get());
      heard.push_back(state);
    }
    EXPECT_EQ(heard, c.heard);
    // The icon takes its new image during layout, so it is compared only after one.
    window_->layoutIfNeeded();
    EXPECT_EQ(iconOf(*box)->image(), c.checkedAfter ? box->checkImg() : box->unCheckImg());
    // Each case places its box at the same spot in the same window; a box left behind would share
    // that spot with the next one.
    box->removeFromSuperview();
  }
}

// Being disabled blocks touches only. Code may still change the state, and the owner hears of
// touches but not of such changes.
TEST_F(CheckBox, SetCheckedWorksOnADisabledBoxWithoutTellingTheOwner) {
  auto box = placedBox("男");
  auto recorder = std::make_shared<CheckRecorder>();
  box->setDelegate(recorder);
  box->setEnabled(false);
  box->setChecked(true);
  window_->layoutIfNeeded();
  EXPECT_TRUE(box->checked());
  EXPECT_EQ(iconOf(*box)->image(), UIImage::imageNamed(TLCheckBox::kCheckImage));
  EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(CheckBox, TheTitleSizesTheBoxWithinItsPresentSizeAtTheOrigin) {
  // With no text only the fixed parts remain: 30 + 5 = 35 wide, and the least height of 20.
  auto empty = TLCheckBox::initWithTitle("");
  EXPECT_EQ(empty->frame(), CGRectMake(0, 0, 30 + 5, 20));

  auto box = TLCheckBox::initWithTitle("男");
  const auto& font = *box->titleLabel()->font();
  const CGSize one = platform::sizeOfText("男", font);
  EXPECT_EQ(box->frame(), CGRectMake(0, 0, 30 + one.width + 5, std::max<CGFloat>(20, one.height)));

  // Measured within the present size: a narrow box wraps a long title and
  // grows as tall as the text.
  box->setFrame(CGRectMake(60, 80, 70, 100));
  const std::string title = "同意并遵守校园服务协议";
  box->setTitle(title);
  const CGSize wrapped = platform::boundingSizeOfText(title, font, {70, 100});
  // Makes sure that the title really wraps at a width of 70; on a single line the size check below
  // would prove little.
  EXPECT_GT(wrapped.height, one.height * 1.5);
  EXPECT_EQ(box->frame(),
            CGRectMake(0, 0, 30 + wrapped.width + 5, std::max<CGFloat>(20, wrapped.height)));
  EXPECT_EQ(box->title(), title);
  EXPECT_EQ(box->titleLabel()->frame().origin.x, 35);
}

TEST_F(CheckBox, NewImagesShowAtTheNextLayout) {
  auto box = placedBox("一星");
  auto up = picture(20, 20, 40), down = picture(20, 20, 200);
  // This setter alone does not ask for a layout, so layoutIfNeeded finds nothing to do and the old
  // image stays until setNeedsLayout is called.
  box->setUnCheckImg(up);
  window_->layoutIfNeeded();
  EXPECT_NE(iconOf(*box)->image(), up);
  box->setNeedsLayout();
  window_->layoutIfNeeded();
  EXPECT_EQ(iconOf(*box)->image(), up);

  // The pair setter asks for the layout itself.
  box->setCheckInonUpImg(up, down);
  box->setChecked(true);
  window_->layoutIfNeeded();
  EXPECT_EQ(iconOf(*box)->image(), down);
  // The optional third argument is the side of the icon: 24 gives an icon of 24 by 24.
  box->setCheckInonUpImg(up, down, 24);
  window_->layoutIfNeeded();
  EXPECT_EQ(iconOf(*box)->frame().size, CGSizeMake(24, 24));
}

TEST_F(CheckBox, TheCheckedImageShowsAtTheNextLayoutAndTheIconCanBeCentred) {
  auto box = placedBox("一星");
  auto mark = picture(20, 20, 90);
  box->setCheckImg(mark);
  // The change of state is enough to bring the new image up at the next layout, with no
  // setNeedsLayout call.
  box->setChecked(true);
  window_->layoutIfNeeded();
  EXPECT_EQ(iconOf(*box)->image(), mark);

  // Centring moves the icon at once; the check follows without a layout in between.
  box->alignmentCenterCheckBox();
  EXPECT_EQ(iconOf(*box)->center(), CGPointMake(width(*box) / 2, height(*box) / 2));
}

// Both states share one picture, so a single reference image covers them. The host is laid out by
// hand and needs no window.
TEST_F(CheckBox, SnapshotsUncheckedAndChecked) {
  auto host = UIView::make<UIView>(CGRectMake(0, 0, 200, 30));
  auto off = TLCheckBox::initWithTitle("男");
  off->setFrame(CGRectMake(10, 0, width(*off), 30));
  auto on = TLCheckBox::initWithTitle("女");
  on->setFrame(CGRectMake(100, 0, width(*on), 30));
  on->setChecked(true);
  host->addSubview(off);
  host->addSubview(on);
  const auto result = platform::viewMatchesSnapshot(*host, "check_box_states");
  EXPECT_TRUE(result.matched) << result.message;
}
