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
  commentText_ = std::move(text);
  setNeedsDisplay();
}

void CommentDetailView::drawRect(CGContext& context, const CGRect& rect) {
  UIView::drawRect(context, rect);
  if (commentText_ && commentText_->length() > 0) {
    CommentManager::drawAttributeString(*commentText_, bounds(), context);
  }
}
