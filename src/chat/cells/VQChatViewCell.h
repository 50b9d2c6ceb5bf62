// The rows of a chat: VQChatTimeCell (a centred grey date) and
// VQChatViewCell (head image, the sender's name in groups, the bubble of
// the message kind and, in own rows only, the sending state: spinner,
// resend button "chat.resend", read mark). A cell is reused only for the
// same identifier (side and kind), and setMessageModel and layout set every
// view they touch, so a reused cell shows its new model alone.
//
// Row heights: VQChatViewCell::heightForModel measures, on any thread (it
// asks only the bubble classes' height functions); ChatRowHeightCache keeps
// the answers of one chat screen by message id (a message's content, size,
// side and kind never change), so rows made again measure nothing twice.
//
// Ownership: cells are views held by their table. Thread: main, but for
// the heights: a ChatRowHeightCache belongs to the one thread that asks it
// (the chat screen's queue).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/UITableViewCell.h"

class MessageModel;
class UIActivityIndicatorView;
class UIButton;
class UIControl;
class UIGestureRecognizer;
class UIImageView;
class UILabel;
class VQChatBaseBubbleView;
namespace im {
class IMMessage;
}

class VQChatViewBaseCell : public UITableViewCell {
 public:
  static constexpr CGFloat kHeadSize = 40;
  static constexpr CGFloat kHeadMargin = 5;
  static constexpr CGFloat kTopMargin = 8;
  static constexpr CGFloat kNameWidth = 180;

  // The model only chooses the views; setMessageModel shows it.
  VQChatViewBaseCell(Key key, std::shared_ptr<MessageModel> model, std::string reuseIdentifier);
  ~VQChatViewBaseCell() override;

  const std::shared_ptr<MessageModel>& messageModel() const { return messageModel_; }
  virtual void setMessageModel(const std::shared_ptr<MessageModel>& model);
  const std::shared_ptr<UIImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<VQChatBaseBubbleView>& bubbleView() const { return bubbleView_; }
  void layoutSubviews() override;
  void headImagePressed();

  // "MessageCell" + "Sender"/"Receiver" + the kind's suffix (none for an
  // unknown kind).
  static std::string cellIdentifierForMessageModel(const MessageModel& model);

 protected:
  void setUp() override;
  virtual void setupSubviewsForMessageModel(const MessageModel& model);
  bool isSender() const { return isSender_; }

  std::shared_ptr<MessageModel> initialModel_;
  bool isSender_ = false;
  std::shared_ptr<UIImageView> headImageView_;
  std::shared_ptr<UILabel> nameLabel_;
  std::shared_ptr<VQChatBaseBubbleView> bubbleView_;
  std::shared_ptr<MessageModel> messageModel_;
};

class VQChatViewCell : public VQChatViewBaseCell {
 public:
  VQChatViewCell(Key key, std::shared_ptr<MessageModel> model, std::string reuseIdentifier)
      : VQChatViewBaseCell(key, std::move(model), std::move(reuseIdentifier)) {}
  ~VQChatViewCell() override;

  bool canBecomeFirstResponder() const override { return true; }
  void setMessageModel(const std::shared_ptr<MessageModel>& model) override;
  void layoutSubviews() override;
  void retryButtonPressed();

  // None in received rows.
  const std::shared_ptr<UIActivityIndicatorView>& activtiy() const { return activtiy_; }
  const std::shared_ptr<UIView>& activityView() const { return activityView_; }
  const std::shared_ptr<UIButton>& retryButton() const { return retryButton_; }
  const std::shared_ptr<UILabel>& hasRead() const { return hasRead_; }

  // A new bubble of the model's kind; none for an unknown kind.
  static std::shared_ptr<VQChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model);
  // The bubble class's height; 40 for a kind without a bubble.
  static CGFloat bubbleViewHeightForMessageModel(const MessageModel& model);
  // max(h, whole bubble height + 25) + 8, h 70 for another member's message
  // in a group or room, else 50.
  static CGFloat heightForModel(const MessageModel& model);
  // Gets the texts the model's bubble lays out ready for the main thread's
  // frame (VQChatTextBubbleView::prepareTextForModel); any thread.
  static void prepareTextsForModel(const MessageModel& model);

 protected:
  void setupSubviewsForMessageModel(const MessageModel& model) override;

  std::shared_ptr<UIActivityIndicatorView> activtiy_;
  std::shared_ptr<UIView> activityView_;
  std::shared_ptr<UIButton> retryButton_;
  std::shared_ptr<UILabel> hasRead_;
};

class VQChatTimeCell : public UITableViewCell {
 public:
  explicit VQChatTimeCell(Key key, UITableViewCellStyle style = UITableViewCellStyle::Default,
                          std::string reuseIdentifier = {})
      : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

 protected:
  void setUp() override;
};

// One chat screen's row heights by message id. Rows without an id are
// measured every time. Bounded: past kMaxEntries it starts afresh.
// A message object met before is found by its address first: a page read
// back holds thousands of rows met before, and reading an id copies it
// under the message's lock. The address counts only while the object it
// was taken from lives (a freed one's address may be another message's).
class ChatRowHeightCache {
 public:
  static constexpr std::size_t kMaxEntries = 50'000;

  CGFloat heightForModel(const MessageModel& model);
  std::size_t size() const { return heights_.size(); }
  void clear() {
    heights_.clear();
    byMessage_.clear();
  }

 private:
  struct Known {
    std::weak_ptr<const im::IMMessage> message;
    CGFloat height = 0;
  };
  std::unordered_map<std::string, CGFloat> heights_;
  std::unordered_map<const im::IMMessage*, Known> byMessage_;
};
