/*
 * Draws one row of the idle-classroom grid, either the period times or a room's states. The name
 * at the left is an ordinary label placed by layoutSubviews, while drawRect paints the columns
 * from the stored model. Both kinds of row take their column positions from columnX, which keeps
 * the icons lined up under the times.
 */
#include "campus/IdleRoomCell.h"

#include <algorithm>

#include "campus/IdleRoomModel.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UILabelTLCategory.h"

namespace {

constexpr int kColumns = 4;
constexpr CGFloat kFirstColumn = 72;
constexpr CGFloat kTimeHeight = 15;
constexpr CGFloat kIconHeight = 32;

}  // namespace

IdleRoomCell::IdleRoomCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

IdleRoomCell::~IdleRoomCell() = default;

void IdleRoomCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  textLabel()->setFont(UIFont::systemFontOfSize(14));
  textLabel()->setTextColor(colorWithHex("#686868"));
  textLabel()->setBackgroundColor(UIColor::clearColor());
}

int IdleRoomCell::cellHeight(const IdleRoomModel& model) {
  return model.isTimeRow() ? 38 : 43;
}

CGFloat IdleRoomCell::columnX(CGFloat width, int index) {
  // At width 375, 375 - 72 - 176 = 127, and 127 / 4 = 31.75 is cut to 31, so the columns start at
  // 72, 147, 222 and 297. Whole gaps keep the columns on whole points.
  const auto gap = static_cast<long>((width - kFirstColumn - kColumns * kColumnWidth) / kColumns);
  return kFirstColumn + index * (kColumnWidth + static_cast<CGFloat>(gap));
}

bool IdleRoomCell::isUsedState(std::string_view state) {
  // Exactly one character is expected: an empty state or one such as "10" counts as idle.
  if (state.size() != 1) return false;
  const char c = state[0];
  return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

void IdleRoomCell::setModel(const std::shared_ptr<IdleRoomModel>& model) {
  if (model) {
    model_ = model;
    textLabel()->setText(model->roomName().value_or(""));
  }
  setNeedsLayout();
  // The columns are painted by hand, so a new model shows in them only after a redraw.
  setNeedsDisplay();
}

void IdleRoomCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  textLabel()->setFrame(CGRectMake(10, (bounds().height() - 15) / 2, 49, 15));
}

void IdleRoomCell::drawRect(CGContext& context, const CGRect&) {
  if (!model_) return;
  const CGFloat w = bounds().width(), h = bounds().height();
  if (model_->isTimeRow()) {
    const auto font = UIFont::systemFontOfSize(15);
    const auto grey = colorWithHex("#686868");
    const auto& times = model_->timeArr();
    // Fewer than four times leave the last columns blank, and further ones are ignored.
    for (int i = 0; i < kColumns && i < static_cast<int>(times.size()); ++i) {
      const auto& time = times[static_cast<std::size_t>(i)];
      // A time wider than 44 points widens its box to the right; the column's start does not move.
      const CGFloat width = std::max(kColumnWidth, sizeWithText(time, *font).width);
      context.drawText(time, CGRectMake(columnX(w, i), (h - kTimeHeight) / 2, width, kTimeHeight),
                       *font, *grey, NSTextAlignment::Center, NSLineBreakMode::ByTruncatingTail, 1);
    }
    return;
  }
  const auto& states = model_->stateArr();
  for (int i = 0; i < kColumns && i < static_cast<int>(states.size()); ++i) {
    const auto icon = UIImage::imageNamed(
        isUsedState(states[static_cast<std::size_t>(i)]) ? kUsedImage : kIdleImage);
    // A picture that cannot be loaded leaves its column empty; the others keep their places, since
    // x depends on the index alone.
    if (!icon) continue;
    context.drawImageInRect(
        *icon, CGRectMake(columnX(w, i), (h - kIconHeight) / 2, kColumnWidth, kIconHeight));
  }
}
