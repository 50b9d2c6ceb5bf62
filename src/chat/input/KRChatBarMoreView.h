// KRChatBarMoreView: the panel of action buttons (album, location, camera,
// and in a single chat audio and video call) sized for the area below the
// message tool bar's strip. The chat screen makes one and hands it to the
// bar as its moreView, but the bar never shows it: its more button only asks
// the chat screen for the screen's own picture pop-up. So the buttons'
// pictures are decoded only when the panel first moves into a superview.
//
// Ownership: a view, made with KRChatBarMoreView::make and held by the tool
// bar; the delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UIView.h"

class UIButton;
class KRChatBarMoreView;

class KRChatBarMoreViewDelegate {
 public:
  virtual ~KRChatBarMoreViewDelegate() = default;
  virtual void moreViewTakePicAction(KRChatBarMoreView&) {}
  virtual void moreViewPhotoAction(KRChatBarMoreView&) {}
  virtual void moreViewLocationAction(KRChatBarMoreView&) {}
  virtual void moreViewAudioCallAction(KRChatBarMoreView&) {}
  virtual void moreViewVideoCallAction(KRChatBarMoreView&) {}
};

class KRChatBarMoreView : public UIView {
 public:
  // 0 single chat (five buttons, 150 high), 1 group chat (three, 80 high);
  // any other type has three buttons and keeps its height.
  static std::shared_ptr<KRChatBarMoreView> make(const CGRect& frame, int type);
  KRChatBarMoreView(Key key, const CGRect& frame) : UIView(key, frame) {}

  void setDelegate(std::weak_ptr<KRChatBarMoreViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  const std::shared_ptr<UIButton>& photoButton() const { return photoButton_; }
  const std::shared_ptr<UIButton>& takePicButton() const { return takePicButton_; }
  const std::shared_ptr<UIButton>& locationButton() const { return locationButton_; }
  const std::shared_ptr<UIButton>& audioCallButton() const { return audioCallButton_; }
  const std::shared_ptr<UIButton>& videoCallButton() const { return videoCallButton_; }

  void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) override;

 private:
  void setupSubviewsForType(int type);
  std::shared_ptr<UIButton> addButton(const CGRect& frame, const char* image,
                                      void (KRChatBarMoreView::*action)());
  // The buttons' actions, passed on to the delegate.
  void photoAction();
  void locationAction();
  void takePicAction();
  void audioCallAction();
  void videoCallAction();
  void tellDelegate(void (KRChatBarMoreViewDelegate::*action)(KRChatBarMoreView&));

  std::weak_ptr<KRChatBarMoreViewDelegate> delegate_;
  // Each button and the name of its pictures, until they are set.
  std::vector<std::pair<std::shared_ptr<UIButton>, std::string>> pictures_;
  std::shared_ptr<UIButton> photoButton_, takePicButton_, locationButton_, audioCallButton_,
      videoCallButton_;
};
