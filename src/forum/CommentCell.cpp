/*
 * Lays out and draws one comment row, and works out how high such a row is. measure() styles and
 * lays out the text once; its result gives the row height and is then passed to setCommentModel(),
 * which places the text view and keeps the height for drawRect(). An Estimate gives a cheap guess
 * of the same height by counting characters. Avatar and comment text are subviews, while name,
 * time and separator are drawn by the cell itself, so their positions must agree with the row
 * height.
 */
#include "forum/CommentCell.h"

#include <cmath>
#include <string>
#include <utility>

#include "forum/CommentDetailView.h"
#include "forum/CommentInfoModel.h"
#include "forum/CommentManager.h"
#include "forum/TLEmojiManager.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "ui/PostImageView.h"
#include "ui/UIColorQorvCategory.h"

namespace {

CGFloat roundedUp(CGFloat height) {
  return static_cast<CGFloat>(std::ceil(static_cast<float>(height)));
}

}  // namespace

CommentCell::CommentCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

CommentCell::~CommentCell() = default;

CGFloat CommentCell::textWidth() {
  // 60 points lie left of the text (kTextLeft), which leaves 13 at the right.
  return UIScreen::mainScreen()->bounds().width() - 73;
}

CGFloat CommentCell::cellHeight(const std::shared_ptr<CommentInfoModel>& comment) {
  if (!comment) return 0;
  return rowHeight(measure(*comment));
}

CommentCell::Measured CommentCell::measure(const CommentInfoModel& comment) {
  Measured measured;
  measured.text = CommentManager::transferToAttributeString(comment.content().value_or(""));
  // Without text the height stays 0 and there is no layout, so the row is just kExtraHeight high.
  if (measured.text->length() == 0) return measured;
  auto layout = std::make_shared<const platform::TextLayout>(
      CommentManager::layoutFor(*measured.text, textWidth()));
  // Read before the next line moves `layout` away.
  measured.textHeight = layout->size().height;
  measured.layout = std::move(layout);
  return measured;
}

CGFloat CommentCell::rowHeight(const Measured& measured) {
  // A text 30.2 high gives 31 + 86 = 117.
  return static_cast<CGFloat>(static_cast<float>(roundedUp(measured.textHeight)) +
                              static_cast<float>(kExtraHeight));
}

CGFloat CommentCell::estimatedHeight(const CommentInfoModel& comment, CGFloat textWidth) {
  return estimateAt(textWidth)(comment);
}

CommentCell::Estimate CommentCell::estimateAt(CGFloat textWidth) {
  // Measured once, by whichever thread asks first; the others wait for it.
  static const auto [oneLine, perLine] = [] {
    // The second text has one line more, so the difference of the two heights is what each further
    // line adds. The width of 1000 keeps a single character from wrapping.
    const auto one = CommentManager::transferToAttributeString("评");
    const auto two = CommentManager::transferToAttributeString("评\n评");
    const CGFloat first = CommentManager::heightForAttributedString(*one, 1000);
    return std::pair{first, CommentManager::heightForAttributedString(*two, 1000) - first};
  }();
  return {textWidth, oneLine, perLine};
}

CGFloat CommentCell::Estimate::operator()(const CommentInfoModel& comment) const {
  // Read where it lies: a copy per row costs more than the guess.
  if (!comment.content() || comment.content()->empty()) return kExtraHeight;
  const std::string& text = *comment.content();
  // A wide character is about the font's size, a narrow one half of it:
  // widths count in halves of the font's size, whole numbers. The guess is
  // made for every row of a reply, so it steps from character to character
  // by the length the first byte gives (a reply's text is valid UTF-8).
  const CGFloat half = CommentManager::kFontSize / 2;
  // Rounded down, as a unit that fits only in part does not fit. With a font size of 14, a unit is
  // 7 points and a width of 302 holds 43 units.
  const auto maxUnits = static_cast<long>(std::floor(textWidth / half));
  long units = 0;
  int lines = 1;
  for (std::size_t i = 0, n = text.size(); i < n;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A line break starts a new line even at the end of the text, and costs no width.
    if (byte == '\n') {
      ++lines;
      units = 0;
      ++i;
      continue;
    }
    if ((byte & 0xC0) == 0x80) {  // a stray further byte has no width
      ++i;
      continue;
    }
    const long width = byte < 0x80 ? 1 : 2;
    // First bytes below 0xE0 lead two bytes, below 0xF0 three, others four. A step beyond the end
    // is harmless, as the loop compares with `<`.
    i += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    units += width;
    // The character that no longer fits opens the next line, so the count restarts at its width,
    // not at 0. With maxUnits 5, three wide characters count 2, 4, then 6, which makes a second
    // line holding 2.
    if (units > maxUnits) {
      ++lines;
      units = width;
    }
  }
  Measured guess;
  // The guess goes through rowHeight(), so it is rounded like a measured row. With oneLine 17,
  // perLine 20 and 3 lines the text is 57 and the row 143.
  guess.textHeight = oneLine + perLine * static_cast<CGFloat>(lines - 1);
  return rowHeight(guess);
}

void CommentCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());

  avatar_ = PostImageView::initWithFrame(CGRectMake(10, 15, 40, 40));
  avatar_->setCircularCorer(true);
  avatar_->setContentMode(UIViewContentMode::ScaleAspectFill);
  addSubview(avatar_);
  avatarButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // In the avatar's own coordinates: the button covers it exactly.
  avatarButton_->setFrame(CGRectMake(0, 0, 40, 40));
  avatarButton_->addTarget(sharedSelf<CommentCell>(), &CommentCell::headerImageTapped,
                           UIControlEvents::TouchUpInside);
  avatar_->addSubview(avatarButton_);

  // Gets no frame here, because its height depends on the comment; setCommentModel() sets it.
  commentView_ = UIView::make<CommentDetailView>();
  addSubview(commentView_);
}

void CommentCell::setCommentModel(std::shared_ptr<CommentInfoModel> comment) {
  if (!comment) {
    commentModel_ = nullptr;
    return;
  }
  // Measured in a statement of its own, before `comment` is moved into the call.
  const auto measured = measure(*comment);
  setCommentModel(std::move(comment), measured);
}

void CommentCell::setCommentModel(std::shared_ptr<CommentInfoModel> comment,
                                  const Measured& measured) {
  commentModel_ = std::move(comment);
  if (!commentModel_) return;
  // Kept without rounding for drawRect(), whereas the text view's frame is rounded up.
  textHeight_ = measured.textHeight;
  commentView_->setFrame(
      CGRectMake(kTextLeft, kTextTop, textWidth(), roundedUp(measured.textHeight)));
  // The width given must be the one the text was measured at and the frame just set: the view
  // reuses the layout only when its bounds have exactly this width.
  commentView_->setCommentText(measured.text, measured.layout, textWidth());
  commentView_->setAccessibilityLabel(TLEmojiManager::shareEmojiMangager().getTransferTextWithKey(
      commentModel_->content().value_or("")));
  avatar_->loadImgWithURLStr(commentModel_->authorIcon(), UIImage::imageNamed(kAvatarPlaceholder));
  // The cell draws name and time itself, so a row given another comment would otherwise keep
  // showing the old ones.
  setNeedsDisplay();
}

// Locking keeps the delegate alive during the call. The comment passed is the one shown at the
// time of the tap.
void CommentCell::headerImageTapped() {
  // The detail sets no delegate, so the tap does nothing there.
  if (auto delegate = delegate_.lock()) delegate->didUserImageTapped(commentModel_);
}

void CommentCell::drawRect(CGContext& context, const CGRect& rect) {
  UITableViewCell::drawRect(context, rect);
  if (!commentModel_) return;
  const CGFloat w = textWidth();
  // With h 30.2 the time starts at 44 + 30.2 + 15 = 89.2 and the separator at 116.2, inside a row
  // of 117. A change to these offsets needs kExtraHeight changed with them.
  const CGFloat h = textHeight_;
  context.drawText(commentModel_->authorNickName().value_or(""), CGRectMake(kTextLeft, 18, w, 14),
                   *UIFont::systemFontOfSize(14), *colorWithHex(kNameColor), NSTextAlignment::Left,
                   NSLineBreakMode::ByTruncatingTail, 1);
  context.drawText(commentModel_->dateTime().value_or(""),
                   CGRectMake(kTextLeft, kTextTop + h + 15, w, 20), *UIFont::systemFontOfSize(12),
                   *colorWithHex(kTimeColor), NSTextAlignment::Left,
                   NSLineBreakMode::ByTruncatingTail, 1);
  context.setStrokeColor(*colorWithHex(kLineColor));
  context.beginPath();
  context.moveToPoint(10, kTextTop + h + 42);
  context.addLineToPoint(bounds().width() - 10, kTextTop + h + 42.5);
  context.strokePath();
}
