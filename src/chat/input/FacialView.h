// FacialView: one page of the face keyboard: the chat core's 35 faces in a
// grid of 8 x 5 cells, a delete key in the last cell and a send button over
// the one before it. KRFaceView wraps it for the message tool bar.
//
// Ownership: a view, made with UIView::make and owned by its face panel;
// the delegate (the panel) is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

class UIButton;
class UIControl;

class FacialViewDelegate {
 public:
  virtual ~FacialViewDelegate() = default;
  virtual void selectedFacialView(const std::string& /*face*/) {}
  // Always carries none.
  virtual void deleteSelected(const std::string* /*none*/) {}
  virtual void sendFace() {}
};

class FacialView : public UIView {
 public:
  static constexpr int kDeleteTag = 10000;
  static constexpr CGFloat kFaceFontSize = 29;
  static constexpr const char* kSendBackground = "#0a5268";
  static constexpr const char* kSendButtonId = "chat.toolbar.face.send";
  static constexpr const char* kDeleteButtonId = "chat.toolbar.face.delete";

  FacialView(Key key, const CGRect& frame);

  const std::vector<std::string>& faces() const { return faces_; }
  void setDelegate(std::weak_ptr<FacialViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Builds the buttons from the page's own frame; both arguments are ignored.
  void loadFacialView(int page, CGSize size);

  std::shared_ptr<UIButton> sendButton() const { return sendButton_; }
  std::shared_ptr<UIButton> deleteButton() const { return deleteButton_; }

 private:
  void selected(UIControl& button);
  void sendAction();

  std::vector<std::string> faces_;
  std::weak_ptr<FacialViewDelegate> delegate_;
  std::shared_ptr<UIButton> sendButton_;
  std::shared_ptr<UIButton> deleteButton_;
};
