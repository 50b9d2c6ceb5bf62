#include "chat/screen/ChatViewController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "chat/ChatSendHelper.h"
#include "chat/ChatTexts.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/UserProfileManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/PullToRefreshHeaderView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/NSDateCategory.h"
#include "ui/TLPhotoAttach.h"
#include "ui/UIViewControllerHUD.h"

namespace fs = std::filesystem;

// What the jobs that make rows keep between them: the formatting cursor,
// the moment of the last time row (none: cleared, read as the epoch), and
// the heights of the rows made so far. Only jobs on the message queue
// touch it.
struct ChatViewController::Cursor {
  std::optional<double> tagDate;
  ChatRowHeightCache heights;
};

// What a history job hands to the main thread, in the list's own
// containers: a long page (an offline batch read back) is laid out and
// measured on the queue, and the main thread takes it over instead of
// allocating its rows. The queue also sorts out the messages the main
// thread still acts on: those with an attachment to fetch, and those to
// acknowledge once the screen shows them.
struct ChatViewController::Page {
  std::deque<IMMessagePtr> loaded;
  std::deque<Row> rows;
  std::vector<IMMessagePtr> withAttachments;
  std::vector<IMMessagePtr> toAcknowledge;
};

namespace {

// The row model of `message`, named by the delegate when it answers, with
// its row's height (`heights` is the queue's).
std::shared_ptr<MessageModel> modelFor(const IMMessagePtr& message,
                                       const std::weak_ptr<ChatViewControllerDelegate>& source,
                                       ChatRowHeightCache& heights) {
  auto model = MessageModelManager::modelWithMessage(message);
  model->rowHeight = heights.heightForModel(*model);
  const auto delegate = source.lock();
  const auto nickName = delegate ? delegate->nickNameWithChatter(model->username) : std::nullopt;
  model->nickName = nickName && !nickName->empty() ? *nickName : model->username;
  if (delegate) {
    if (const auto avatar = delegate->avatarWithChatter(model->username)) {
      model->headImageURL = NSURL::URLWithString(*avatar);
    }
  }
  return model;
}

// The rows of `messages`, moving the cursor (the phone's formatMessages:),
// the newest ones' texts ready to draw.
template <class Messages, class Cursor>
std::vector<ChatViewController::Row> formatMessages(
    const Messages& messages, Cursor& cursor,
    const std::weak_ptr<ChatViewControllerDelegate>& delegate) {
  auto& tagDate = cursor.tagDate;
  std::vector<ChatViewController::Row> rows;
  rows.reserve(messages.size() + 1);
  for (const auto& message : messages) {
    const NSDate date =
        dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(message->timestamp()));
    const double seconds = date.timeIntervalSince1970();
    if (std::abs(seconds - tagDate.value_or(0)) > ChatViewController::kTimeRowGap) {
      rows.emplace_back(formattedTime(date));
      tagDate = seconds;
    }
    rows.emplace_back(modelFor(message, delegate, cursor.heights));
  }
  std::size_t left = ChatViewController::kRowsPreparedAhead;
  for (auto row = rows.rbegin(); row != rows.rend() && left > 0; ++row) {
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&*row);
    if (!model || !*model) continue;
    VQChatViewCell::prepareTextsForModel(**model);
    --left;
  }
  return rows;
}

const std::shared_ptr<MessageModel>* modelOf(const ChatViewController::Row& row) {
  return std::get_if<std::shared_ptr<MessageModel>>(&row);
}

bool isTimeRow(const ChatViewController::Row& row) {
  return std::holds_alternative<std::string>(row);
}

// Whether two rows show the same thing: the same time text, or the same
// message (the very object, else the same id).
bool sameRow(const ChatViewController::Row& a, const ChatViewController::Row& b) {
  if (const auto* text = std::get_if<std::string>(&a)) {
    const auto* other = std::get_if<std::string>(&b);
    return other && *text == *other;
  }
  const auto* left = modelOf(a);
  const auto* right = modelOf(b);
  if (!left || !right || !*left || !*right) return false;
  if ((*left)->message && (*left)->message == (*right)->message) return true;
  return (*left)->messageId() == (*right)->messageId();
}

int firstBodyKind(const IMMessagePtr& message) {
  return message && !message->bodies().empty() ? message->bodies().front()->kind() : 0;
}

std::optional<im::IMBodyData> firstBody(const IMMessagePtr& message) {
  if (!message || message->bodies().empty()) return std::nullopt;
  return message->bodies().front()->data();
}

// Whether the first body of `message` is a kind with a file to fetch: a
// picture, a video or a voice (a body keeps its kind).
bool mayHaveAttachment(const IMMessagePtr& message) {
  const int kind = firstBodyKind(message);
  return kind == im::IMBodyData::Image || kind == im::IMBodyData::Video ||
         kind == im::IMBodyData::Voice;
}

std::int64_t nowMilliseconds() {
  return static_cast<std::int64_t>(NSDate::now().timeIntervalSince1970() * 1000) + 1;
}

NSIndexPath rowPath(std::size_t row) {
  return NSIndexPath::indexPathForRow(static_cast<int>(row), 0);
}

std::string loggedInName() {
  const auto info = InstantMessagingClient::shared()->loginInfo();
  return info.value(InstantMessagingClient::kLoginInfoUsername, std::string());
}

}  // namespace

ChatViewController::ChatViewController() : cursor_(std::make_shared<Cursor>()) {}

ChatViewController::~ChatViewController() {
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setDelegate({});
  }
  if (chatToolBar_) chatToolBar_->setDelegate({});
  auto device = VQCDDeviceManager::sharedInstance();
  device->stopPlaying();
  device->setDelegate({});
  auto client = InstantMessagingClient::shared();
  client->removeDelegate(this);
  client->removeCallDelegate(this);
  if (conversationType_ == im::kChatTypeRoom && !isKicked_) {
    // A room left with its screen: its conversation goes once it is left.
    client->leaveChatroom(chatter_, [roomId = chatter_](const IMError& error) {
      if (!error) InstantMessagingClient::shared()->removeConversationByChatter(roomId, true, true);
    });
  }
  removeEmptyConversation();
  if (imagePicker_ && imagePicker_->presentingViewController()) {
    imagePicker_->dismissViewControllerAnimated(false);
  }
  // Jobs still queued hold the screen weakly; they end with the queue.
  messageQueue_.reset();
}

void ChatViewController::initWithChatter(const std::string& chatter, bool isGroup) {
  initWithChatter(chatter, isGroup ? im::kChatTypeGroup : im::kChatTypeChat);
}

void ChatViewController::initWithChatter(const std::string& chatter, int conversationType) {
  chatter_ = chatter;
  conversationType_ = conversationType;
  isPlayingAudio_ = false;
  messages_.clear();
  conversation_ =
      InstantMessagingClient::shared()->conversationForChatter(chatter, conversationType);
  if (conversation_) conversation_->markAllMessagesAsRead(true);
}

// --- life cycle -------------------------------------------------------------

void ChatViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  if (!conversation_) initWithChatter(chatter_, conversationType_);
  view()->setBackgroundColor(UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0, 1));
  setTitle(kTitle);

  VQCDDeviceManager::sharedInstance()->setDelegate(weakSelf<ChatViewController>());
  auto client = InstantMessagingClient::shared();
  client->removeDelegate(this);
  client->addDelegate(std::static_pointer_cast<ChatViewController>(shared_from_this()));
  client->removeCallDelegate(this);
  client->addCallDelegate(std::static_pointer_cast<ChatViewController>(shared_from_this()));
  observeNotifications();

  messageQueue_ = platform::DispatchQueue::serial("talvenor.chat.messages");
  isScrollToBottom_ = true;
  setupBarButtonItem();
  setupViews();
  view()->addGestureRecognizer(
      std::make_shared<UITapGestureRecognizer>(weakSelf(), [this](UIGestureRecognizer& tap) {
        if (tap.state() == UIGestureRecognizerState::Ended) keyBoardHidden();
      }));
  auto tap = view()->gestureRecognizers().back();
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(weakSelf<ChatViewController>());

  loadMoreMessagesFrom(nowMilliseconds(), kPageSize, false);
  if (conversationType_ == im::kChatTypeRoom) joinChatroom(chatter_);
}

void ChatViewController::joinChatroom(const std::string& roomId) {
  showHudInView(*this, view(), chat::text::localized(chat::text::kChatroomJoining));
  InstantMessagingClient::shared()->joinChatroom(
      roomId, [weak = weakSelf<ChatViewController>(), roomId](const IMError& error) {
        const bool joined = !error || error->code == im::kErrorAlreadyRoomMember;
        auto self = weak.lock();
        if (!self) {
          // Joined after the screen went: leave again and drop what came.
          if (joined) {
            InstantMessagingClient::shared()->leaveChatroom(roomId, [roomId](const IMError&) {
              InstantMessagingClient::shared()->removeConversationByChatter(roomId, true, true);
            });
          }
          return;
        }
        hideHud(*self);
        if (!joined) {
          return showHint(
              *self, chat::text::localizedFormat(chat::text::kChatroomJoinFailed, self->chatter_));
        }
        self->saveChatroom(roomId, "");
      });
}

void ChatViewController::setupBarButtonItem() {
  auto button = [this](const char* image, CGFloat width, void (ChatViewController::*action)()) {
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setFrame(CGRectMake(0, 0, width, 44));
    b->setImage(UIImage::imageNamed(image), UIControlState::Normal);
    b->addTarget(sharedSelf<ChatViewController>(), action, UIControlEvents::TouchUpInside);
    return std::make_shared<UIBarButtonItem>(b);
  };
  leftBarButtonItem_ = button(kBackImage, 44, &ChatViewController::back);
  rightBarButtonItem_ = isChatGroup()
                            ? button(kGroupDetailImage, 60, &ChatViewController::showRoomContact)
                            : button(kDeleteImage, 44, &ChatViewController::removeAllMessages);
}

void ChatViewController::showRoomContact() {
  if (isViewLoaded()) view()->endEditing(true);
}

void ChatViewController::saveChatroom(const std::string& roomId, const std::string& subject) {
  const auto info = InstantMessagingClient::shared()->loginInfo();
  const std::string key =
      kJoinedRoomsKeyPrefix + info.value(InstantMessagingClient::kLoginInfoUsername, std::string());
  auto& defaults = NSUserDefaults::standardUserDefaults();
  auto rooms = defaults.objectForKey(key);
  if (!rooms.is_object()) rooms = nlohmann::json::object();
  if (rooms.contains(roomId)) return;
  rooms[roomId] = subject;
  defaults.setObject(key, rooms);
  defaults.synchronize();
}

void ChatViewController::observeNotifications() {
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(weakSelf(), UIApplicationDidBecomeActiveNotification,
                     [this](const NSNotification&) { reloadData(); });
  center.addObserver(weakSelf(), kRemoveAllMessagesNotification, [this](const NSNotification& n) {
    // Groups only: a single chat's list is emptied through its own menu.
    auto chatter = n.userInfo().is_string() ? n.userInfo().get<std::string>() : std::string();
    if (!isChatGroup() || chatter != chatter_) return;
    if (!dataSource_.empty()) {
      conversation_->removeAllMessages();
      messages_.clear();
      dataSource_.clear();
      clearCursor();
      reloadTable();
    }
    showHint(*this, chat::text::localized(chat::text::kNoMessage));
  });
  center.addObserver(weakSelf(), kExitGroupNotification, [this](const NSNotification&) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  });
  center.addObserver(weakSelf(), kInsertCallMessageNotification, [this](const NSNotification& n) {
    auto record = n.object<im::IMMessage>(kInsertCallMessageKey);
    if (!record) return;
    // Stored first: the client gives a record made here its id and time,
    // which its row is made from.
    InstantMessagingClient::shared()->insertMessage(record);
    addMessage(record);
  });
  center.addObserver(weakSelf(), kDidEnterBackgroundNotification, [this](const NSNotification&) {
    if (chatToolBar_) chatToolBar_->cancelTouchRecord();
    conversation_->markAllMessagesAsRead(true);
  });
  auto call = [this](const NSNotification& n) { setIsInvisible(n.userInfo().is_object()); };
  center.addObserver(weakSelf(), kCallOutNotification, call);
  center.addObserver(weakSelf(), kCallCloseNotification, call);
}

void ChatViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (isScrollToBottom_) {
    scrollViewToBottom(false);
  } else {
    isScrollToBottom_ = true;
  }
  setIsInvisible(false);
}

void ChatViewController::viewWillDisappear(bool animated) {
  TLSubViewController::viewWillDisappear(animated);
  conversation_->markAllMessagesAsRead(true);
  VQCDDeviceManager::sharedInstance()->disableProximitySensor();
  setIsInvisible(true);
}

void ChatViewController::back() {
  removeEmptyConversation();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ChatViewController::removeEmptyConversation() {
  if (!conversation_ || conversation_->latestMessage()) return;
  InstantMessagingClient::shared()->removeConversationByChatter(chatter_, false, true);
}

// --- views ------------------------------------------------------------------

CGFloat ChatViewController::tableHeightForBarHeight(CGFloat barHeight) {
  // The bar stands on the screen's bottom; the list ends a little under its
  // top. Both go by the screen, not the view: a pushed screen's view reaches
  // below the screen where the hidden tab bar was.
  return UIScreen::mainScreen()->bounds().height() - kTopStripHeight - barHeight + kTableUnderBar;
}

void ChatViewController::setupViews() {
  auto root = view();
  const CGFloat width = root->bounds().width();
  const CGFloat height = UIScreen::mainScreen()->bounds().height();
  const CGFloat barHeight = KRMessageToolBar::defaultHeight();

  tableView_ = UIView::make<UITableView>(
      CGRectMake(0, kTopStripHeight, width, tableHeightForBarHeight(barHeight)),
      UITableViewStyle::Plain);
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  tableView_->setBackgroundColor(root->backgroundColor());
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setTableFooterView(UIView::make<UIView>());
  tableView_->setDataSource(weakSelf<ChatViewController>());
  tableView_->setDelegate(weakSelf<ChatViewController>());
  auto press = std::make_shared<UILongPressGestureRecognizer>(
      weakSelf(), [this](UIGestureRecognizer& r) { handleLongPress(r); });
  press->setMinimumPressDuration(0.5);
  tableView_->addGestureRecognizer(press);
  root->addSubview(tableView_);

  slimeView_ = UIView::make<PullToRefreshHeaderView>();
  slimeView_->setScrollView(tableView_);
  slimeView_->setRefreshingBlock(platform::weakBind(this, &ChatViewController::pullDownToRefresh));

  chatToolBar_ = KRMessageToolBar::make(CGRectMake(0, height - barHeight, width, barHeight));
  chatToolBar_->setAutoresizingMask(UIViewAutoresizing::FlexibleRightMargin);
  chatToolBar_->setDelegate(weakSelf<ChatViewController>());
  moreView_ = KRChatBarMoreView::make(CGRectMake(0, barHeight, width, 80), isChatGroup() ? 1 : 0);
  moreView_->setBackgroundColor(UIColor::colorWithRed(240 / 255.0, 242 / 255.0, 247 / 255.0, 1));
  moreView_->setAutoresizingMask(UIViewAutoresizing::FlexibleTopMargin);
  moreView_->setDelegate(weakSelf<ChatViewController>());
  chatToolBar_->setMoreView(moreView_);
  root->addSubview(chatToolBar_);
  // The picture pop-up is made when first shown, so the chat opens without
  // decoding its pictures; it stands where the bar stands now.
  popUpBarTop_ = chatToolBar_->frame().minY();
}

void ChatViewController::buildMoreView() {
  const CGFloat width = UIScreen::mainScreen()->bounds().width();
  const CGFloat barTop = popUpBarTop_;
  // The camera is offered only where there is one, as on every screen that
  // attaches photos; the pop-up keeps its bottom above the bar.
  const bool camera = TLPhotoAttach::cameraOffered();
  const CGFloat height = camera ? 182 : 120;
  moreVi_ = UIView::make<UIView>(CGRectMake(width - 70, barTop - 10 - height, 60, height));
  moreVi_->setBackgroundColor(UIColor::clearColor());
  moreVi_->layer()->setCornerRadius(2);
  moreVi_->setClipsToBounds(true);
  moreVi_->setHidden(true);
  struct Item {
    const char* image;
    const char* id;
    void (ChatViewController::*action)();
  };
  const Item items[] = {{"more_photo", kAlbumId, &ChatViewController::moreViewPhotoClick},
                        {"more_camera", kCameraId, &ChatViewController::moreviewCameraClick},
                        {"more_location", kLocationId, &ChatViewController::moreViewLocationClick}};
  CGFloat y = 0;
  for (const auto& item : items) {
    if (!camera && item.id == std::string_view(kCameraId)) continue;
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(1, y, 60, 60));
    button->setImage(UIImage::imageNamed(item.image), UIControlState::Normal);
    button->setImage(UIImage::imageNamed(std::string(item.image) + "Selected"),
                     UIControlState::Highlighted);
    button->setAccessibilityIdentifier(item.id);
    button->addTarget(sharedSelf<ChatViewController>(), item.action,
                      UIControlEvents::TouchUpInside);
    moreVi_->addSubview(button);
    y += 62;
  }
  view()->addSubview(moreVi_);
}

// --- list -------------------------------------------------------------------

int ChatViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> ChatViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
  const auto index = static_cast<std::size_t>(indexPath.row());
  if (index >= dataSource_.size()) return UIView::make<UITableViewCell>();
  const Row& row = dataSource_[index];
  if (const auto* text = std::get_if<std::string>(&row)) {
    auto cell = table.dequeueReusableCellWithIdentifier(kTimeCellIdentifier);
    if (!cell) {
      cell = UIView::make<VQChatTimeCell>(UITableViewCellStyle::Default, kTimeCellIdentifier);
      cell->setBackgroundColor(UIColor::clearColor());
      cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    }
    cell->textLabel()->setText(*text);
    return cell;
  }
  const auto& model = *modelOf(row);
  const std::string identifier = VQChatViewCell::cellIdentifierForMessageModel(*model);
  auto cell = std::dynamic_pointer_cast<VQChatViewCell>(
      table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = UIView::make<VQChatViewCell>(model, identifier);
    cell->setBackgroundColor(UIColor::clearColor());
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  }
  if (auto profile =
          UserProfileManager::sharedInstance()->getUserProfileByUsername(model->username);
      profile && !profile->imageUrl.empty()) {
    model->headImageURL = NSURL::URLWithString(profile->imageUrl);
  }
  cell->setMessageModel(model);
  return cell;
}

std::optional<CGFloat> ChatViewController::heightForRowAtIndexPath(UITableView&,
                                                                   const NSIndexPath& indexPath) {
  const auto index = static_cast<std::size_t>(indexPath.row());
  if (index >= dataSource_.size()) return 0;
  const auto* model = modelOf(dataSource_[index]);
  if (!model) return kTimeRowHeight;
  // Rows come measured from the queue; one made here is measured once.
  MessageModel& m = **model;
  if (!m.rowHeight) {
    m.rowHeight = VQChatViewCell::heightForModel(m);
    ++rowsMeasuredHere_;
  }
  return *m.rowHeight;
}

void ChatViewController::scrollViewToBottom(bool animated) {
  if (!tableView_) return;
  const CGFloat content = tableView_->contentSize().height;
  const CGFloat frame = tableView_->frame().height();
  if (content > frame) {
    tableView_->setContentOffset({0, content - frame}, animated);
  } else if (tableView_->contentOffset().y > 0) {
    // A list grown back as the keyboard goes would else keep its rows
    // scrolled off above an empty band.
    tableView_->setContentOffset({0, 0}, animated);
  }
}

void ChatViewController::reloadTable() {
  ++tableReloads_;
  if (tableView_) tableView_->reloadData();
}

std::optional<std::size_t> ChatViewController::rowOfMessageId(const std::string& messageId) const {
  if (messageId.empty()) return std::nullopt;
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    if (const auto* model = modelOf(dataSource_[i]); model && (*model)->messageId() == messageId) {
      return i;
    }
  }
  return std::nullopt;
}

// --- history and rows -------------------------------------------------------

void ChatViewController::loadMoreMessagesFrom(std::int64_t timestampMs, int count, bool append,
                                              bool clearCursor) {
  if (!messageQueue_ || !conversation_) return;
  // After an older page the cursor goes to the newest loaded message.
  std::optional<double> newest;
  if (append && !messages_.empty()) {
    newest = dateWithTimeIntervalInMilliSecondSince1970(
                 static_cast<double>(messages_.back()->timestamp()))
                 .timeIntervalSince1970();
  }
  messageQueue_->async(
      [conversation = conversation_, cursor = cursor_, timestampMs, count, append, clearCursor,
       newest, delegate = delelgate_, me = loggedInName()]() {
        if (clearCursor) cursor->tagDate.reset();
        Page page;
        auto loaded = conversation->loadMessagesBefore(timestampMs, count);
        if (loaded.empty()) return page;
        if (!append) cursor->tagDate.reset();
        auto rows = formatMessages(loaded, *cursor, delegate);
        if (append && newest) cursor->tagDate = newest;
        // A batch's page holds thousands of messages: the main thread gets
        // the ones it acts on, not every message to look through.
        for (const auto& message : loaded) {
          if (mayHaveAttachment(message)) page.withAttachments.push_back(message);
          if (shouldAckMessageFrom(message, false, me)) page.toAcknowledge.push_back(message);
        }
        page.loaded.assign(std::make_move_iterator(loaded.begin()),
                           std::make_move_iterator(loaded.end()));
        page.rows.assign(std::make_move_iterator(rows.begin()),
                         std::make_move_iterator(rows.end()));
        return page;
      },
      platform::weakBind(this, [append](ChatViewController& self, Page page) {
        self.applyPage(std::move(page), append);
      }));
}

void ChatViewController::applyPage(Page page, bool append) {
  if (page.loaded.empty()) return;
  if (!append) {
    // A message received while this page was read may be in it already, or
    // still on its way to a row of its own: kept once either way.
    std::vector<IMMessagePtr> onTheirWay;
    for (const auto& message : messages_) {
      if (!pendingRows_.count(message->messageId())) continue;
      const bool inPage = std::any_of(page.loaded.begin(), page.loaded.end(), [&](const auto& m) {
        return m->messageId() == message->messageId();
      });
      if (!inPage) onTheirWay.push_back(message);
    }
    messages_ = std::move(page.loaded);
    messages_.insert(messages_.end(), onTheirWay.begin(), onTheirWay.end());
    // A page read back after a batch mostly repeats the rows shown and adds
    // the batch's below them: then only the added rows go into the table,
    // and the pass costs what the batch adds, not the whole list again.
    const std::size_t shown = dataSource_.size();
    const bool extends =
        tableView_ && shown > 0 && page.rows.size() > shown &&
        std::equal(dataSource_.begin(), dataSource_.end(), page.rows.begin(), sameRow);
    // The rows kept take the page's fresh models; only those with a cell
    // need it told.
    const auto onScreen =
        extends ? tableView_->indexPathsForVisibleRows() : std::vector<NSIndexPath>{};
    dataSource_ = std::move(page.rows);
    if (extends) {
      std::vector<NSIndexPath> added;
      added.reserve(dataSource_.size() - shown);
      for (std::size_t i = shown; i < dataSource_.size(); ++i) added.push_back(rowPath(i));
      tableView_->insertRowsAtIndexPaths(added, UITableViewRowAnimation::None);
      if (!onScreen.empty())
        tableView_->reloadRowsAtIndexPaths(onScreen, UITableViewRowAnimation::None);
    } else {
      reloadTable();
    }
    if (tableView_ && !dataSource_.empty()) {
      tableView_->scrollToRowAtIndexPath(rowPath(dataSource_.size() - 1),
                                         UITableViewScrollPosition::Top, false);
    }
  } else {
    messages_.insert(messages_.begin(), page.loaded.begin(), page.loaded.end());
    // An older page goes in above the rows there, which keep their cells
    // and heights: the cost of a page does not grow with the list.
    if (!dataSource_.empty() && isTimeRow(dataSource_.front())) {
      const auto& seam = std::get<std::string>(dataSource_.front());
      const bool repeated = std::any_of(page.rows.begin(), page.rows.end(), [&](const Row& row) {
        const auto* text = std::get_if<std::string>(&row);
        return text && *text == seam;
      });
      if (repeated) {
        dataSource_.pop_front();
        if (tableView_)
          tableView_->deleteRowsAtIndexPaths({rowPath(0)}, UITableViewRowAnimation::None);
      }
    }
    const std::size_t added = page.rows.size();
    dataSource_.insert(dataSource_.begin(), std::make_move_iterator(page.rows.begin()),
                       std::make_move_iterator(page.rows.end()));
    if (tableView_) {
      std::vector<NSIndexPath> paths;
      paths.reserve(added);
      for (std::size_t i = 0; i < added; ++i) paths.push_back(rowPath(i));
      tableView_->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::None);
      tableView_->scrollToRowAtIndexPath(rowPath(added - 1), UITableViewScrollPosition::Top, false);
    }
  }
  for (const auto& message : page.withAttachments) downloadMessageAttachments(message);
  if (shouldMarkMessageAsRead()) sendHasReadResponseForMessages(std::move(page.toAcknowledge));
}

void ChatViewController::clearCursor() {
  if (messageQueue_) messageQueue_->async([cursor = cursor_] { cursor->tagDate.reset(); }, [] {});
}

void ChatViewController::pullDownToRefresh() {
  if (!messages_.empty()) {
    loadMoreMessagesFrom(messages_.front()->timestamp(), kPageSize, true, true);
  } else {
    clearCursor();
  }
  if (slimeView_) slimeView_->endRefreshing();
}

void ChatViewController::addMessage(const IMMessagePtr& message) {
  if (!message || !messageQueue_) return;
  // The history page read on the queue and the client's report of a new
  // message race: the page may already hold the message (it is stored
  // before it is reported) when the report comes, or the report may come
  // while the page is still being read. Either way it gets one row.
  const std::string id = message->messageId();
  const auto known = [&id](const IMMessagePtr& m) { return m->messageId() == id; };
  if (std::any_of(messages_.begin(), messages_.end(), known)) return;
  messages_.push_back(message);
  pendingRows_.insert(id);
  messageQueue_->async(
      [cursor = cursor_, message, delegate = delelgate_]() {
        return formatMessages(std::vector<IMMessagePtr>{message}, *cursor, delegate);
      },
      [weak = weakSelf<ChatViewController>(), id](std::vector<Row> rows) {
        auto self = weak.lock();
        if (!self) return;
        self->pendingRows_.erase(id);
        if (self->rowOfMessageId(id)) return;
        for (auto& row : rows) self->dataSource_.push_back(std::move(row));
        self->reloadTable();
        if (self->tableView_ && !self->dataSource_.empty()) {
          self->tableView_->scrollToRowAtIndexPath(rowPath(self->dataSource_.size() - 1),
                                                   UITableViewScrollPosition::Bottom, true);
        }
      });
}

void ChatViewController::reloadData() {
  if (!messageQueue_) return;
  messageQueue_->async(
      [cursor = cursor_, messages = messages_, delegate = delelgate_]() {
        cursor->tagDate.reset();
        return formatMessages(messages, *cursor, delegate);
      },
      [weak = weakSelf<ChatViewController>()](std::vector<Row> rows) {
        auto self = weak.lock();
        if (!self) return;
        self->dataSource_.assign(std::make_move_iterator(rows.begin()),
                                 std::make_move_iterator(rows.end()));
        self->reloadTable();
        if (!self->isInvisible_) self->ackAndMarkDue();
      });
}

void ChatViewController::reloadTableViewDataWithMessage(const IMMessagePtr& message) {
  if (!message || !messageQueue_ || message->conversationChatter() != chatter_) return;
  messageQueue_->async(
      [message, delegate = delelgate_, cursor = cursor_] {
        auto model = modelFor(message, delegate, cursor->heights);
        VQChatViewCell::prepareTextsForModel(*model);
        return model;
      },
      [weak = weakSelf<ChatViewController>()](std::shared_ptr<MessageModel> model) {
        auto self = weak.lock();
        if (!self) return;
        const auto row = self->rowOfMessageId(model->messageId());
        if (!row) return;
        self->dataSource_[*row] = model;
        if (self->tableView_) {
          self->tableView_->reloadRowsAtIndexPaths({rowPath(*row)}, UITableViewRowAnimation::None);
        }
      });
}

// --- read state -------------------------------------------------------------

bool ChatViewController::shouldMarkMessageAsRead() const {
  return UIApplication::sharedApplication()->applicationState() != UIApplicationState::Background &&
         !isInvisible_;
}

bool ChatViewController::shouldAckMessage(const IMMessagePtr& message, bool read) const {
  return shouldMarkMessageAsRead() && shouldAckMessageFrom(message, read, loggedInName());
}

bool ChatViewController::shouldAckMessageFrom(const IMMessagePtr& message, bool read,
                                              const std::string& me) {
  if (!message || message->chatType() != im::kChatTypeChat || message->isReadAcked()) return false;
  if (message->from() == me) return false;
  const int kind = firstBodyKind(message);
  const bool opened = kind == im::IMBodyData::Image || kind == im::IMBodyData::Video ||
                      kind == im::IMBodyData::Voice;
  return !opened || read;
}

void ChatViewController::sendHasReadResponseForMessages(std::vector<IMMessagePtr> messages) {
  if (!messageQueue_ || messages.empty()) return;
  messageQueue_->async(
      [client = InstantMessagingClient::shared(), messages = std::move(messages)]() mutable {
        for (const auto& message : messages) client->sendReadAckForMessage(message);
        // Let go of here, not with the job on the main thread: a page's
        // acknowledgements are thousands.
        messages.clear();
      },
      [] {});
}

void ChatViewController::markMessagesAsRead(const std::vector<IMMessagePtr>& messages) {
  if (!messageQueue_ || messages.empty()) return;
  messageQueue_->async(
      [conversation = conversation_, messages] {
        for (const auto& message : messages)
          conversation->markMessageWithId(message->messageId(), true);
      },
      [] {});
}

void ChatViewController::ackAndMarkDue() {
  std::vector<IMMessagePtr> due;
  const std::string me = loggedInName();
  if (shouldMarkMessageAsRead()) {
    for (const auto& message : messages_) {
      if (shouldAckMessageFrom(message, false, me)) due.push_back(message);
    }
  }
  if (!due.empty()) sendHasReadResponseForMessages(std::move(due));
  conversation_->markAllMessagesAsRead(true);
}

void ChatViewController::setIsInvisible(bool invisible) {
  isInvisible_ = invisible;
  if (!invisible) ackAndMarkDue();
}

void ChatViewController::downloadMessageAttachments(const IMMessagePtr& message) {
  // The body's fields are read only for a message that may have something
  // to fetch.
  if (!mayHaveAttachment(message)) return;
  const auto body = firstBody(message);
  if (!body) return;
  auto client = InstantMessagingClient::shared();
  const auto missing = [](int state) {
    return state == im::kDownloadFailed || state == im::kDownloadNotStarted;
  };
  if ((body->kind == im::IMBodyData::Image || body->kind == im::IMBodyData::Video) &&
      missing(body->thumbnailDownloadState)) {
    client->asyncFetchMessageThumbnail(
        message, [weak = weakSelf<ChatViewController>()](const IMMessagePtr& m, const IMError& e) {
          auto self = weak.lock();
          if (!self) return;
          if (e) return showHint(*self, chat::text::localized(chat::text::kThumbImageFail));
          self->reloadTableViewDataWithMessage(m);
        });
  } else if (body->kind == im::IMBodyData::Voice && missing(body->downloadState)) {
    client->asyncFetchMessage(message);
  }
}

// --- client events ----------------------------------------------------------

void ChatViewController::didReceiveMessage(const IMMessagePtr& message) {
  if (!message || message->conversationChatter() != conversation_->chatter()) return;
  addMessage(message);
  // As a loaded page's are: a voice arriving while the chat is open is
  // there to play when tapped, a picture shows its thumbnail.
  downloadMessageAttachments(message);
  if (shouldAckMessage(message, false)) sendHasReadResponseForMessages({message});
  if (shouldMarkMessageAsRead()) markMessagesAsRead({message});
}

void ChatViewController::didReceiveCmdMessage(const IMMessagePtr& message) {
  if (message && message->conversationChatter() == conversation_->chatter()) {
    showHint(*this, chat::text::localized(chat::text::kReceiveCmd));
  }
}

// The list is read back with the batch on the queue, which also measures
// the batch's rows there: the main thread only takes the page over. The
// marking runs on the queue, ahead of the page it is read back in.
void ChatViewController::didReceiveOfflineMessages(const std::vector<IMMessagePtr>& messages) {
  if (messages.empty() || !messageQueue_ || !conversation_) return;
  if (shouldMarkMessageAsRead()) {
    messageQueue_->async(
        [conversation = conversation_] { conversation->markAllMessagesAsRead(true); }, [] {});
  }
  loadMoreMessagesFrom(nowMilliseconds(), static_cast<int>(messages_.size() + messages.size()),
                       false, true);
  // The batch's messages are held until the read back has met them, on the
  // queue behind it: the page then holds the very objects, and a batch of
  // thousands is neither taken apart in this pass nor made again from the
  // store.
  messageQueue_->async([held = messages]() mutable { held.clear(); });
}

void ChatViewController::didSendMessage(const IMMessagePtr& message, const IMError&) {
  if (message) {
    if (const auto row = rowOfMessageId(message->messageId())) {
      const auto& held = std::get<std::shared_ptr<MessageModel>>(dataSource_[*row])->message;
      if (held && held != message) held->setDeliveryState(message->deliveryState());
    }
  }
  reloadTable();
}

void ChatViewController::didFailToSendMessage(const std::string& messageId,
                                              const std::string& chatter, const NSError& error) {
  if (chatter != chatter_) return;
  const auto row = rowOfMessageId(messageId);
  if (!row) return;
  auto message = std::get<std::shared_ptr<MessageModel>>(dataSource_[*row])->message;
  message->setDeliveryState(im::kDeliveryFailed);
  dataSource_[*row] = MessageModelManager::modelWithMessage(message);
  if (tableView_)
    tableView_->reloadRowsAtIndexPaths({rowPath(*row)}, UITableViewRowAnimation::None);
  if (error.code == im::kErrorForbiddenWords) {
    showHint(*this, chat::text::localized(chat::text::kForbiddenWords),
             static_cast<float>(50 - chatToolBar_->frame().height()));
  }
}

// --- groups, chat rooms and the account ------------------------------------

void ChatViewController::showRoomHint(const std::string& text) {
  const auto offset = chatToolBar_ ? 50 - chatToolBar_->frame().height() : 50;
  showHint(*this, text, static_cast<float>(offset));
}

void ChatViewController::didLeaveGroup(const im::IMGroup& group, int, const IMError&) {
  if (conversationType_ != im::kChatTypeGroup || group.groupId != chatter_) return;
  auto navigation = navigationController();
  if (!navigation) return;
  // Whatever the group's screen had opened goes with it.
  const auto self = shared_from_this();
  navigation->popToViewController(std::static_pointer_cast<UIViewController>(self), false);
  navigation->popViewControllerAnimated(false);
}

void ChatViewController::groupDidUpdateInfo(const im::IMGroup& group, const IMError& error) {
  if (error || conversationType_ != im::kChatTypeGroup || group.groupId != chatter_) return;
  setTitle(group.groupSubject);
}

void ChatViewController::chatroomMemberDidJoin(const im::IMChatroom& room,
                                               const std::string& username) {
  if (conversationType_ != im::kChatTypeRoom) return;
  showRoomHint(chat::text::localizedFormat(chat::text::kChatroomJoin, username, room.chatroomId));
}

void ChatViewController::chatroomMemberDidLeave(const im::IMChatroom& room,
                                                const std::string& username) {
  if (conversationType_ != im::kChatTypeRoom) return;
  showRoomHint(chat::text::localizedFormat(chat::text::kChatroomLeave, username, room.chatroomId));
}

void ChatViewController::wasRemovedFromChatroom(const im::IMChatroom& room, int) {
  if (conversationType_ != im::kChatTypeRoom || room.chatroomId != chatter_) return;
  isKicked_ = true;
  showRoomHint(chat::text::localizedFormat(chat::text::kChatroomRemove, room.chatroomId));
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ChatViewController::stopMovieCapture() {
  // The picker of this platform records no movies (it picks files, and the
  // screen never puts movies first), so there is no capture to stop.
}

void ChatViewController::didLoginFromOtherDevice() {
  stopMovieCapture();
}

void ChatViewController::wasRemovedFromServer() {
  stopMovieCapture();
}

void ChatViewController::didReceiveHasReadResponse(const im::IMReadReceipt& receipt) {
  if (const auto row = rowOfMessageId(receipt.messageId)) {
    const auto& message = std::get<std::shared_ptr<MessageModel>>(dataSource_[*row])->message;
    if (message) message->setIsReadAcked(true);
  }
  reloadTable();
}

void ChatViewController::didMessageAttachmentsStatusChanged(const IMMessagePtr& message,
                                                            const IMError& error) {
  const auto body = firstBody(message);
  if (error || !body) return;
  const bool picture =
      (body->kind == im::IMBodyData::Image || body->kind == im::IMBodyData::Video) &&
      body->thumbnailDownloadState == im::kDownloadSucceeded;
  const bool voice =
      body->kind == im::IMBodyData::Voice && body->downloadState == im::kDownloadSucceeded;
  if (picture || voice) reloadTableViewDataWithMessage(message);
}

void ChatViewController::callSessionStatusChanged(const std::string&, int, const IMError& error) {
  if (!error && VQCDDeviceManager::sharedInstance()->isPlaying()) {
    stopAudioPlayingWithChangeCategory(false);
  }
}
