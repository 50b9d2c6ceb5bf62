/*
 * Builds, fills, measures and lays out the bubbles of the chat rows, one class for each kind of
 * message on top of a shared base. setUp creates the subviews once, setModel refills them each
 * time a cell is reused, and layoutSubviews places them inside the background picture. setUp must
 * therefore have run before a model is set. The size functions work from the message's data, so
 * that the bubble fits what is shown in it. A tap runs from the base's recognizer to
 * bubbleViewPressed, which each kind may redefine, and leaves as a named event up the responder
 * chain.
 */
#include "chat/cells/VQChatBubbleViews.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "chat/MessageModel.h"
#include "chat/RobotManager.h"
#include "chat/cells/ChatRouter.h"
#include "platform/foundation/NSDataDetector.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextPreparation.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIViewContentMode.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "ui/UIImageViewTLWebCache.h"

// --- base -------------------------------------------------------------------

VQChatBaseBubbleView::~VQChatBaseBubbleView() = default;

void VQChatBaseBubbleView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::clearColor());
  // Added before a derived class adds its own subviews, so the background stays beneath the
  // content; the flexible mask keeps it as large as the bubble.
  backImageView_ = UIView::make<UIImageView>(bounds());
  backImageView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                      UIViewAutoresizing::FlexibleHeight);
  backImageView_->setUserInteractionEnabled(true);
  backImageView_->setMultipleTouchEnabled(true);
  addSubview(backImageView_);
  auto tap = std::make_shared<UITapGestureRecognizer>();
  // The bubble owns the recognizer, so the action holds the bubble weakly; a strong capture would
  // keep the two alive together.
  tap->addTarget(weakSelf(), [weak = weakSelf<VQChatBaseBubbleView>()](UIGestureRecognizer& r) {
    if (r.state() != UIGestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->bubbleViewPressed(r);
  });
  // Being the delegate is what lets a derived bubble refuse touches in shouldReceiveTouch, as the
  // video bubble does for its play button.
  tap->setDelegate(weakSelf<VQChatBaseBubbleView>());
  addGestureRecognizer(tap);
}

void VQChatBaseBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  // Stored first, because isSender() reads model_. Without a model the bubble takes the receiver's
  // look.
  model_ = model;
  const bool own = isSender();
  auto picture = UIImage::imageNamed(own ? "chat_sender_bg" : "chat_receiver_bg");
  // The caps keep the left columns and top rows of the picture unstretched, so the corners hold
  // their shape at any bubble size. A missing picture clears the background, so a reused cell does
  // not keep the other side's.
  backImageView_->setImage(picture ? (own ? picture->stretchableImageWithLeftCapWidth(10, 25)
                                          : picture->stretchableImageWithLeftCapWidth(35, 35))
                                   : nullptr);
}

// A fixed fallback; the text and picture bubbles work out their own height from the message.
CGFloat VQChatBaseBubbleView::heightForBubbleWithObject(const MessageModel&) {
  return 30;
}

void VQChatBaseBubbleView::bubbleViewPressed(UIGestureRecognizer&) {
  route(chat::kRouterEventChatCellBubbleTapEventName);
}

bool VQChatBaseBubbleView::isSender() const {
  return model_ && model_->isSender;
}

// The inverse of adding arrow and margins to a content size. The floor of 0 matters for a bubble
// not laid out yet, whose zero size would otherwise give a negative content size.
CGSize VQChatBaseBubbleView::contentSizeForBubbleSize(CGSize size) {
  return {std::max<CGFloat>(0, size.width - kArrowWidth - 2 * kMargin),
          std::max<CGFloat>(0, size.height - 2 * kMargin)};
}

CGRect VQChatBaseBubbleView::contentFrame() const {
  // The arrow's width is left free on the right of an own message and on the left of a received
  // one; the content size is the same for both.
  const CGFloat x = isSender() ? kMargin : kArrowWidth + kMargin;
  return {{x, kMargin}, contentSizeForBubbleSize(bounds().size)};
}

// The model goes along under kMessageKey, so the receiver of the event needs no access to the
// bubble. The walk starts at this bubble itself.
void VQChatBaseBubbleView::route(std::string_view event) {
  chat::RouterUserInfo info;
  info.set(std::string(chat::kMessageKey), model_);
  chat::routerEventWithName(*this, event, info);
}

// --- text -------------------------------------------------------------------

namespace {

std::shared_ptr<UIColor> linkBlue() {
  return UIColor::blueColor();
}

// The text a text bubble shows and measures for `model`: a robot menu's
// text, else the content.
std::string bubbleTextOf(const MessageModel& model) {
  // A message that is no menu, or a menu whose text cannot be had, falls through to the plain
  // content.
  if (model.message && RobotManager::isRobotMenuMessage(*model.message)) {
    if (auto menu = RobotManager::getRobotMenuMessageContent(*model.message)) return *menu;
  }
  return model.content;
}

}  // namespace

VQChatTextBubbleView::~VQChatTextBubbleView() = default;

std::shared_ptr<UIFont> VQChatTextBubbleView::textLabelFont() {
  return UIFont::systemFontOfSize(14);
}

CGSize VQChatTextBubbleView::measureText(const std::string& text) {
  // An empty text counts as zero by zero, for which bubbleSizeForTextSize still gives a bubble of
  // 24 by 40.
  if (text.empty()) return CGSizeZero;
  return platform::boundingSizeOfText(text, *textLabelFont(), {kMaxTextWidth, 0},
                                      NSLineBreakMode::ByCharWrapping);
}

void VQChatTextBubbleView::setUp() {
  VQChatBaseBubbleView::setUp();
  textLabel_ = UIView::make<UILabel>();
  // Zero means no limit on the number of lines, so the label can show all the text that
  // measureText has allowed for.
  textLabel_->setNumberOfLines(0);
  textLabel_->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
  textLabel_->setFont(textLabelFont());
  textLabel_->setBackgroundColor(UIColor::clearColor());
  // The label takes no touches itself, so they land on the bubble, which works out the character
  // from the point.
  textLabel_->setUserInteractionEnabled(false);
  addSubview(textLabel_);
}

void VQChatTextBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  VQChatBaseBubbleView::setModel(model);
  // Matches belong to the previous text of a reused cell. They must be replaced before showText
  // runs, since it colours the text from them.
  urlMatches_.clear();
  // The text it was measured for: a robot menu shows its choices.
  const std::string text = model ? bubbleTextOf(*model) : std::string();
  for (auto& link : platform::detectLinks(text)) {
    urlMatches_.push_back(
        {Match::Kind::Link, link.location, link.length, link.url.absoluteString(), {}});
  }
  showText(text);
}

void VQChatTextBubbleView::showText(const std::string& text) {
  shownText_ = text;
  // kNotFound is what characterIndexAtPoint gives for no character, so the text starts with no
  // link marked as pressed.
  highlightLinksWithIndex(kNotFound);
}

bool VQChatTextBubbleView::isIndexInRange(std::size_t index, std::size_t location,
                                          std::size_t length) {
  return location < index && index < location + length;
}

void VQChatTextBubbleView::highlightLinksWithIndex(std::size_t index) {
  // A text without links or line spacing is the label's plain text in its
  // font: the label then measures and draws it through the one cached
  // layout, where an attributed text is laid out again for each.
  if (urlMatches_.empty() && lineSpacing() == 0) {
    textLabel_->setText(shownText_);
    return;
  }
  NSTextAttributes base;
  base.font = textLabelFont();
  base.lineSpacing = lineSpacing();
  // The base attributes cover the whole text; each match then adds only its colour and underline,
  // so the font and line spacing set here stay in force under the links.
  auto text = std::make_shared<NSMutableAttributedString>(shownText_, base);
  for (const auto& match : urlMatches_) {
    NSTextAttributes link;
    link.foregroundColor =
        isIndexInRange(index, match.location, match.length) ? UIColor::grayColor() : linkBlue();
    link.underlineStyle = NSUnderlineStyle::Single;
    text->addAttributes(link, {match.location, match.length});
  }
  textLabel_->setAttributedText(text);
}

// Adds the room around the text, with at least 40 points of height: a text of 100 by 17 gives 124
// by 40, since 33 is too low, and one of 100 by 51 gives 124 by 67.
CGSize VQChatTextBubbleView::bubbleSizeForTextSize(CGSize text) {
  return {text.width + 24, std::max<CGFloat>(text.height + 16, 40)};
}

CGSize VQChatTextBubbleView::sizeThatFits(CGSize) const {
  return bubbleSizeForTextSize(measureText(shownText_));
}

void VQChatTextBubbleView::prepareTextForModel(const MessageModel& model) {
  const std::string text = bubbleTextOf(model);
  // Mirrors the choice in highlightLinksWithIndex: only a text without links and line spacing is
  // drawn as plain text through the cached layout, so for others there is nothing to prepare. The
  // two conditions have to change together.
  if (text.empty() || lineSpacing() != 0 || !platform::detectLinks(text).empty()) return;
  // Where layoutSubviews puts the label in the bubble sizeToFit gives.
  const CGSize label = contentSizeForBubbleSize(bubbleSizeForTextSize(measureText(text)));
  const auto font = textLabelFont();
  platform::TextLayout::Options options;
  options.width = label.width;
  options.lineBreakMode = NSLineBreakMode::ByCharWrapping;
  // The text, font, width and wrapping must equal what the label will ask for, or the prepared
  // layout would not be the one it looks up.
  platform::prepareTextOnThisThread(text, *font, options);
  platform::boundingSizeOfText(text, *font, label, NSLineBreakMode::ByCharWrapping, 0);
}

// Measures the text setModel will show, a robot menu's included, and adds the 16 points of height
// that bubbleSizeForTextSize adds too, but not its minimum of 40.
CGFloat VQChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model) {
  return measureText(bubbleTextOf(model)).height + 16;
}

void VQChatTextBubbleView::layoutSubviews() {
  VQChatBaseBubbleView::layoutSubviews();
  textLabel_->setFrame(contentFrame());
}

// Turns a point in the bubble into a character index, in the units the matches use, or kNotFound
// when no text lies there. It lays the text out again and walks the lines from top to bottom.
std::size_t VQChatTextBubbleView::characterIndexAtPoint(CGPoint p) const {
  const CGRect labelFrame = textLabel_->frame();
  if (!bounds().contains(p) || !labelFrame.contains(p)) return kNotFound;
  const auto& attributed = textLabel_->attributedText();
  if (!attributed || attributed->length() == 0) return kNotFound;
  // The label draws its lines within this rectangle (centred vertically), so
  // lay the text out exactly as it draws: its width, font and wrapping.
  const CGRect textRect =
      textLabel_->textRectForBounds(textLabel_->bounds(), textLabel_->numberOfLines());
  platform::TextLayout::Options options;
  options.width = labelFrame.width();
  options.lineBreakMode = NSLineBreakMode::ByCharWrapping;
  options.numberOfLines = textLabel_->numberOfLines();
  const platform::TextLayout layout(*attributed, options, textLabelFont().get());
  const auto& lines = layout.lines();
  if (lines.empty()) return kNotFound;
  // Into the layout's coordinates (y down from the first line's top).
  const CGPoint q{p.x - labelFrame.minX(), p.y - labelFrame.minY() - textRect.minY()};
  // With lines at 0 to 17 and 20 to 37, a point at 18 is below the first and above the second, so
  // it ends as kNotFound. A point right of a short line's end fails that line's x test and ends
  // the same way at a line that starts lower down.
  for (const auto& line : lines) {
    // Above this line's top: between lines, or above the text.
    if (q.y < std::floor(line.frame.minY())) return kNotFound;
    // Rounding the top down and the bottom up lets a point on a fractional edge still count: with
    // a bottom of 16.7, a y of 17 is accepted here and then pulled back to 16.69 for the lookup.
    if (q.x >= line.frame.minX() && q.x <= line.frame.maxX() &&
        q.y <= std::ceil(line.frame.maxY())) {
      // Within the line: its character there, kept on this line.
      const CGFloat y = std::clamp(q.y, line.frame.minY(), line.frame.maxY() - 0.01);
      const auto index = layout.characterIndexAtPoint({q.x, y});
      if (!index) return kNotFound;
      // A point near the line's end could give the first character of the next line. For a line at
      // 10 with 5 characters the result is held to 10 to 14; for an empty line it is 10.
      return std::clamp(*index, line.location,
                        line.length > 0 ? line.location + line.length - 1 : line.location);
    }
  }
  return kNotFound;
}

// Takes the place of the base's action: a tap that meets no match sends no event at all, not even
// the plain bubble tap.
void VQChatTextBubbleView::bubbleViewPressed(UIGestureRecognizer& recognizer) {
  pressAt(recognizer.locationInView(sharedSelf<UIView>()));
}

void VQChatTextBubbleView::pressAt(CGPoint point) {
  const std::size_t index = characterIndexAtPoint(point);
  // Redraws with no link marked as pressed, before an event can take the user elsewhere.
  highlightLinksWithIndex(kNotFound);
  for (const auto& match : urlMatches_) {
    if (!isIndexInRange(index, match.location, match.length)) continue;
    chat::RouterUserInfo info;
    info.set(std::string(chat::kMessageKey), model_);
    if (match.kind == Match::Kind::Link) {
      auto url = NSURL::URLWithString(match.url);
      // An address that cannot be parsed as a URL ends the tap without an event.
      if (!url) return;
      info.set(std::string(chat::kURLKey), std::make_shared<NSURL>(*url));
      chat::routerEventWithName(*this, chat::kRouterEventTextURLTapEventName, info);
    } else {
      info.set(std::string(chat::kTextKey), std::make_shared<std::string>(match.replacement));
      chat::routerEventWithName(*this, chat::kRouterEventMenuTapEventName, info);
    }
    // The first match wins. Returning here also matters because a handler may set a new model on
    // this bubble, which would change urlMatches_ under the loop.
    return;
  }
}

// --- robot menu ---------------------------------------------------------------

void VQRobotChatTextBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  // The text bubble has already shown the message with its ordinary links. The early returns below
  // leave that in place for a message that is no menu or carries no choices.
  VQChatTextBubbleView::setModel(model);
  if (!model || !model->message || !RobotManager::isRobotMenuMessage(*model->message)) return;
  // Held in a local because choice points into it; the pointer must not outlive this object.
  const auto ext = model->message->ext();
  const nlohmann::json* choice = nullptr;
  if (ext && ext->is_object()) {
    const auto it = ext->find("msgtype");
    if (it != ext->end() && it->is_object() && it->contains("choice")) choice = &(*it)["choice"];
  }
  if (!choice || !choice->is_object()) return;
  if (auto menu = RobotManager::getRobotMenuMessageContent(*model->message)) {
    // Writes the menu text into the shared model, so other readers of content see it too. The
    // ranges below are offsets into this text.
    model->content = *menu;
  }
  // From here the choices replace the ordinary links. If the list is missing or not an array, the
  // menu is shown without anything to tap.
  urlMatches_.clear();
  const auto list = choice->find("list");
  if (list != choice->end() && list->is_array()) {
    for (const auto& entry : *list) {
      if (!entry.is_string()) continue;
      const std::string item = entry.get<std::string>();
      const auto at = model->content.find(item);
      // find reports an empty string at position 0, so empty entries need their own check. An
      // entry that the text does not contain has no place to tap and is left out.
      if (item.empty() || at == std::string::npos) continue;
      urlMatches_.push_back(
          {Match::Kind::Replacement,
           platform::text::utf16Length(std::string_view(model->content).substr(0, at)),
           platform::text::utf16Length(item),
           {},
           item});
    }
  }
  // Shown again, now that content and matches agree; the first pass drew the ordinary links.
  showText(model->content);
}

// --- picture ------------------------------------------------------------------

VQChatImageBubbleView::~VQChatImageBubbleView() = default;

void VQChatImageBubbleView::setUp() {
  VQChatBaseBubbleView::setUp();
  imageView_ = UIView::make<UIImageView>();
  // Fill scales the picture until it covers the view and may overhang it, so the clipping below is
  // needed to cut off what sticks out.
  imageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);
}

// The bubble takes the picture's proportions at 120 points on its longer
// side, a small picture enlarged to it like a large one is reduced: a
// picture kept at its own size would leave a picture of a few pixels an
// empty bubble.
CGSize VQChatImageBubbleView::bubbleSizeForImageSize(CGSize size) {
  CGFloat w = size.width, h = size.height;
  // Written as "not greater than zero" so that a size that is not a number is caught as well. An
  // unknown size becomes a square, which also keeps the divisions below from dividing by zero.
  if (!(w > 0) || !(h > 0)) w = h = kMaxImageSide;
  if (w > h)
    return {kMaxImageSide + 2 * kMargin + kArrowWidth, h * kMaxImageSide / w + 2 * kMargin};
  // A picture of 240 by 120 gets a content area of 120 by 60, one of 50 by 100 gets 60 by 120,
  // each plus margins and arrow. Square pictures come through here as well.
  return {w * kMaxImageSide / h + 2 * kMargin + kArrowWidth, kMaxImageSide + 2 * kMargin};
}

CGSize VQChatImageBubbleView::sizeThatFits(CGSize) const {
  return bubbleSizeForImageSize(model_ ? model_->size : CGSizeZero);
}

CGFloat VQChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model) {
  return bubbleSizeForImageSize(model.size).height;
}

void VQChatImageBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  VQChatBaseBubbleView::setModel(model);
  std::shared_ptr<UIImage> picture;
  if (model) {
    // An own message has its full picture at hand; a received one prefers the thumbnail and falls
    // back to the full picture.
    picture = model->isSender ? model->image : model->thumbnailImage;
    if (!picture) picture = model->image;
  }
  if (picture) {
    // A reused cell may still wait for its previous model's download,
    // which must not land over this picture.
    cancelCurrentImageLoad(*imageView_);
    imageView_->setImage(std::move(picture));
    return;
  }
  const std::string url =
      model && model->imageRemoteURL ? model->imageRemoteURL->absoluteString() : std::string();
  setImageWithURL(*imageView_, url, UIImage::imageNamed("imageDownloadFail.png"));
}

void VQChatImageBubbleView::layoutSubviews() {
  VQChatBaseBubbleView::layoutSubviews();
  // Depends on isSender() through contentFrame, so the picture moves to the other side when a
  // reused cell changes between own and received.
  imageView_->setFrame(contentFrame());
}

void VQChatImageBubbleView::bubbleViewPressed(UIGestureRecognizer&) {
  route(chat::kRouterEventImageBubbleTapEventName);
}

// --- video --------------------------------------------------------------------

void VQChatVideoBubbleView::setUp() {
  VQChatImageBubbleView::setUp();
  videoPlayButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  videoPlayButton_->setBackgroundImage(UIImage::imageNamed("chat_video_play.png"),
                                       UIControlState::Normal);
  videoPlayButton_->setAccessibilityIdentifier("chat.video.play");
  videoPlayButton_->addTarget(sharedSelf<VQChatVideoBubbleView>(),
                              &VQChatVideoBubbleView::playVideoAction,
                              UIControlEvents::TouchUpInside);
  // Added after the picture, so it is drawn above it and gets the touches first.
  addSubview(videoPlayButton_);
}

void VQChatVideoBubbleView::layoutSubviews() {
  VQChatImageBubbleView::layoutSubviews();
  const CGRect b = bounds();
  // A square of 50 in the middle of the whole bubble, arrow included: in bounds of 140 by 80 it
  // starts at 45, 15.
  videoPlayButton_->setFrame(CGRectMake(b.width() / 2 - 25, b.height() / 2 - 25, 50, 50));
}

void VQChatVideoBubbleView::playVideoAction() {
  route(chat::kRouterEventChatCellVideoTapEventName);
}

// Keeps touches on the play button away from the bubble's tap recognizer, so one tap does not send
// the picture's event besides the video's. The rest of the bubble still goes to the recognizer.
bool VQChatVideoBubbleView::shouldReceiveTouch(UIGestureRecognizer&, const UITouch& touch) {
  return !videoPlayButton_->bounds().contains(touch.locationInView(videoPlayButton_));
}

// --- location -----------------------------------------------------------------

VQChatLocationBubbleView::~VQChatLocationBubbleView() = default;

void VQChatLocationBubbleView::setUp() {
  VQChatBaseBubbleView::setUp();
  locationImageView_ = UIView::make<UIImageView>(CGRectMake(0, 0, kPreviewSide, kPreviewSide));
  addSubview(locationImageView_);
  addressLabel_ = UIView::make<UILabel>();
  addressLabel_->setFont(UIFont::systemFontOfSize(10));
  addressLabel_->setTextColor(UIColor::whiteColor());
  addressLabel_->setNumberOfLines(0);
  addressLabel_->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
  addressLabel_->setBackgroundColor(UIColor::clearColor());
  // Placed inside the preview, not the bubble, so its frame is in the preview's coordinates.
  locationImageView_->addSubview(addressLabel_);
}

void VQChatLocationBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  VQChatBaseBubbleView::setModel(model);
  auto preview = UIImage::imageNamed("chat_location_preview");
  locationImageView_->setImage(preview ? preview->stretchableImageWithLeftCapWidth(10, 10)
                                       : nullptr);
  addressLabel_->setText(model ? model->address : std::string());
}

// The preview's side is the least content width; a wider address widens the bubble. The measuring
// in sizeThatFits wraps the address at 130.
CGFloat VQChatLocationBubbleView::bubbleWidthForAddressWidth(CGFloat addressWidth) {
  return addressWidth < kPreviewSide ? kPreviewSide + 2 * kMargin + kArrowWidth
                                     : addressWidth + 2 * kMargin + kArrowWidth;
}

CGSize VQChatLocationBubbleView::sizeThatFits(CGSize) const {
  const std::string address = model_ ? model_->address : std::string();
  const CGFloat w = address.empty() ? 0
                                    : platform::boundingSizeOfText(address, *addressLabel_->font(),
                                                                   {130, addressHeight()},
                                                                   NSLineBreakMode::ByCharWrapping)
                                          .width;
  return {bubbleWidthForAddressWidth(w), 111};
}

void VQChatLocationBubbleView::layoutSubviews() {
  VQChatBaseBubbleView::layoutSubviews();
  // Set first, because the label's frame below is taken from the new bounds of the preview.
  locationImageView_->setFrame(contentFrame());
  const CGRect image = locationImageView_->bounds();
  const CGFloat height = addressHeight();
  // Sits 5 points from the left, right and bottom edges: in a preview of 100 by 95 with a height
  // of 25 it starts at 5, 65 and is 90 wide.
  addressLabel_->setFrame(CGRectMake(5, image.height() - 5 - height, image.width() - 10, height));
}

// The address band is laid out for two lines of a compact ten-point face
// (25 points); this platform's face is taller, and at 25 points the second
// line of every longer address was cut away.
CGFloat VQChatLocationBubbleView::addressHeight() const {
  // A line height of 12 gives 24, so the floor of 25 holds; 13.2 gives 26.4, rounded up to 27.
  // sizeThatFits and layoutSubviews both use this value, so measuring and drawing allow the same
  // lines.
  return std::max<CGFloat>(25, std::ceil(2 * addressLabel_->font()->lineHeight()));
}

void VQChatLocationBubbleView::bubbleViewPressed(UIGestureRecognizer&) {
  route(chat::kRouterEventLocationBubbleTapEventName);
}

// --- voice --------------------------------------------------------------------

VQChatAudioBubbleView::~VQChatAudioBubbleView() = default;

void VQChatAudioBubbleView::setUp() {
  VQChatBaseBubbleView::setUp();
  // The sizes given here are final: layoutSubviews reads them back from the frames and changes
  // only the origins.
  animationImageView_ = UIView::make<UIImageView>(CGRectMake(0, 0, 25, 25));
  animationImageView_->setAnimationDuration(kAnimationDuration);
  addSubview(animationImageView_);
  timeLabel_ = UIView::make<UILabel>(CGRectMake(0, 0, 30, 15));
  timeLabel_->setFont(UIFont::boldSystemFontOfSize(14));
  timeLabel_->setTextAlignment(NSTextAlignment::Center);
  timeLabel_->setTextColor(UIColor::grayColor());
  timeLabel_->setBackgroundColor(UIColor::clearColor());
  addSubview(timeLabel_);
  isReadView_ = UIView::make<UIView>(CGRectMake(0, 0, 10, 10));
  isReadView_->setBackgroundColor(UIColor::redColor());
  // Half the side of 10, which makes the square view a round dot.
  isReadView_->layer()->setCornerRadius(5);
  isReadView_->setClipsToBounds(true);
  addSubview(isReadView_);
  // Loaded once for each bubble and used again for every model. The picture names run from 000 to
  // 003, and the receiver's have no underscore before the number.
  for (int i = 0; i < 4; ++i) {
    senderAnimationImages_.push_back(
        UIImage::imageNamed("chat_sender_audio_playing_00" + std::to_string(i)));
    recevierAnimationImages_.push_back(
        UIImage::imageNamed("chat_receiver_audio_playing00" + std::to_string(i)));
  }
}

void VQChatAudioBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  VQChatBaseBubbleView::setModel(model);
  // A reused cell's label holds another message's length: a voice of no
  // length shows none.
  timeLabel_->setText(model && model->time != 0
                          ? platform::text::format("%d'", static_cast<int>(model->time))
                          : std::string());
  const bool own = isSender();
  // The dot shows only on a received voice message that has not been played.
  isReadView_->setHidden(own || !model || model->isPlayed);
  animationImageView_->setImage(UIImage::imageNamed(own ? "chat_sender_audio_playing_full"
                                                        : "chat_receiver_audio_playing_full"));
  std::vector<std::shared_ptr<UIImage>> frames;
  for (const auto& frame : own ? senderAnimationImages_ : recevierAnimationImages_) {
    // A picture that could not be found is a null entry, which must not get into the animation.
    if (frame) frames.push_back(frame);
  }
  // Frames change only while stopped, so a running animation keeps its phase.
  if (model && model->isPlaying) {
    if (!animationImageView_->isAnimating()) animationImageView_->setAnimationImages(frames);
    startAudioAnimation();
  } else {
    // Stopped before the frames are replaced, so a reused cell does not go on playing the previous
    // message's animation.
    stopAudioAnimation();
    animationImageView_->setAnimationImages(frames);
  }
}

void VQChatAudioBubbleView::layoutSubviews() {
  VQChatBaseBubbleView::layoutSubviews();
  const CGRect b = bounds();
  const CGSize icon = animationImageView_->frame().size;
  const CGSize label = timeLabel_->frame().size;
  const CGFloat iconY = (b.height() - icon.height) / 2;
  if (isSender()) {
    // The icon sits next to the arrow on the right and the length stands 5 points to its left. The
    // unread dot is not placed here, as setModel hides it for an own message.
    const CGFloat iconX = b.width() - kArrowWidth - icon.width - kMargin;
    animationImageView_->setFrame({{iconX, iconY}, icon});
    timeLabel_->setFrame(
        {{iconX - 5 - label.width, iconY + icon.height / 2 - label.height / 2}, label});
  } else {
    const CGFloat iconX = 13;
    animationImageView_->setFrame({{iconX, iconY}, icon});
    // With the icon at 13 and 25 wide, the label starts at 48 and, at 30 wide, ends at 78.
    const CGFloat labelX = iconX + icon.width + 10;
    timeLabel_->setFrame({{labelX, iconY + icon.height / 2 - label.height / 2}, label});
    const CGSize dot = isReadView_->frame().size;
    // Centred on the label's right end and the bubble's top edge, at 73, -5 for the sizes above.
    // Half of the dot lies outside the bubble, so clipping the bubble to its bounds would cut it.
    isReadView_->setFrame({{labelX + label.width - dot.width / 2, -dot.height / 2}, dot});
  }
}

void VQChatAudioBubbleView::bubbleViewPressed(UIGestureRecognizer&) {
  route(chat::kRouterEventAudioBubbleTapEventName);
}

// Used by setModel when the model says it is playing; the frames must have been set before.
void VQChatAudioBubbleView::startAudioAnimation() {
  animationImageView_->startAnimating();
}

void VQChatAudioBubbleView::stopAudioAnimation() {
  animationImageView_->stopAnimating();
}
