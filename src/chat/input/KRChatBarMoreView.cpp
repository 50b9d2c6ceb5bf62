/*
 * Builds a panel of 50-point action buttons and passes their taps to a weakly held delegate. The
 * buttons are created at once, but their pictures are only noted by name in pictures_ and loaded
 * when the panel first enters a superview. Each tap runs a small action method that names a
 * delegate method for tellDelegate to call.
 */
#include "chat/input/KRChatBarMoreView.h"

#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"

std::shared_ptr<KRChatBarMoreView> KRChatBarMoreView::make(const CGRect& frame, int type) {
  // Subviews are added after construction because addButton registers the panel as target through
  // sharedSelf, which needs an owning pointer.
  auto view = UIView::make<KRChatBarMoreView>(frame);
  view->setupSubviewsForType(type);
  return view;
}

std::shared_ptr<UIButton> KRChatBarMoreView::addButton(const CGRect& frame, const char* image,
                                                       void (KRChatBarMoreView::*action)()) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  pictures_.emplace_back(button, std::string("chatBar_colorMore_") + image);
  button->addTarget(sharedSelf<KRChatBarMoreView>(), action, UIControlEvents::TouchUpInside);
  addSubview(button);
  return button;
}

void KRChatBarMoreView::willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) {
  UIView::willMoveToSuperview(newSuperview);
  // Leaving a superview passes null; the names are then kept for a later move.
  if (!newSuperview) return;
  for (const auto& [button, name] : pictures_) {
    button->setImage(UIImage::imageNamed(name), UIControlState::Normal);
    button->setImage(UIImage::imageNamed(name + "Selected"), UIControlState::Highlighted);
  }
  // Emptying the list makes later moves skip the loading.
  pictures_.clear();
}

void KRChatBarMoreView::photoAction() {
  tellDelegate(&KRChatBarMoreViewDelegate::moreViewPhotoAction);
}

void KRChatBarMoreView::locationAction() {
  tellDelegate(&KRChatBarMoreViewDelegate::moreViewLocationAction);
}

void KRChatBarMoreView::takePicAction() {
  tellDelegate(&KRChatBarMoreViewDelegate::moreViewTakePicAction);
}

void KRChatBarMoreView::audioCallAction() {
  tellDelegate(&KRChatBarMoreViewDelegate::moreViewAudioCallAction);
}

void KRChatBarMoreView::videoCallAction() {
  tellDelegate(&KRChatBarMoreViewDelegate::moreViewVideoCallAction);
}

void KRChatBarMoreView::tellDelegate(
    void (KRChatBarMoreViewDelegate::*action)(KRChatBarMoreView&)) {
  if (const auto delegate = delegate_.lock()) ((*delegate).*action)(*this);
}

void KRChatBarMoreView::setupSubviewsForType(int type) {
  setBackgroundColor(UIColor::clearColor());
  // Four buttons of 50 leave five equal gaps: at width 320, g is 24 and the buttons start at 24,
  // 98, 172 and 246.
  const CGFloat g = (bounds().width() - 200) / 5;
  using V = KRChatBarMoreView;
  photoButton_ = addButton({{g, 10}, {50, 50}}, "photo", &V::photoAction);
  locationButton_ = addButton({{2 * g + 50, 10}, {50, 50}}, "location", &V::locationAction);
  takePicButton_ = addButton({{3 * g + 100, 10}, {50, 50}}, "camera", &V::takePicAction);
  if (type == 0) {
    audioCallButton_ = addButton({{4 * g + 150, 10}, {50, 50}}, "audioCall", &V::audioCallAction);
    videoCallButton_ = addButton({{g, 80}, {50, 50}}, "videoCall", &V::videoCallAction);
  }
  // The height is set last and overrides the one passed to make; the second row ends at 130,
  // inside the 150.
  CGRect frame = this->frame();
  if (type == 0) frame.size.height = 150;
  if (type == 1) frame.size.height = 80;
  setFrame(frame);
}
