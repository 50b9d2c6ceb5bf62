// The chat's message bubbles: the content view of a message row, a
// speech-bubble background with its arrow towards the sender's head, and
// inside it the text (inline emoji, tappable links), picture, video still
// with its play button, map preview with the address, or voice icon with
// its duration. The cell makes one bubble per row by message kind, gives it
// the row's model on every reuse (setModel sets every view it touches),
// sizes it with sizeThatFits and asks the bubble class for the row height.
// Taps go up the responder chain as the events of ChatRouter.h.
//
// Ownership: views, held by their cell. Thread: main; the class height
// functions measure text and may be asked from any thread.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIView.h"

class MessageModel;
class NSMutableAttributedString;
class UIButton;
class UIFont;
class UIImage;
class UIImageView;
class UILabel;

class VQChatBaseBubbleView : public UIView, public UIGestureRecognizerDelegate {
 public:
  static constexpr CGFloat kArrowWidth = 5;
  static constexpr CGFloat kMargin = 8;

  explicit VQChatBaseBubbleView(Key key) : UIView(key) {}
  ~VQChatBaseBubbleView() override;

  const std::shared_ptr<MessageModel>& model() const { return model_; }
  virtual void setModel(const std::shared_ptr<MessageModel>& model);
  const std::shared_ptr<UIImageView>& backImageView() const { return backImageView_; }

  static CGFloat heightForBubbleWithObject(const MessageModel& model);
  virtual void bubbleViewPressed(UIGestureRecognizer& recognizer);

 protected:
  void setUp() override;
  // The bounds less the arrow, inset by the margin; left of the arrow in an
  // own bubble, right of it in a received one.
  CGRect contentFrame() const;
  // The content frame's size in a bubble of `size`, on any thread.
  static CGSize contentSizeForBubbleSize(CGSize size);
  bool isSender() const;
  void route(std::string_view event);

  std::shared_ptr<MessageModel> model_;
  std::shared_ptr<UIImageView> backImageView_;
};

class VQChatTextBubbleView : public VQChatBaseBubbleView {
 public:
  static constexpr std::size_t kNotFound = std::numeric_limits<std::int64_t>::max();
  static constexpr CGFloat kMaxTextWidth = 200;

  // A link, or (robot menus) an entry to send as text.
  struct Match {
    enum class Kind { Link, Replacement } kind = Kind::Link;
    std::size_t location = 0;  // UTF-16 units
    std::size_t length = 0;
    std::string url;          // a link's address
    std::string replacement;  // an entry's text
  };

  explicit VQChatTextBubbleView(Key key) : VQChatBaseBubbleView(key) {}
  ~VQChatTextBubbleView() override;

  void setModel(const std::shared_ptr<MessageModel>& model) override;
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  void bubbleViewPressed(UIGestureRecognizer& recognizer) override;

  const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }
  const std::vector<Match>& urlMatches() const { return urlMatches_; }

  // Strict at both ends: location < index < location + length.
  static bool isIndexInRange(std::size_t index, std::size_t location, std::size_t length);
  void highlightLinksWithIndex(std::size_t index);
  // The character under `point` (bubble coordinates), or kNotFound.
  std::size_t characterIndexAtPoint(CGPoint point) const;
  // The text sent when `point` (bubble coordinates) is tapped; what the
  // recogniser's action does with its location.
  void pressAt(CGPoint point);

  static CGFloat heightForBubbleWithObject(const MessageModel& model);
  static std::shared_ptr<UIFont> textLabelFont();
  static CGFloat lineSpacing() { return 0; }
  // The measured size of a bubble text: width 200, character wrapping.
  static CGSize measureText(const std::string& text);
  // Gets the model's text ready for a bubble's label, on the thread that
  // makes the row: shaped at the label's width and measured in its bounds
  // as the label does before it draws, so the main thread's frame shapes
  // nothing. A text with links is attributed and left to its label.
  static void prepareTextForModel(const MessageModel& model);

 protected:
  void setUp() override;
  // The label's text rebuilt from `text` with the links coloured.
  void showText(const std::string& text);
  // The bubble's size around a text measured `text`.
  static CGSize bubbleSizeForTextSize(CGSize text);

  std::shared_ptr<UILabel> textLabel_;
  std::vector<Match> urlMatches_;
  std::string shownText_;
};

// Offered for robot menu messages; no cell makes it.
class VQRobotChatTextBubbleView : public VQChatTextBubbleView {
 public:
  explicit VQRobotChatTextBubbleView(Key key) : VQChatTextBubbleView(key) {}
  void setModel(const std::shared_ptr<MessageModel>& model) override;
};

class VQChatImageBubbleView : public VQChatBaseBubbleView {
 public:
  static constexpr CGFloat kMaxImageSide = 120;

  explicit VQChatImageBubbleView(Key key) : VQChatBaseBubbleView(key) {}
  ~VQChatImageBubbleView() override;

  void setModel(const std::shared_ptr<MessageModel>& model) override;
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  void bubbleViewPressed(UIGestureRecognizer& recognizer) override;
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  static CGFloat heightForBubbleWithObject(const MessageModel& model);
  // The bubble's size for a picture of `size`.
  static CGSize bubbleSizeForImageSize(CGSize size);

 protected:
  void setUp() override;
  std::shared_ptr<UIImageView> imageView_;
};

class VQChatVideoBubbleView : public VQChatImageBubbleView {
 public:
  explicit VQChatVideoBubbleView(Key key) : VQChatImageBubbleView(key) {}
  void layoutSubviews() override;
  void playVideoAction();
  const std::shared_ptr<UIButton>& videoPlayButton() const { return videoPlayButton_; }
  // Touches on the play button are the button's, not the bubble's.
  bool shouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) override;

 protected:
  void setUp() override;
  std::shared_ptr<UIButton> videoPlayButton_;
};

class VQChatLocationBubbleView : public VQChatBaseBubbleView {
 public:
  static constexpr CGFloat kPreviewSide = 95;

  explicit VQChatLocationBubbleView(Key key) : VQChatBaseBubbleView(key) {}
  ~VQChatLocationBubbleView() override;

  void setModel(const std::shared_ptr<MessageModel>& model) override;
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  void bubbleViewPressed(UIGestureRecognizer& recognizer) override;
  const std::shared_ptr<UIImageView>& locationImageView() const { return locationImageView_; }
  const std::shared_ptr<UILabel>& addressLabel() const { return addressLabel_; }

  static CGFloat heightForBubbleWithObject(const MessageModel&) { return 111; }
  // The bubble's width for an address measured `addressWidth` wide.
  static CGFloat bubbleWidthForAddressWidth(CGFloat addressWidth);

 protected:
  void setUp() override;
  std::shared_ptr<UIImageView> locationImageView_;
  std::shared_ptr<UILabel> addressLabel_;

 private:
  CGFloat addressHeight() const;
};

class VQChatAudioBubbleView : public VQChatBaseBubbleView {
 public:
  static constexpr double kAnimationDuration = 1.0;

  explicit VQChatAudioBubbleView(Key key) : VQChatBaseBubbleView(key) {}
  ~VQChatAudioBubbleView() override;

  void setModel(const std::shared_ptr<MessageModel>& model) override;
  CGSize sizeThatFits(CGSize) const override { return {81, 41}; }
  void layoutSubviews() override;
  void bubbleViewPressed(UIGestureRecognizer& recognizer) override;
  void startAudioAnimation();
  void stopAudioAnimation();

  const std::shared_ptr<UIImageView>& animationImageView() const { return animationImageView_; }
  const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<UIView>& isReadView() const { return isReadView_; }

  static CGFloat heightForBubbleWithObject(const MessageModel&) { return 41; }

 protected:
  void setUp() override;
  std::shared_ptr<UIImageView> animationImageView_;
  std::shared_ptr<UILabel> timeLabel_;
  std::vector<std::shared_ptr<UIImage>> senderAnimationImages_;
  std::vector<std::shared_ptr<UIImage>> recevierAnimationImages_;
  std::shared_ptr<UIView> isReadView_;
};
