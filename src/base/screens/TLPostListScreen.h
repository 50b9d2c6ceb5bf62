// TLPostListScreen: what an opener sets on a post list (the talk board,
// the job board, one's own posts) before pushing it. The frame makes the
// list through the screen table by class name and sets these through this
// interface, so it needs no header of the forum above it.
//
// An interface; implementers are screens on the main thread.
#pragma once

#include <string>

class TLPostListScreen {
 public:
  virtual ~TLPostListScreen() = default;
  // The bar title.
  virtual void setCusTitle(const std::string& title) = 0;
  // Whether the bar keeps its write-a-post button.
  virtual void setShowRightBtn(bool show) = 0;
  // 1 the talk board, 2 the job board, 3 one's own posts.
  virtual void setPostType(int type) = 0;
};
