// CommentCell: one comment of the post detail: the round avatar at the left
// (a transparent button over it reports taps to the delegate, when there is
// one), the author's name, the comment with its emoji pictures, its time as
// received and a separator line. Name, time and line are drawn; the row is
// ⌈h⌉ + 86 points high, h the comment's measured height at S − 73 wide.
// A list of many comments measures only the rows it shows (measure(), kept
// by the list) and answers an estimate for the others (estimatedHeight(),
// given the text width the list read once).
//
// Ownership: a view (UIView::make), owned by its table; it holds its
// comment; the delegate is weak. Thread: main; estimateAt and an Estimate
// on any thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class CommentCell;
class CommentDetailView;
class CommentInfoModel;
class NSAttributedString;
class PostImageView;
namespace platform {
class TextLayout;
}
class UIButton;

class CommentCellDelegate {
 public:
  virtual ~CommentCellDelegate() = default;
  virtual void didUserImageTapped(const std::shared_ptr<CommentInfoModel>& /*comment*/) {}
};

class CommentCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "CommentCell";
  static constexpr const char* kAvatarPlaceholder = "user_head_placehold.png";
  static constexpr const char* kNameColor = "#686868";
  static constexpr const char* kTimeColor = "#999999";
  static constexpr const char* kLineColor = "#d7d7d7";
  static constexpr CGFloat kTextLeft = 60;
  static constexpr CGFloat kTextTop = 44;
  static constexpr CGFloat kExtraHeight = 86;

  CommentCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~CommentCell() override;

  // The width of the comment's text: the screen's less 73.
  static CGFloat textWidth();
  // ⌈h⌉ + 86 in single precision; 0 without a comment.
  static CGFloat cellHeight(const std::shared_ptr<CommentInfoModel>& comment);

  // A comment's text as drawn with its height (not rounded): what a row
  // costs, worked out once for each row shown. The layout the height was
  // read from goes with it to the row that shows it first, which draws by
  // it (none for an empty text); a list keeps only text and height.
  struct Measured {
    std::shared_ptr<NSAttributedString> text;
    CGFloat textHeight = 0;
    std::shared_ptr<const platform::TextLayout> layout;
  };
  static Measured measure(const CommentInfoModel& comment);
  // ⌈h⌉ + 86 in single precision.
  static CGFloat rowHeight(const Measured& measured);
  // The row's height before its comment is measured: the text's characters
  // at an average width, wrapped at `textWidth` (textWidth(), which a list
  // reads once for all its rows), in the text's lines.
  static CGFloat estimatedHeight(const CommentInfoModel& comment, CGFloat textWidth);
  // The same guess with what it needs measured beforehand (once, on the
  // thread that first asks: each thread lays text out with its own engine):
  // it reads nothing but the comment given, so a reply's rows are guessed
  // where the reply is read, a worker for a long one.
  struct Estimate {
    CGFloat textWidth = 0;
    CGFloat oneLine = 0;  // a line's height
    CGFloat perLine = 0;  // each further line's
    CGFloat operator()(const CommentInfoModel& comment) const;
  };
  static Estimate estimateAt(CGFloat textWidth);

  const std::shared_ptr<CommentInfoModel>& commentModel() const { return commentModel_; }
  // Shows the comment; none only stores none.
  void setCommentModel(std::shared_ptr<CommentInfoModel> comment);
  // The same with its text measured already.
  void setCommentModel(std::shared_ptr<CommentInfoModel> comment, const Measured& measured);
  void setDelegate(std::weak_ptr<CommentCellDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<PostImageView>& avatar() const { return avatar_; }

  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  void headerImageTapped();

  std::shared_ptr<CommentInfoModel> commentModel_;
  std::weak_ptr<CommentCellDelegate> delegate_;
  std::shared_ptr<PostImageView> avatar_;
  std::shared_ptr<UIButton> avatarButton_;
  std::shared_ptr<CommentDetailView> commentView_;
  CGFloat textHeight_ = 0;
};
