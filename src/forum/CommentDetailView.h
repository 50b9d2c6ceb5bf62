// CommentDetailView: draws one comment's styled text with its emoji
// pictures into its bounds, on a clear background. Its accessibility label
// is the comment as read (emoji as their bracketed names), so scripts and
// screen readers find it. A row's text comes with the layout it was
// measured by, so a comment shown for the first time is laid out once.
//
// Ownership: a view (UIView::make), owned by its comment row. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class NSAttributedString;
namespace platform {
class TextLayout;
}

class CommentDetailView : public UIView {
 public:
  using UIView::UIView;

  const std::shared_ptr<NSAttributedString>& commentText() const { return commentText_; }
  // Stores the text and asks for a redraw.
  void setCommentText(std::shared_ptr<NSAttributedString> text);
  // The same with the layout its row was measured by, at `width`: drawn at
  // that width it is not laid out again. The view keeps it with the text.
  void setCommentText(std::shared_ptr<NSAttributedString> text,
                      std::shared_ptr<const platform::TextLayout> layout, CGFloat width);

  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<NSAttributedString> commentText_;
  std::shared_ptr<const platform::TextLayout> layout_;
  CGFloat layoutWidth_ = 0;
};
