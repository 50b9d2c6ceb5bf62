/*
 * Builds the rows of a chat, lays them out and works out their heights. The side and kind of the
 * first model fix which views a cell holds: setUp passes that model to
 * setupSubviewsForMessageModel and then drops it. Each later model comes through setMessageModel,
 * which fills the views, sizes the bubble and asks for a layout; layoutSubviews then places
 * everything outwards from the head image. Taps on the head and the resend button leave as router
 * events. Heights are worked out from the model alone, without a cell, and ChatRowHeightCache
 * remembers them.
 */
#include "chat/cells/VQChatViewCell.h"

#include <algorithm>
#include <cmath>

#include "chat/ChatTexts.h"
#include "chat/MessageModel.h"
#include "chat/cells/ChatRouter.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/UIImageViewTLWebCache.h"

// --- base ---------------------------------------------------------------------

VQChatViewBaseCell::VQChatViewBaseCell(Key key, std::shared_ptr<MessageModel> model,
                                       std::string reuseIdentifier)
    : UITableViewCell(key, UITableViewCellStyle::Default, std::move(reuseIdentifier)),
      initialModel_(std::move(model)),
      isSender_(initialModel_ && initialModel_->isSender) {}

VQChatViewBaseCell::~VQChatViewBaseCell() = default;

void VQChatViewBaseCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  headImageView_ = UIView::make<UIImageView>();
  // An image view takes no touches by default, so without this the tap recogniser added below
  // would not fire.
  headImageView_->setUserInteractionEnabled(true);
  headImageView_->setMultipleTouchEnabled(true);
  headImageView_->setBackgroundColor(UIColor::clearColor());
  headImageView_->setAccessibilityIdentifier("chat.head");
  auto tap = std::make_shared<UITapGestureRecognizer>();
  // The closure holds the cell weakly: the cell owns the head view, which owns the recogniser, so
  // a strong reference would form a cycle and keep the cell alive.
  tap->addTarget(weakSelf(), [weak = weakSelf<VQChatViewBaseCell>()](UIGestureRecognizer& r) {
    if (r.state() != UIGestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->headImagePressed();
  });
  headImageView_->addGestureRecognizer(tap);
  contentView()->addSubview(headImageView_);

  nameLabel_ = UIView::make<UILabel>();
  nameLabel_->setBackgroundColor(UIColor::clearColor());
  nameLabel_->setTextColor(UIColor::grayColor());
  nameLabel_->setTextAlignment(NSTextAlignment::Left);
  nameLabel_->setFont(UIFont::systemFontOfSize(12));
  contentView()->addSubview(nameLabel_);

  // This virtual call is made here and not in the constructor, where it would stop at the base
  // version and build no bubble. Without a model only the head and name views exist, and isSender_
  // is false, so layout takes the received branch and never reaches the sending-state views.
  if (initialModel_) setupSubviewsForMessageModel(*initialModel_);
  initialModel_.reset();
}

void VQChatViewBaseCell::setupSubviewsForMessageModel(const MessageModel&) {
  const CGFloat x = isSender_ ? bounds().width() - kHeadSize - kHeadMargin : kHeadMargin;
  headImageView_->setFrame(CGRectMake(x, kTopMargin, kHeadSize, kHeadSize));
}

// Side and kind are both part of the identifier because a cell's views are built once for them. An
// own row of type 1 gives "MessageCellSenderText". A new kind needs a case here, in
// bubbleViewForMessageModel and in bubbleViewHeightForMessageModel.
std::string VQChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model) {
  std::string identifier = model.isSender ? "MessageCellSender" : "MessageCellReceiver";
  switch (model.type) {
    case 1:
      return identifier + "Text";
    case 2:
      return identifier + "Image";
    case 3:
      return identifier + "Video";
    case 4:
      return identifier + "Location";
    case 5:
      return identifier + "Audio";
    default:
      return identifier;
  }
}

void VQChatViewBaseCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
  messageModel_ = model;
  nameLabel_->setHidden(!model || model->messageType == 0);
  if (isSender_) {
    const std::string url =
        model && model->headImageURL ? model->headImageURL->absoluteString() : std::string();
    setPictureWithURL(*headImageView_, url, UIImage::imageNamed("chatListCellHead"));
  } else {
    // The agent the message was sent as, else the one the user chose; no
    // value or an unknown name shows none.
    cancelCurrentImageLoad(*headImageView_);
    headImageView_->setContentMode(UIViewContentMode::ScaleToFill);
    const auto name = model && !model->headImageName.empty()
                          ? std::optional<std::string>(model->headImageName)
                          : NSUserDefaults::standardUserDefaults().stringForKey(kAgentFaceKey);
    // Setting null matters on reuse: it removes the picture left by the previous row.
    headImageView_->setImage(name && !name->empty() ? UIImage::imageNamed(*name) : nullptr);
  }
}

void VQChatViewBaseCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  CGRect head = headImageView_->frame();
  // Only x is worked out again, since an own row's head follows the right edge: at a width of 320
  // it stands at 320 - 40 - 5 = 275. The other values stay as set up.
  head.origin.x = isSender_ ? bounds().width() - head.width() - kHeadMargin : kHeadMargin;
  headImageView_->setFrame(head);
  // sizeToFit serves only to find the text's height; the width is then fixed at kNameWidth,
  // whatever the name's length.
  nameLabel_->sizeToFit();
  nameLabel_->setFrame(
      CGRectMake(head.width() + 15, head.minY(), kNameWidth, nameLabel_->frame().height()));
}

void VQChatViewBaseCell::headImagePressed() {
  chat::RouterUserInfo info;
  info.set(std::string(chat::kMessageKey), messageModel_);
  chat::routerEventWithName(*this, chat::kRouterEventChatHeadImageTapEventName, info);
}

// --- message cell ---------------------------------------------------------------

VQChatViewCell::~VQChatViewCell() = default;

void VQChatViewCell::setupSubviewsForMessageModel(const MessageModel& model) {
  VQChatViewBaseCell::setupSubviewsForMessageModel(model);
  if (model.isSender) {
    // The resend button, spinner and read label share this one container, so layout places a
    // single view and shows or hides what is inside.
    activityView_ = UIView::make<UIView>(CGRectMake(0, 0, 20, 20));
    activityView_->setHidden(true);
    contentView()->addSubview(activityView_);

    retryButton_ = UIButton::buttonWithType(UIButtonType::System);
    retryButton_->setFrame(CGRectMake(0, 0, 20, 20));
    retryButton_->setBackgroundImage(UIImage::imageNamed("messageSendFail.png"),
                                     UIControlState::Normal);
    retryButton_->setAccessibilityIdentifier("chat.resend");
    retryButton_->addTarget(sharedSelf<VQChatViewCell>(), &VQChatViewCell::retryButtonPressed,
                            UIControlEvents::TouchUpInside);
    activityView_->addSubview(retryButton_);

    activtiy_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    activtiy_->setBackgroundColor(UIColor::clearColor());
    activityView_->addSubview(activtiy_);

    hasRead_ = UIView::make<UILabel>(CGRectMake(0, 0, 20, 20));
    hasRead_->setText(chat::text::localized(chat::text::kHasRead));
    hasRead_->setTextAlignment(NSTextAlignment::Center);
    hasRead_->setFont(UIFont::systemFontOfSize(12));
    // The label's text never changes, so its width is measured once here; layoutSubviews reads it
    // back to size the container.
    hasRead_->sizeToFit();
    activityView_->addSubview(hasRead_);
  }
  bubbleView_ = bubbleViewForMessageModel(model);
  if (bubbleView_) contentView()->addSubview(bubbleView_);
  headImageView_->layer()->setCornerRadius(3);
  headImageView_->setClipsToBounds(true);
}

std::shared_ptr<VQChatBaseBubbleView> VQChatViewCell::bubbleViewForMessageModel(
    const MessageModel& model) {
  std::shared_ptr<VQChatBaseBubbleView> bubble;
  std::string kind;
  switch (model.type) {
    case 1:
      bubble = UIView::make<VQChatTextBubbleView>();
      kind = "text";
      break;
    case 2:
      bubble = UIView::make<VQChatImageBubbleView>();
      kind = "image";
      break;
    case 3:
      bubble = UIView::make<VQChatVideoBubbleView>();
      kind = "video";
      break;
    case 4:
      bubble = UIView::make<VQChatLocationBubbleView>();
      kind = "location";
      break;
    case 5:
      bubble = UIView::make<VQChatAudioBubbleView>();
      kind = "audio";
      break;
    default:
      return nullptr;
  }
  bubble->setAccessibilityIdentifier("chat.bubble." + kind);
  return bubble;
}

CGFloat VQChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model) {
  switch (model.type) {
    case 1:
      return VQChatTextBubbleView::heightForBubbleWithObject(model);
    case 2:
    // The video bubble derives from the image bubble and declares no height function of its own,
    // so both kinds share one.
    case 3:
      return VQChatImageBubbleView::heightForBubbleWithObject(model);
    case 4:
      return VQChatLocationBubbleView::heightForBubbleWithObject(model);
    case 5:
      return VQChatAudioBubbleView::heightForBubbleWithObject(model);
    default:
      return 40;
  }
}

CGFloat VQChatViewCell::heightForModel(const MessageModel& model) {
  // For a bubble 41 high, a received row with a non-zero messageType gets max(70, 41 + 25) + 8 =
  // 78, any other row 66 + 8 = 74. The bubble's height is rounded down before the sums.
  const CGFloat bubble = std::floor(bubbleViewHeightForMessageModel(model));
  const CGFloat least = model.messageType != 0 && !model.isSender ? 70 : 50;
  return std::max(least, bubble + 25) + 8;
}

void VQChatViewCell::prepareTextsForModel(const MessageModel& model) {
  if (model.type == 1) VQChatTextBubbleView::prepareTextForModel(model);
}

void VQChatViewCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
  VQChatViewBaseCell::setMessageModel(model);
  if (model && model->messageType != 0) {
    nameLabel_->setText(model->nickName);
    // The base class has just shown the label for any non-zero messageType; own rows hide it
    // again, so this must come after the base call.
    nameLabel_->setHidden(isSender_);
  }
  if (bubbleView_) {
    bubbleView_->setModel(model);
    // Sizing must follow setModel, as the size depends on the content. layoutSubviews moves the
    // bubble but keeps the size set here.
    bubbleView_->sizeToFit();
  }
  setNeedsLayout();
}

void VQChatViewCell::layoutSubviews() {
  VQChatViewBaseCell::layoutSubviews();
  const CGRect head = headImageView_->frame();
  if (!isSender_) {
    if (bubbleView_) {
      CGRect bubble = bubbleView_->frame();
      // x is 40 + 2 * 5 = 50. With messageType 0 the bubble's top lines up with the head;
      // otherwise it starts at 25, leaving room for the name above it.
      bubble.origin = {kHeadSize + 2 * kHeadMargin,
                       messageModel_ && messageModel_->messageType == 0 ? head.minY() : 25};
      bubbleView_->setFrame(bubble);
    }
    return;
  }
  // Hidden first, so that only status 2 with a read acknowledgement shows it again; the
  // container's width below depends on this.
  hasRead_->setHidden(true);
  const int status = messageModel_ ? messageModel_->status() : -1;
  const bool acked =
      messageModel_ && messageModel_->message && messageModel_->message->isReadAcked();
  switch (status) {
    case 0:
    case 3:
      activityView_->setHidden(false);
      activtiy_->stopAnimating();
      activtiy_->setHidden(true);
      retryButton_->setHidden(false);
      break;
    case 1:
      activityView_->setHidden(false);
      activtiy_->setHidden(false);
      activtiy_->startAnimating();
      retryButton_->setHidden(true);
      break;
    case 2:
      activtiy_->stopAnimating();
      retryButton_->setHidden(true);
      // With status 2 the container shows only the read label, and is hidden whole until the
      // message is acknowledged as read.
      activityView_->setHidden(!acked);
      hasRead_->setHidden(!acked);
      break;
    default:
      break;
  }
  // Without a bubble, an empty rectangle 40 high takes its place, so the sending state still has
  // something to be placed against.
  CGRect bubble =
      bubbleView_ ? bubbleView_->frame() : CGRectMake(head.minX() - 5, head.minY(), 0, 40);
  bubble.origin = {head.minX() - bubble.width() - kHeadMargin, head.minY()};
  if (bubbleView_) bubbleView_->setFrame(bubble);
  // For an own row 320 wide with an 81 by 41 bubble, the head is at x 275 and the bubble at 275 -
  // 81 - 5 = 189. A container 20 wide then goes to 189 - 5 - 20 = 164, centred on the bubble's
  // height.
  const CGFloat width = hasRead_->isHidden() ? 20 : hasRead_->frame().width();
  activityView_->setFrame(CGRectMake(bubble.minX() - 5 - width, bubble.midY() - 10, width, 20));
}

void VQChatViewCell::retryButtonPressed() {
  chat::RouterUserInfo info;
  // The event carries the cell itself, not the model; messageModel() on it gives the message now
  // shown.
  info.set(std::string(chat::kShouldResendCellKey), sharedSelf<VQChatViewCell>());
  chat::routerEventWithName(*this, chat::kResendButtonTapEventName, info);
}

// --- time cell --------------------------------------------------------------------

void VQChatTimeCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  auto label = textLabel();
  label->setBackgroundColor(UIColor::clearColor());
  label->setTextAlignment(NSTextAlignment::Center);
  label->setFont(UIFont::systemFontOfSize(14));
  label->setTextColor(UIColor::grayColor());
}

// --- heights ------------------------------------------------------------------------

CGFloat ChatRowHeightCache::heightForModel(const MessageModel& model) {
  const im::IMMessage* object = model.message.get();
  if (object) {
    // An expired entry counts as a miss even when the address matches; the lookup then goes on by
    // id, and the assignment at the end replaces the old entry.
    if (auto it = byMessage_.find(object);
        it != byMessage_.end() && !it->second.message.expired()) {
      return it->second.height;
    }
  }
  const std::string id = model.messageId();
  if (id.empty()) return VQChatViewCell::heightForModel(model);
  CGFloat height = 0;
  if (auto it = heights_.find(id); it != heights_.end()) {
    height = it->second;
  } else {
    // clear() empties both maps, so the address map keeps no heights from before the restart.
    if (heights_.size() >= kMaxEntries) clear();
    height = VQChatViewCell::heightForModel(model);
    heights_.emplace(id, height);
  }
  // This map needs its own limit: several objects with the same id add one entry each here but
  // share one in heights_, and entries of freed objects stay until overwritten or cleared.
  if (byMessage_.size() >= kMaxEntries) byMessage_.clear();
  byMessage_[object] = Known{model.message, height};
  return height;
}
