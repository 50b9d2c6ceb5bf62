// ChatViewController: the chat screen "在线客服", one conversation of the
// instant-messaging client with one chatter: time rows and message rows
// above the message tool bar, history by pages of 20 on pull-down, read
// acknowledgements, sending text, pictures, voice and locations, the
// events of the rows (links, voice, pictures, videos, locations, resend)
// and the long-press menu (copy, delete, delete all).
//
// Threads: loading pages, formatting rows and measuring their heights,
// making the models of rebuilt rows, read acknowledgements and marking
// messages read run as jobs on the screen's serial messageQueue; their
// results come back to the main loop in queue order, where the rows and the
// table change. Jobs hold the screen weakly; the formatting cursor
// (chatTagDate) and the heights measured lie with the jobs and are only
// touched there: a row reaches the main thread with its height (its model's
// rowHeight), so neither a page nor an offline batch of thousands measures
// text on the main thread; and the texts of its newest rows come shaped
// for their labels (kRowsPreparedAhead), so their first frame shapes none. Everything else runs on
// the main thread, where the client calls it.
//
// The long-press menu keeps the pressed message's id, not its row, and
// finds the row when an item is chosen: a reload or a page in between
// cannot make it act on another message.
//
// Ownership: shared; pushed by the customer-service hub and the repair
// detail through the screen table ("ChatViewController", TLChatScreen). It
// owns its rows, tool bar, picture pop-up and queue; the client, the
// device manager and the read manager hold it weakly. Thread: main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/TLSubViewController.h"
#include "base/screens/TLChatScreen.h"
#include "chat/cells/ChatRouter.h"
#include "chat/cells/LocationViewController.h"
#include "chat/cells/VQChatViewCell.h"
#include "chat/input/KRChatBarMoreView.h"
#include "chat/input/KRMessageToolBar.h"
#include "chat/voice/VQCDDeviceManager.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITableView.h"

class MessageModel;
class PullToRefreshHeaderView;
class UIBarButtonItem;
class UIButton;
class UIImage;

namespace platform {
class DispatchQueue;
}

// An optional source of the names and avatars of the chat's rows; both
// answers are optional (none: no answer). Asked on the screen's message
// queue while rows are formatted, so an answer must not touch views.
class ChatViewControllerDelegate {
 public:
  virtual ~ChatViewControllerDelegate() = default;
  // The nick name of a chat account.
  virtual std::optional<std::string> nickNameWithChatter(const std::string& /*chatter*/) {
    return std::nullopt;
  }
  // The address of a chat account's avatar.
  virtual std::optional<std::string> avatarWithChatter(const std::string& /*chatter*/) {
    return std::nullopt;
  }
};

class ChatViewController : public TLSubViewController,
                           public TLChatScreen,
                           public UITableViewDataSource,
                           public UITableViewDelegate,
                           public UIGestureRecognizerDelegate,
                           public IMChatDelegate,
                           public IMCallDelegate,
                           public KRMessageToolBarDelegate,
                           public KRChatBarMoreViewDelegate,
                           public LocationViewDelegate,
                           public VQCDDeviceManagerDelegate,
                           public UIImagePickerControllerDelegate,
                           public chat::ChatEventRouter {
 public:
  // A time row's text or a message row's model.
  using Row = std::variant<std::string, std::shared_ptr<MessageModel>>;

  static constexpr const char* kTitle = "在线客服";
  static constexpr const char* kTimeCellIdentifier = "MessageCellTime";
  static constexpr int kPageSize = 20;
  // The newest message rows of each set the queue makes whose texts it also
  // shapes for the main thread: a page or a batch shows its newest rows
  // first, and a screen holds about ten. Not every row: the texts shaped
  // ahead are a small table shared by the whole app.
  static constexpr std::size_t kRowsPreparedAhead = 20;
  static constexpr double kTimeRowGap = 60;
  static constexpr CGFloat kTimeRowHeight = 40;
  // The list ends this far below the tool bar's top, as the phone's layout has it.
  static constexpr CGFloat kTableUnderBar = 10;
  static constexpr double kRecordButtonPause = 1.0;
  // The picture pop-up's buttons.
  static constexpr const char* kAlbumId = "chat.album";
  static constexpr const char* kCameraId = "chat.camera";
  static constexpr const char* kLocationId = "chat.location";
  // Notifications the screen hears.
  static constexpr const char* kRemoveAllMessagesNotification = "RemoveAllMessages";
  static constexpr const char* kExitGroupNotification = "ExitGroup";
  static constexpr const char* kInsertCallMessageNotification = "insertCallMessage";
  // The named object of that notification: the call's record, a client message.
  static constexpr const char* kInsertCallMessageKey = "message";
  static constexpr const char* kDidEnterBackgroundNotification = "applicationDidEnterBackground";
  static constexpr const char* kCallOutNotification = "callOutWithChatter";
  static constexpr const char* kCallCloseNotification = "callControllerClose";
  static constexpr const char* kJoinedRoomsKeyPrefix = "OnceJoinedChatrooms_";
  // The platform bar's buttons (a bar the navigation controllers keep hidden).
  static constexpr const char* kBackImage = "back.png";
  static constexpr const char* kDeleteImage = "delete";
  static constexpr const char* kGroupDetailImage = "group_detail";

  ChatViewController();
  ~ChatViewController() override;

  // TLChatScreen
  void initWithChatter(const std::string& chatter, bool isGroup) override;
  void initWithChatter(const std::string& chatter, int conversationType);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void back();
  // The platform navigation item's buttons: back on the left; delete all,
  // or a group's detail, on the right. The navigation controllers keep that
  // bar hidden, so the user never meets them.
  void setupBarButtonItem();
  const std::shared_ptr<UIBarButtonItem>& leftBarButtonItem() const { return leftBarButtonItem_; }
  const std::shared_ptr<UIBarButtonItem>& rightBarButtonItem() const { return rightBarButtonItem_; }
  // A group's detail button: ends editing of the view.
  void showRoomContact();

  // --- state
  const std::string& chatter() const { return chatter_; }
  int conversationType() const { return conversationType_; }
  bool isChatGroup() const { return conversationType() != im::kChatTypeChat; }
  int messageType() const { return conversationType() < 3 ? conversationType() : 0; }
  const std::shared_ptr<im::IMConversation>& conversation() const { return conversation_; }
  const std::deque<IMMessagePtr>& messages() const { return messages_; }
  const std::deque<Row>& dataSource() const { return dataSource_; }
  bool isInvisible() const { return isInvisible_; }
  void setIsInvisible(bool invisible);
  bool isScrollToBottom() const { return isScrollToBottom_; }
  bool isPlayingAudio() const { return isPlayingAudio_; }
  // Kept, read by nothing.
  bool isRobot() const { return isRobot_; }
  void setIsRobot(bool isRobot) { isRobot_ = isRobot; }
  // Removed from its chat room (rooms only).
  bool isKicked() const { return isKicked_; }
  std::shared_ptr<ChatViewControllerDelegate> delelgate() const { return delelgate_.lock(); }
  void setDelelgate(const std::weak_ptr<ChatViewControllerDelegate>& delegate) {
    delelgate_ = delegate;
  }
  const std::shared_ptr<UITableView>& tableView() const { return tableView_; }
  const std::shared_ptr<KRMessageToolBar>& chatToolBar() const { return chatToolBar_; }
  const std::shared_ptr<PullToRefreshHeaderView>& slimeView() const { return slimeView_; }
  const std::shared_ptr<UIView>& moreVi() const { return moreVi_; }
  const std::shared_ptr<UIImagePickerController>& imagePicker() const { return imagePicker_; }
  platform::DispatchQueue& messageQueue() { return *messageQueue_; }
  // The message id the open long-press menu acts on (empty when none).
  const std::string& pressedMessageId() const { return pressedMessageId_; }
  // How many whole reloads of the table this screen made.
  int tableReloadsForTesting() const { return tableReloads_; }
  // How many rows the main thread measured itself (rows made there).
  int rowsMeasuredHereForTesting() const { return rowsMeasuredHere_; }

  // --- list and history
  void scrollViewToBottom(bool animated);
  void reloadData();
  void reloadTableViewDataWithMessage(const IMMessagePtr& message);
  void loadMoreMessagesFrom(std::int64_t timestampMs, int count, bool append,
                            bool clearCursor = false);
  void addMessage(const IMMessagePtr& message);
  // The pull-down: an older page before the oldest loaded message.
  void pullDownToRefresh();

  // --- read state
  bool shouldAckMessage(const IMMessagePtr& message, bool read) const;
  bool shouldMarkMessageAsRead() const;
  // Taken by value: a page hands over its thousands without a copy.
  void sendHasReadResponseForMessages(std::vector<IMMessagePtr> messages);
  void markMessagesAsRead(const std::vector<IMMessagePtr>& messages);
  void downloadMessageAttachments(const IMMessagePtr& message);

  // --- sending
  void sendTextMessage(const std::string& text);
  void sendImageMessage(const std::shared_ptr<UIImage>& image);
  void sendAudioMessage(const im::IMChatVoice& voice);
  void sendVideoMessage(const im::IMChatVideo& video);
  // A picked movie: converted to its own MP4 file and sent; the picked file
  // goes only when it is not the converted one. Nothing is sent (and the
  // video failure hint shows) when no MP4 file came of it.
  void sendPickedMovie(const std::filesystem::path& movie);
  // The MP4 file of a movie, always at an address other than the movie's;
  // none when the movie cannot be read.
  static std::optional<std::filesystem::path> convert2Mp4(const std::filesystem::path& movie);
  // The voice file name: whole seconds, then a number below 100000.
  static std::string recordFileName(std::int64_t seconds, int random);

  // --- actions
  void keyBoardHidden();
  void moreViewPhotoClick();
  void moreviewCameraClick();
  void moreViewLocationClick();
  void handleLongPress(UIGestureRecognizer& recognizer);
  // Opens the menu for the message row at `row`; false when it holds none.
  bool showMenuForRow(std::size_t row);
  void copyMenuAction();
  void deleteMenuAction();
  void removeAllMessages();
  void chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model);
  void chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model);
  void chatVideoCellPressed(const std::shared_ptr<MessageModel>& model);
  void chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model);
  void playVideoWithVideoPath(const std::filesystem::path& path);
  void stopAudioPlayingWithChangeCategory(bool changeCategory);
  // An interrupted recording: cancels it, marks everything read and stops
  // playback.
  void didInterruptionRecordAudio();
  // Chat rooms only (no opener makes one here).
  void joinChatroom(const std::string& roomId);
  void saveChatroom(const std::string& roomId, const std::string& subject);
  // The row holding that message id, if any.
  std::optional<std::size_t> rowOfMessageId(const std::string& messageId) const;

  // --- UITableViewDataSource / UITableViewDelegate
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& table,
                                                 const NSIndexPath& indexPath) override;

  // --- UIGestureRecognizerDelegate (the keyboard-hiding tap)
  bool shouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) override;
  bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                          UIGestureRecognizer&) override;

  // --- IMChatDelegate, IMCallDelegate
  void didSendMessage(const IMMessagePtr& message, const IMError& error) override;
  void didReceiveHasReadResponse(const im::IMReadReceipt& receipt) override;
  void didMessageAttachmentsStatusChanged(const IMMessagePtr& message,
                                          const IMError& error) override;
  void didReceiveMessage(const IMMessagePtr& message) override;
  void didReceiveCmdMessage(const IMMessagePtr& message) override;
  void didFailToSendMessage(const std::string& messageId, const std::string& chatter,
                            const NSError& error) override;
  void didReceiveOfflineMessages(const std::vector<IMMessagePtr>& messages) override;
  void didLeaveGroup(const im::IMGroup& group, int reason, const IMError& error) override;
  void groupDidUpdateInfo(const im::IMGroup& group, const IMError& error) override;
  void chatroomMemberDidJoin(const im::IMChatroom& room, const std::string& username) override;
  void chatroomMemberDidLeave(const im::IMChatroom& room, const std::string& username) override;
  void wasRemovedFromChatroom(const im::IMChatroom& room, int reason) override;
  void didLoginFromOtherDevice() override;
  void wasRemovedFromServer() override;
  void callSessionStatusChanged(const std::string& callId, int reason,
                                const IMError& error) override;

  // --- KRMessageToolBarDelegate
  void didChangeFrameToHeight(double height) override;
  void showMoreSelectedService(bool hidden) override;
  void inputTextViewWillBeginEditing(WNMessageTextView& textView) override;
  std::optional<bool> didSendText(const std::string& text) override;
  void didStartRecordingVoiceAction(UIView& recordView) override;
  void didCancelRecordingVoiceAction(UIView& recordView) override;
  void didFinishRecoingVoiceAction(UIView& recordView) override;

  // --- KRChatBarMoreViewDelegate
  void moreViewTakePicAction(KRChatBarMoreView&) override;
  void moreViewPhotoAction(KRChatBarMoreView&) override;
  void moreViewLocationAction(KRChatBarMoreView&) override;
  void moreViewAudioCallAction(KRChatBarMoreView&) override;
  void moreViewVideoCallAction(KRChatBarMoreView&) override;

  // --- LocationViewDelegate, VQCDDeviceManagerDelegate
  void sendLocationLatitude(double latitude, double longitude, const std::string& address) override;
  void proximitySensorChanged(bool closeToUser) override;

  // --- UIImagePickerControllerDelegate
  void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                     const UIImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(UIImagePickerController& picker) override;

  // --- chat::ChatEventRouter
  void routerEventWithName(const std::string& name, const chat::RouterUserInfo& userInfo) override;

 private:
  struct Cursor;
  struct Page;

  // shouldAckMessage with the logged-in name `me` already known, once the
  // caller has asked shouldMarkMessageAsRead (once for many messages). It
  // reads only the message, so the queue asks it too.
  static bool shouldAckMessageFrom(const IMMessagePtr& message, bool read, const std::string& me);
  void setupViews();
  void buildMoreView();
  void observeNotifications();
  CGFloat tableHeightForBarHeight(CGFloat barHeight);
  void clearCursor();
  void applyPage(Page page, bool append);
  void reloadTable();
  void ackAndMarkDue();
  // Movies are offered only with `movies` (the more panel's camera).
  void presentPicker(UIImagePickerControllerSourceType source, bool movies);
  void closePicker();
  void acknowledgeWhenDue(const IMMessagePtr& message);
  void showPictureAtPath(const std::string& path);
  void fetchThumbnail(const std::shared_ptr<MessageModel>& model);
  void resend(const std::shared_ptr<VQChatViewCell>& cell);
  void removeEmptyConversation();
  // A chat room's hint, above the tool bar.
  void showRoomHint(const std::string& text);
  // The account's events: a movie capture of the picker would stop.
  void stopMovieCapture();
  std::shared_ptr<UIViewController> presenter();

  std::string chatter_;
  int conversationType_ = im::kChatTypeChat;
  std::shared_ptr<im::IMConversation> conversation_;
  // Deques: an older page goes in front without moving what is there.
  std::deque<IMMessagePtr> messages_;
  std::deque<Row> dataSource_;
  // Messages added whose row is still being formatted on the queue.
  std::set<std::string> pendingRows_;
  std::shared_ptr<Cursor> cursor_;
  std::unique_ptr<platform::DispatchQueue> messageQueue_;
  bool isScrollToBottom_ = true;
  bool isInvisible_ = false;
  bool isPlayingAudio_ = false;
  // The press-to-talk in progress could not start: its release or cancel
  // has nothing to stop and must say nothing more.
  bool recordStartFailed_ = false;
  bool isKicked_ = false;
  bool isRobot_ = false;
  std::weak_ptr<ChatViewControllerDelegate> delelgate_;
  std::shared_ptr<UIBarButtonItem> leftBarButtonItem_;
  std::shared_ptr<UIBarButtonItem> rightBarButtonItem_;
  std::string pressedMessageId_;
  int tableReloads_ = 0;
  int rowsMeasuredHere_ = 0;

  std::shared_ptr<UITableView> tableView_;
  std::shared_ptr<PullToRefreshHeaderView> slimeView_;
  std::shared_ptr<KRMessageToolBar> chatToolBar_;
  std::shared_ptr<KRChatBarMoreView> moreView_;
  std::shared_ptr<UIView> moreVi_;
  CGFloat popUpBarTop_ = 0;
  std::shared_ptr<UIImagePickerController> imagePicker_;
};
