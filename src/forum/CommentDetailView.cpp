/*
 * Draws a comment's styled text, by the layout that came with it when that still fits the view's
 * width, otherwise by laying the text out again.
 */
#include "forum/CommentDetailView.h"

#include "forum/CommentManager.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"

void CommentDetailView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::clearColor());
  setOpaque(false);
}

void CommentDetailView::setCommentText(std::shared_ptr<NSAttributedString> text) {
  // Without a layout, drawRect() lays the text out itself.
  setCommentText(std::move(text), nullptr, 0);
}

void CommentDetailView::setCommentText(std::shared_ptr<NSAttributedString> text,
                                       std::shared_ptr<const platform::TextLayout> layout,
                                       CGFloat width) {
  commentText_ = std::move(text);
  // Replaced together with the text, even by none, so an old layout is not drawn for a new text.
  layout_ = std::move(layout);
  layoutWidth_ = width;
  setNeedsDisplay();
}

void CommentDetailView::drawRect(CGContext& context, const CGRect& rect) {
  UIView::drawRect(context, rect);
  if (!commentText_ || commentText_->length() == 0) return;
  // An exact comparison: at any other width the stored line breaks would be wrong.
  if (layout_ && layoutWidth_ == bounds().width()) {
    CommentManager::drawTextLayout(*layout_, bounds(), context);
  } else {
    CommentManager::drawAttributeString(*commentText_, bounds(), context);
  }
}
