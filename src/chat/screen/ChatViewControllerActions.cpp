// The chat screen's answers to the user: the tool bar, the picture pop-up
// and the picker, voice recording and playback, the rows' events and the
// long-press menu.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "chat/ChatSendHelper.h"
#include "chat/ChatTexts.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/MessageReadManager.h"
#include "chat/VQAlertView.h"
#include "chat/cells/VQChatBubbleViews.h"
#include "chat/screen/ChatViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/MPMoviePlayerViewController.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIViewControllerHUD.h"

namespace fs = std::filesystem;

namespace {

// Turns what the user does on the chat screen into messages sent, media opened and rows changed.
// Tool bar, picker and recorder callbacks end in the send methods, which hand the message built by
// ChatSendHelper to addMessage. Row taps come in through routerEventWithName, which passes the
// row's model to a handler that either opens the local file or fetches it first. Asynchronous
// callbacks hold the screen weakly and stop touching it once it is gone. The long-press menu
// remembers a message id, not a row, and its copy and delete actions look the row up again in
// dataSource_.
NSIndexPath pathOfRow(std::size_t row) {
  return NSIndexPath::indexPathForRow(static_cast<int>(row), 0);
}

// The path in the message's first body wins; the model's own localPath serves only when there is
// no message or it has no bodies. The result may be empty, so callers test it before opening
// anything.
std::string firstBodyLocalPath(const std::shared_ptr<MessageModel>& model) {
  if (model->message && !model->message->bodies().empty()) {
    return model->message->bodies().front()->data().localPath;
  }
  return model->localPath;
}

// A missing body counts as not started, so a caller goes on to fetch instead of reading a null
// pointer. The thumbnail and the full file have separate states: a picture can have its thumbnail
// while the full image is still to come.
int bodyState(const std::shared_ptr<im::IMMessageBody>& body, bool thumbnail) {
  if (!body) return im::kDownloadNotStarted;
  const auto data = body->data();
  return thumbnail ? data.thumbnailDownloadState : data.downloadState;
}

// Prefers the message's first body and falls back to the model's messageBody, which can itself be
// null. bodyState accepts that null; other callers must check.
std::shared_ptr<im::IMMessageBody> firstBodyOf(const std::shared_ptr<MessageModel>& model) {
  if (model->message && !model->message->bodies().empty()) return model->message->bodies().front();
  return model->messageBody;
}

}  // namespace

// --- tool bar ---------------------------------------------------------------

void ChatViewController::didChangeFrameToHeight(double height) {
  UIViewAnimation::animateWithDuration(0.3, [this, height] {
    CGRect frame = tableView_->frame();
    tableView_->setFrame(
        CGRectMake(frame.minX(), kTopStripHeight, frame.width(), tableHeightForBarHeight(height)));
  });
  // Outside the animation block and not animated itself, so the last row is brought back into view
  // against the table's new, shorter or taller frame.
  scrollViewToBottom(false);
}

// The pop-up is built the first time it has to be shown. Hiding one that was never built does
// nothing, so callers need not ask whether it exists.
void ChatViewController::showMoreSelectedService(bool hidden) {
  if (!moreVi_ && !hidden) buildMoreView();
  if (moreVi_) moreVi_->setHidden(hidden);
}

void ChatViewController::inputTextViewWillBeginEditing(WNMessageTextView&) {
  // The menu controller is shared, and showMenuForRow leaves its row items in it. Emptying them
  // keeps Copy and Delete for a row out of the text field's own menu.
  UIMenuController::sharedMenuController()->setMenuItems({});
}

std::optional<bool> ChatViewController::didSendText(const std::string& text) {
  // Empty text is dropped without a message, yet the answer is still true, so the caller cannot
  // tell the two cases apart.
  if (!text.empty()) sendTextMessage(text);
  return true;
}

// Joins the two numbers as plain digits, without a separator or padding: 1700000000 and 42 give
// "170000000042". The random part sets apart recordings begun within the same second.
std::string ChatViewController::recordFileName(std::int64_t seconds, int random) {
  return std::to_string(seconds) + std::to_string(random);
}

void ChatViewController::didStartRecordingVoiceAction(UIView& recordView) {
  // The record view must already be owned by a shared_ptr, since shared_from_this depends on it.
  // The owning pointer also lets the start callback remove the view later.
  auto record = recordView.shared_from_this();
  auto hud = std::dynamic_pointer_cast<UIView>(record);
  if (hud) {
    hud->setCenter(view()->center());
    view()->addSubview(hud);
    view()->bringSubviewToFront(hud);
  }
  // Seeded once and shared by all later recordings, so two starts within one second draw
  // successive numbers from one sequence.
  static std::mt19937 random{std::random_device{}()};
  const auto seconds = static_cast<std::int64_t>(NSDate::now().timeIntervalSince1970());
  const std::string name =
      recordFileName(seconds, std::uniform_int_distribution<int>(0, 99'999)(random));
  // Cleared before the start is asked for, so a failure left from an earlier attempt cannot make
  // this recording's release or cancel return early.
  recordStartFailed_ = false;
  VQCDDeviceManager::sharedInstance()->asyncStartRecordingWithFileName(
      name, [weak = weakSelf<ChatViewController>(), hud](std::optional<NSError> error) {
        if (!error) return;
        const std::string text = chat::text::localized(chat::text::kStartRecordFail);
        platform::log(text);
        // Said to the user too: without a word the release would report a
        // recording too short, or nothing at all, for one that never began.
        auto self = weak.lock();
        if (!self) return;
        // Read by the finish and cancel handlers, which then leave the device alone because there
        // is no recording to stop.
        self->recordStartFailed_ = true;
        if (hud) hud->removeFromSuperview();
        showHint(*self, text);
      });
}

void ChatViewController::didCancelRecordingVoiceAction(UIView&) {
  // exchange reads and clears the flag in one step, so a failed start swallows just one cancel or
  // release and the next recording is handled normally.
  if (std::exchange(recordStartFailed_, false)) return;
  VQCDDeviceManager::sharedInstance()->cancelCurrentRecording();
}

void ChatViewController::didFinishRecoingVoiceAction(UIView&) {
  if (std::exchange(recordStartFailed_, false)) return;
  VQCDDeviceManager::sharedInstance()->asyncStopRecordingWithCompletion(
      [weak = weakSelf<ChatViewController>()](std::optional<fs::path> path, int duration,
                                              std::optional<NSError> error) {
        auto self = weak.lock();
        if (!self) return;
        // Whatever the error, the user is told the recording was too short. The button is disabled
        // for kRecordButtonPause, and the same delayed block hides the notice and enables it
        // again, so both must stay together.
        if (error) {
          showHudInView(*self, self->view(), chat::text::localized(chat::text::kTimeShort));
          self->chatToolBar_->recordButton()->setEnabled(false);
          // Scheduled only now that the stop has ended, so the button cannot
          // start a recording while the short one is still stopping.
          self->performAfterDelay(kRecordButtonPause, [weak] {
            auto again = weak.lock();
            if (!again) return;
            hideHud(*again);
            again->chatToolBar_->recordButton()->setEnabled(true);
          });
          return;
        }
        // A stop can end with neither an error nor a path; then there is nothing to send.
        if (!path) return;
        self->sendAudioMessage({path->string(), "audio", static_cast<double>(duration)});
      });
}

// --- picture pop-up, picker and location --------------------------------------

void ChatViewController::keyBoardHidden() {
  // Both views are tested because this runs before opening pickers, calls and the location screen,
  // where the pop-up may never have been built.
  if (chatToolBar_) chatToolBar_->endEditing(true);
  if (moreVi_) moreVi_->setHidden(true);
}

bool ChatViewController::shouldReceiveTouch(UIGestureRecognizer&, const UITouch& touch) {
  // The bar and the pop-up answer their own taps: a tap there must not
  // close the panel it just opened.
  for (auto v = touch.view(); v; v = v->superview()) {
    if (v == chatToolBar_ || v == moreVi_) return false;
  }
  return true;
}

bool ChatViewController::shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                            UIGestureRecognizer&) {
  // Lets a recognizer work alongside others on the same touch, so neither has to fail before the
  // other can act.
  return true;
}

// The navigation controller presents when there is one; a screen used without it presents for
// itself. Callers therefore never get null.
std::shared_ptr<UIViewController> ChatViewController::presenter() {
  if (auto navigation = navigationController()) return navigation;
  return std::static_pointer_cast<UIViewController>(shared_from_this());
}

void ChatViewController::presentPicker(UIImagePickerControllerSourceType source, bool movies) {
  keyBoardHidden();
  // One picker is made and kept for later openings. Its source and media types are set again each
  // time, because the last opening may have used the other source or allowed movies.
  if (!imagePicker_) {
    imagePicker_ = std::make_shared<UIImagePickerController>();
    imagePicker_->setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
    imagePicker_->setDelegate(weakSelf<ChatViewController>());
  }
  imagePicker_->setSourceType(source);
  imagePicker_->setMediaTypes(movies ? std::vector<std::string>{kUTTypeImage, kUTTypeMovie}
                                     : std::vector<std::string>{kUTTypeImage});
  presenter()->presentViewController(imagePicker_, true);
  // Marks the chat as covered while the picker is up. Both ways out, picking and cancelling, end
  // it with setIsInvisible(false); a new way out must do so too.
  isInvisible_ = true;
}

void ChatViewController::moreViewPhotoClick() {
  presentPicker(UIImagePickerControllerSourceType::PhotoLibrary, false);
}

void ChatViewController::moreviewCameraClick() {
  // Offered only with a camera; the desktop's camera picker shows the
  // picture folder, as the platform's picker does for either source.
  presentPicker(UIImagePickerControllerSourceType::Camera, false);
}

void ChatViewController::moreViewLocationClick() {
  moreViewLocationAction(*moreView_);
}

void ChatViewController::moreViewPhotoAction(KRChatBarMoreView&) {
  moreViewPhotoClick();
}

void ChatViewController::moreViewTakePicAction(KRChatBarMoreView&) {
  // Unlike moreviewCameraClick this one allows movies as well, so the result may take the movie
  // branch of didFinishPickingMediaWithInfo.
  presentPicker(UIImagePickerControllerSourceType::Camera, true);
}

void ChatViewController::moreViewLocationAction(KRChatBarMoreView&) {
  keyBoardHidden();
  auto location = LocationViewController::make();
  location->setDelegate(weakSelf<ChatViewController>());
  // Without a navigation controller nothing is shown, and the screen just made is released on
  // return.
  if (auto navigation = navigationController()) navigation->pushViewController(location, true);
}

void ChatViewController::moreViewAudioCallAction(KRChatBarMoreView&) {
  keyBoardHidden();
  // The call is not placed here: a notification carries the chat partner and the kind of call to
  // whoever listens. Type 0 is the audio call; moreViewVideoCallAction posts the same with 1.
  NSNotificationCenter::defaultCenter().postNotificationName(
      kCallOutNotification, nullptr, nlohmann::json{{"chatter", chatter_}, {"type", 0}});
}

void ChatViewController::moreViewVideoCallAction(KRChatBarMoreView&) {
  keyBoardHidden();
  NSNotificationCenter::defaultCenter().postNotificationName(
      kCallOutNotification, nullptr, nlohmann::json{{"chatter", chatter_}, {"type", 1}});
}

void ChatViewController::closePicker() {
  // The picker object is kept between uses, so its existence does not mean it is on screen; having
  // a presenter does.
  if (imagePicker_ && imagePicker_->presentingViewController()) {
    imagePicker_->dismissViewControllerAnimated(true);
  }
  setIsInvisible(false);
}

void ChatViewController::didFinishPickingMediaWithInfo(UIImagePickerController&,
                                                       const UIImagePickerMediaInfo& info) {
  if (imagePicker_ && imagePicker_->presentingViewController()) {
    imagePicker_->dismissViewControllerAnimated(true);
  }
  // The media type is tested first, and a picture is sent only if the picker really gave one. With
  // neither, nothing is sent, but the picker has still been closed and the screen still counts as
  // visible again.
  if (info.mediaType == kUTTypeMovie) {
    sendPickedMovie(info.mediaURL);
  } else if (info.originalImage) {
    sendImageMessage(info.originalImage);
  }
  setIsInvisible(false);
}

void ChatViewController::imagePickerControllerDidCancel(UIImagePickerController&) {
  closePicker();
}

void ChatViewController::sendLocationLatitude(double latitude, double longitude,
                                              const std::string& address) {
  // Locations and videos go out without an extension, while text, pictures and voice carry
  // currentVisitorExtension().
  addMessage(ChatSendHelper::sendLocationLatitude(latitude, longitude, address, chatter_,
                                                  messageType(), false, nullptr));
}

// --- sending ----------------------------------------------------------------

void ChatViewController::sendTextMessage(const std::string& text) {
  addMessage(ChatSendHelper::sendTextMessageWithString(text, chatter_, messageType(), false,
                                                       ChatSendHelper::currentVisitorExtension()));
}

void ChatViewController::sendImageMessage(const std::shared_ptr<UIImage>& image) {
  addMessage(ChatSendHelper::sendImageMessageWithImage(image, chatter_, messageType(), false,
                                                       ChatSendHelper::currentVisitorExtension()));
}

void ChatViewController::sendAudioMessage(const im::IMChatVoice& voice) {
  addMessage(ChatSendHelper::sendVoice(voice, chatter_, messageType(), false,
                                       ChatSendHelper::currentVisitorExtension()));
}

void ChatViewController::sendVideoMessage(const im::IMChatVideo& video) {
  addMessage(ChatSendHelper::sendVideo(video, chatter_, messageType(), false, nullptr));
}

// Gives a path ending in .mp4 that differs from the input: "clip.mov" becomes "clip.mp4", while
// "clip.mp4" becomes "clip-export.mp4" so the copy never targets its own source. Returns nullopt
// when the movie is not a regular file or the copy fails.
std::optional<fs::path> ChatViewController::convert2Mp4(const fs::path& movie) {
  std::error_code ec;
  if (!fs::is_regular_file(movie, ec)) return std::nullopt;
  fs::path output = movie;
  output.replace_extension(".mp4");
  if (output == movie) output = movie.parent_path() / (movie.stem().string() + "-export.mp4");
  // The platform's export stands in as a copy of the movie in its container.
  if (!platform::PrivateFiles::copy(movie, output)) return std::nullopt;
  return output;
}

void ChatViewController::sendPickedMovie(const fs::path& movie) {
  const auto mp4 = convert2Mp4(movie);
  std::error_code ec;
  // The picked file is deleted only once a separate copy exists. If the conversion failed it stays
  // in place, and a failed deletion is merely logged because the copy can still be sent.
  if (mp4 && *mp4 != movie && fs::exists(movie, ec) && !fs::remove(movie, ec)) {
    platform::log("chat: the picked movie could not be deleted");
  }
  if (!mp4) return showHint(*this, chat::text::localized(chat::text::kVideoFail));
  sendVideoMessage({mp4->string(), "video.mp4", 0});
}

// --- rows' events -----------------------------------------------------------

void ChatViewController::routerEventWithName(const std::string& name,
                                             const chat::RouterUserInfo& userInfo) {
  // Null when the event carries no model, so each branch that needs one checks it. Events with
  // other names fall through and are ignored.
  const auto model = userInfo.get<MessageModel>(chat::kMessageKey);
  if (name == chat::kRouterEventTextURLTapEventName) {
    // Only web addresses open; the application refuses every other scheme.
    if (auto url = userInfo.get<NSURL>(chat::kURLKey)) {
      UIApplication::sharedApplication()->openURL(url->absoluteString());
    }
  } else if (name == chat::kRouterEventAudioBubbleTapEventName) {
    if (model) chatAudioCellBubblePressed(model);
  } else if (name == chat::kRouterEventImageBubbleTapEventName) {
    if (model) chatImageCellBubblePressed(model);
  } else if (name == chat::kRouterEventLocationBubbleTapEventName) {
    if (model) chatLocationCellBubblePressed(model);
  } else if (name == chat::kRouterEventChatCellVideoTapEventName) {
    if (model) chatVideoCellPressed(model);
  } else if (name == chat::kResendButtonTapEventName) {
    resend(userInfo.get<VQChatViewCell>(chat::kShouldResendCellKey));
  } else if (name == chat::kRouterEventMenuTapEventName) {
    if (auto text = userInfo.get<std::string>(chat::kTextKey)) sendTextMessage(*text);
  }
}

void ChatViewController::resend(const std::shared_ptr<VQChatViewCell>& cell) {
  if (!cell || !cell->messageModel()) return;
  const auto& model = cell->messageModel();
  const int status = model->status();
  // Only a failed or pending message may go again; a tap on one in any other state must not send
  // it twice.
  if (status != im::kDeliveryFailed && status != im::kDeliveryPending) return;
  InstantMessagingClient::shared()->asyncResendMessage(model->message);
  // Redraws the row so it shows the state after the resend. A cell that no longer has a place in
  // the table gives no path and needs no redraw.
  if (auto path = tableView_->indexPathForCell(*cell)) {
    tableView_->reloadRowsAtIndexPaths({*path}, UITableViewRowAnimation::None);
  }
}

// Sends the read receipt only if shouldAckMessage agrees. The handlers call it once the content is
// at hand: a voice after its file is found, a picture or video after its download has succeeded.
void ChatViewController::acknowledgeWhenDue(const IMMessagePtr& message) {
  if (shouldAckMessage(message, true)) sendHasReadResponseForMessages({message});
}

void ChatViewController::chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
  // Captures the model by reference, which is fine only because the lambda runs within this call.
  // Do not hand it to an asynchronous callback.
  const auto fetchAgain = [this, &model] {
    showHint(*this, chat::text::localized(chat::text::kDownloadingAudio));
    if (model->message) InstantMessagingClient::shared()->asyncFetchMessage(model->message);
  };
  const int state = bodyState(firstBodyOf(model), false);
  // A download already running gets a hint and no second request; a failed one is asked for again.
  if (state == im::kDownloadDownloading) {
    return showHint(*this, chat::text::localized(chat::text::kDownloadingAudio));
  }
  if (state == im::kDownloadFailed) return fetchAgain();
  if (model->type != im::IMBodyData::Voice) return;
  // A voice never fetched, or fetched into a file that has gone since,
  // plays nothing: it is fetched as a failed one is, and its row changes
  // when the file arrives.
  const std::string path = model->chatVoice ? model->chatVoice->data().localPath : model->localPath;
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return fetchAgain();
  acknowledgeWhenDue(model->message);
  // The manager keeps track of which voice is playing and tells through its result whether this
  // tap should start one. Its callback redraws the table when either the earlier or the new voice
  // has to change its look.
  const bool start = MessageReadManager::defaultManager()->prepareMessageAudioModel(
      model, [weak = weakSelf<ChatViewController>()](const std::shared_ptr<MessageModel>& previous,
                                                     const std::shared_ptr<MessageModel>& current) {
        auto self = weak.lock();
        if (self && (previous || current)) self->reloadTable();
      });
  if (!start) {
    isPlayingAudio_ = false;
    return;
  }
  isPlayingAudio_ = true;
  auto device = VQCDDeviceManager::sharedInstance();
  device->enableProximitySensor();
  device->asyncPlayingWithPath(path,
                               [weak = weakSelf<ChatViewController>()](std::optional<NSError>) {
                                 // Runs when playing ends, with or without an error. The shared
                                 // manager is reset even if the screen has gone, and before the
                                 // reload, so the rows are drawn with no voice playing.
                                 MessageReadManager::defaultManager()->stopMessageAudioModel();
                                 auto self = weak.lock();
                                 if (!self) return;
                                 self->reloadTable();
                                 self->isPlayingAudio_ = false;
                                 VQCDDeviceManager::sharedInstance()->disableProximitySensor();
                               });
}

void ChatViewController::proximitySensorChanged(bool closeToUser) {
  auto device = VQCDDeviceManager::sharedInstance();
  // Close to the ear the sound goes through the receiver, else the speaker.
  device->setupAudioSessionCategory(
      closeToUser ? VQCDDeviceManager::SessionRecord : VQCDDeviceManager::SessionPlayback, true);
  // While a voice still plays the sensor stays on, so the phone can be raised to the ear again.
  // Once nothing plays, moving away turns it off.
  if (!closeToUser && !device->isPlaying()) device->disableProximitySensor();
}

void ChatViewController::stopAudioPlayingWithChangeCategory(bool) {
  auto device = VQCDDeviceManager::sharedInstance();
  device->stopPlaying();
  device->disableProximitySensor();
  device->setDelegate({});
  // Returns the voice that was playing, if there was one, so only its row is redrawn. The row is
  // looked up by message id and may no longer be in the list.
  auto stopped = MessageReadManager::defaultManager()->stopMessageAudioModel();
  if (!stopped) return;
  if (const auto row = rowOfMessageId(stopped->messageId()); row && tableView_) {
    tableView_->reloadRowsAtIndexPaths({pathOfRow(*row)}, UITableViewRowAnimation::None);
  }
}

void ChatViewController::didInterruptionRecordAudio() {
  // An interruption ends both directions of sound: the recording in progress first, then whatever
  // is playing.
  if (chatToolBar_) chatToolBar_->cancelTouchRecord();
  if (conversation_) conversation_->markAllMessagesAsRead(true);
  stopAudioPlayingWithChangeCategory(true);
}

void ChatViewController::showPictureAtPath(const std::string& path) {
  std::string bytes;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec) {
    bytes.resize(size);
    std::ifstream in(path, std::ios::binary);
    // A missing file or a short read leaves the bytes empty, so a partly read picture is never
    // decoded. If no image comes of them, the browser is not opened.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) bytes.clear();
  }
  // Also cleared before the video player and the location screen open from a row.
  isScrollToBottom_ = false;
  if (auto picture = UIImage::imageWithData(bytes)) {
    MessageReadManager::defaultManager()->showBrowserWithImages({picture});
  }
}

// The model must have a message; chatImageCellBubblePressed checks that first. Success only
// refreshes the row, so the full picture needs another tap.
void ChatViewController::fetchThumbnail(const std::shared_ptr<MessageModel>& model) {
  InstantMessagingClient::shared()->asyncFetchMessageThumbnail(
      model->message,
      [weak = weakSelf<ChatViewController>()](const IMMessagePtr& message, const IMError& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) return showHint(*self, chat::text::localized(chat::text::kThumbImageFail));
        self->reloadTableViewDataWithMessage(message);
      });
}

void ChatViewController::chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
  const auto body = firstBodyOf(model);
  if (!body || !model->message) return;
  // A video bubble only gets its missing thumbnail here; playing is the work of
  // chatVideoCellPressed.
  if (body->kind() == im::IMBodyData::Video) {
    if (bodyState(body, true) != im::kDownloadSucceeded) fetchThumbnail(model);
    return;
  }
  if (body->kind() != im::IMBodyData::Image) return;
  // Works in two stages: without a thumbnail, the tap fetches just that. With one, the full
  // picture is shown if it is on disk, or downloaded below.
  if (bodyState(body, true) != im::kDownloadSucceeded) return fetchThumbnail(model);
  if (bodyState(body, false) == im::kDownloadSucceeded) {
    acknowledgeWhenDue(model->message);
    const std::string path = firstBodyLocalPath(model);
    // A finished download with no path falls through to the fetch below instead of showing
    // nothing.
    if (!path.empty()) return showPictureAtPath(path);
  }
  showHudInView(*this, view(), chat::text::localized(chat::text::kDownloadingImage));
  InstantMessagingClient::shared()->asyncFetchMessage(
      model->message, [weak = weakSelf<ChatViewController>(), model](const IMMessagePtr& message,
                                                                     const IMError& error) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the result is looked at, so the progress notice goes away on failure as
        // well as on success.
        hideHud(*self);
        std::string path;
        if (!error) {
          self->acknowledgeWhenDue(model->message);
          path = message && !message->bodies().empty() ? message->bodies().front()->data().localPath
                                                       : model->localPath;
        }
        // Covers both failures at once: the path is still empty after an error, and may be empty
        // after a fetch that reported none.
        if (path.empty()) return showHint(*self, chat::text::localized(chat::text::kImageFail));
        self->showPictureAtPath(path);
      });
}

void ChatViewController::chatVideoCellPressed(const std::shared_ptr<MessageModel>& model) {
  const std::string path = firstBodyLocalPath(model);
  // Needs both a finished download and a path before playing at once; if either is missing, the
  // video is fetched. The state comes from the model's messageBody first, the path from the
  // message's first body.
  if (bodyState(model->messageBody ? model->messageBody : firstBodyOf(model), false) ==
          im::kDownloadSucceeded &&
      !path.empty()) {
    acknowledgeWhenDue(model->message);
    return playVideoWithVideoPath(path);
  }
  if (!model->message) return;
  showHudInView(*this, view(), chat::text::localized(chat::text::kDownloadingVideo));
  // The callback holds the model strongly, so it is still there for the receipt and the fallback
  // path even if the row has been removed meanwhile.
  InstantMessagingClient::shared()->asyncFetchMessage(
      model->message, [weak = weakSelf<ChatViewController>(), model](const IMMessagePtr& message,
                                                                     const IMError& error) {
        auto self = weak.lock();
        if (!self) return;
        hideHud(*self);
        if (error) return showHint(*self, chat::text::localized(chat::text::kVideoFail));
        self->acknowledgeWhenDue(model->message);
        const std::string fetched = message && !message->bodies().empty()
                                        ? message->bodies().front()->data().localPath
                                        : model->localPath;
        if (!fetched.empty()) self->playVideoWithVideoPath(fetched);
      });
}

void ChatViewController::playVideoWithVideoPath(const fs::path& path) {
  isScrollToBottom_ = false;
  auto player = std::make_shared<MPMoviePlayerViewController>(path);
  player->setMovieSourceType(MPMovieSourceType::File);
  player->prepareToPlay();
  presenter()->presentViewController(player, true);
}

void ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
  isScrollToBottom_ = false;
  // Opened with fixed coordinates and no delegate: this screen only shows a place and has nothing
  // to send back.
  auto location = LocationViewController::makeWithLocation({model->latitude, model->longitude});
  if (auto navigation = navigationController()) navigation->pushViewController(location, true);
}

// --- long-press menu --------------------------------------------------------

void ChatViewController::handleLongPress(UIGestureRecognizer& recognizer) {
  // A held press goes on reporting further states after Began; reacting to those would open the
  // menu again.
  if (recognizer.state() != UIGestureRecognizerState::Began || dataSource_.empty()) return;
  const auto path = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_));
  if (path) showMenuForRow(static_cast<std::size_t>(path->row()));
}

// Returns false, with no menu shown, for a row past the end, a time row (held as a string in
// dataSource_), or a row without a chat cell to point at.
bool ChatViewController::showMenuForRow(std::size_t row) {
  if (row >= dataSource_.size()) return false;
  const auto* held = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[row]);
  if (!held) return false;
  const auto model = *held;
  auto cell =
      std::dynamic_pointer_cast<VQChatViewCell>(tableView_->cellForRowAtIndexPath(pathOfRow(row)));
  if (!cell) return false;
  // The menu needs a first responder before it can become visible, so this must come before
  // setMenuVisible.
  cell->becomeFirstResponder();
  // The id is kept instead of the row because messages may arrive or go while the menu is open,
  // which would shift the row numbers.
  pressedMessageId_ = model->messageId();

  // The shared menu can outlive this screen, so its actions hold the screen weakly.
  const auto bind = [this](void (ChatViewController::*action)()) {
    return platform::weakBind(this, action);
  };
  // A text row gets Copy, Delete and Delete all, in that order; a picture or voice row gets Delete
  // alone.
  std::vector<UIMenuItem> items;
  if (model->type == im::IMBodyData::Text) {
    items.push_back(
        {chat::text::localized(chat::text::kCopy), bind(&ChatViewController::copyMenuAction)});
  }
  items.push_back(
      {chat::text::localized(chat::text::kDelete), bind(&ChatViewController::deleteMenuAction)});
  if (model->type == im::IMBodyData::Text) {
    items.push_back({chat::text::localized(chat::text::kDeleteAll),
                     bind(&ChatViewController::removeAllMessages)});
  }
  auto menu = UIMenuController::sharedMenuController();
  menu->setMenuItems(std::move(items));
  if (const auto& bubble = cell->bubbleView())
    menu->setTargetRect(bubble->frame(), bubble->superview());
  menu->setMenuVisible(true, true);
  return true;
}

void ChatViewController::copyMenuAction() {
  // The message may have gone while the menu was open; then no row is found and the pasteboard
  // stays as it was.
  const auto row = rowOfMessageId(pressedMessageId_);
  if (row && *row > 0) {
    UIPasteboard::generalPasteboard()->setString(
        std::get<std::shared_ptr<MessageModel>>(dataSource_[*row])->content);
  }
  pressedMessageId_.clear();
}

void ChatViewController::deleteMenuAction() {
  const auto row = rowOfMessageId(pressedMessageId_);
  pressedMessageId_.clear();
  // Row 0 is refused because the code below reads the row before this one, and *row - 1 on an
  // unsigned 0 would wrap round to a huge index.
  if (!row || *row == 0) return;
  const auto model = std::get<std::shared_ptr<MessageModel>>(dataSource_[*row]);
  if (model->message) {
    // The message is held in the conversation, in messages_ and in dataSource_; it has to leave
    // all three, or it could come back when the rows are built again.
    conversation_->removeMessage(model->message);
    std::erase(messages_, model->message);
  }
  const bool timeBefore = std::holds_alternative<std::string>(dataSource_[*row - 1]);
  const bool timeOrEndAfter =
      *row + 1 >= dataSource_.size() || std::holds_alternative<std::string>(dataSource_[*row + 1]);
  // A time row never stays without a message under it.
  const std::size_t from = timeBefore && timeOrEndAfter ? *row - 1 : *row;
  std::vector<NSIndexPath> gone;
  for (std::size_t i = from; i <= *row; ++i) gone.push_back(pathOfRow(i));
  auto first = dataSource_.begin() + static_cast<std::ptrdiff_t>(from);
  // The data shrinks before the table is told, since the table compares its row count with the
  // data when rows are deleted. The + 1 makes the range include the message row itself.
  dataSource_.erase(first, dataSource_.begin() + static_cast<std::ptrdiff_t>(*row) + 1);
  tableView_->deleteRowsAtIndexPaths(gone, UITableViewRowAnimation::Fade);
  // The list shrank: rows scrolled off above must not leave an empty band below.
  const CGFloat most =
      std::max<CGFloat>(0, tableView_->contentSize().height - tableView_->frame().height());
  if (tableView_->contentOffset().y > most) tableView_->setContentOffset({0, most});
}

void ChatViewController::removeAllMessages() {
  pressedMessageId_.clear();
  if (dataSource_.empty()) {
    return showHint(*this, chat::text::localized(chat::text::kNoMessage));
  }
  VQAlertView::showAlertWithTitle(
      chat::text::localized(chat::text::kPrompt), chat::text::localized(chat::text::kSureToDelete),
      [weak = weakSelf<ChatViewController>()](int index, VQAlertView&) {
        auto self = weak.lock();
        // Index 1 is the OK button; Cancel and any other index leave everything as it is.
        if (!self || index != 1) return;
        // Deletion happens when the user answers, so messages that arrived while the alert was
        // open go too. The stored messages, both lists and the cursor are cleared together before
        // the reload, so the table never draws from a half-emptied state.
        self->conversation_->removeAllMessages();
        self->messages_.clear();
        self->dataSource_.clear();
        self->clearCursor();
        self->reloadTable();
      },
      chat::text::localized(chat::text::kCancel), {chat::text::localized(chat::text::kOk)});
}
