// CommentDetailView: draws one comment's styled text with its emoji
// pictures into its bounds, on a clear background. Its accessibility label
// is the comment as read (emoji as their bracketed names), so scripts and
// screen readers find it.
//
// Ownership: a view (UIView::make), owned by its comment row. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class NSAttributedString;

class CommentDetailView : public UIView {
 public:
  using UIView::UIView;

  const std::shared_ptr<NSAttributedString>& commentText() const { return commentText_; }
  // Stores the text and asks for a redraw.
  void setCommentText(std::shared_ptr<NSAttributedString> text);

  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<NSAttributedString> commentText_;
};
