/*
 * Does two separate jobs on one shared object: it shows pictures full screen and tracks which
 * voice message is playing. For pictures, the list is stored first, then the browser is reloaded
 * and presented, and it asks back for the count and each photo through the delegate methods. For
 * voice, the object keeps the models' flags and the stored played mark, while the caller starts
 * the sound and the hook stops it.
 */
#include "chat/MessageReadManager.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "chat/MessageModel.h"
#include "platform/foundation/SharedObject.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"

namespace {

std::mutex gHookMutex;
std::function<void()> gStopPlayingHook;

// Copies the hook under the lock and calls it after the lock is released. A hook that itself
// called setStopPlayingHook() would otherwise deadlock, as std::mutex is not recursive.
void stopPlaying() {
  std::function<void()> hook;
  {
    std::lock_guard lock(gHookMutex);
    hook = gStopPlayingHook;
  }
  if (hook) hook();
}

}  // namespace

std::shared_ptr<MessageReadManager> MessageReadManager::defaultManager() {
  static platform::SharedObject<MessageReadManager> slot;
  return slot.get();
}

void MessageReadManager::setStopPlayingHook(std::function<void()> hook) {
  std::lock_guard lock(gHookMutex);
  gStopPlayingHook = std::move(hook);
}

// The manager owns the browser, so it hands over just a weak reference to itself as the delegate;
// a strong one could form an ownership cycle.
std::shared_ptr<PhotoBrowser> MessageReadManager::photoBrowser() {
  if (!photoBrowser_) {
    photoBrowser_ = std::make_shared<PhotoBrowser>(weakSelf<MessageReadManager>());
    photoBrowser_->displayActionButton = true;
    photoBrowser_->displayNavArrows = true;
    photoBrowser_->displaySelectionButtons = false;
    photoBrowser_->alwaysShowControls = false;
    photoBrowser_->wantsFullScreenLayout = true;
    photoBrowser_->zoomPhotosToFill = true;
    photoBrowser_->enableGrid = false;
    photoBrowser_->startOnGrid = false;
    photoBrowser_->setCurrentPhotoIndex(0);
  }
  return photoBrowser_;
}

std::shared_ptr<UINavigationController> MessageReadManager::photoNavigationController() {
  if (!photoNavigationController_) {
    photoNavigationController_ = UINavigationController::initWithRootViewController(photoBrowser());
    photoNavigationController_->setModalTransitionStyle(UIModalTransitionStyle::CrossDissolve);
  }
  // The controller and browser are kept between openings, so each call reloads the browser to make
  // it ask for the current photos_.
  photoBrowser()->reloadData();
  return photoNavigationController_;
}

// The window is looked up once and held weakly, so this object does not keep it alive. The flag is
// needed because an empty weak pointer cannot tell "not asked yet" from "asked, and gone"; the
// answer may be null.
std::shared_ptr<UIWindow> MessageReadManager::keyWindow() {
  if (!keyWindowTaken_) {
    keyWindow_ = UIApplication::sharedApplication()->keyWindow();
    keyWindowTaken_ = true;
  }
  return keyWindow_.lock();
}

void MessageReadManager::showBrowserWithImages(const std::vector<Picture>& images) {
  if (!images.empty()) {
    std::vector<std::shared_ptr<PhotoBrowserPhoto>> list;
    for (const auto& image : images) {
      if (const auto* picture = std::get_if<std::shared_ptr<UIImage>>(&image)) {
        list.push_back(PhotoBrowserPhoto::photoWithImage(*picture));
      } else {
        list.push_back(PhotoBrowserPhoto::photoWithURL(std::get<NSURL>(image)));
      }
    }
    // The list must be in place before photoNavigationController() runs below, since that call
    // reloads the browser from it.
    photos_ = std::move(list);
  }
  auto window = keyWindow();
  auto root = window ? window->rootViewController() : nullptr;
  // Without a window or root screen nothing is presented, though the new photos stay stored.
  if (root) root->presentViewController(photoNavigationController(), true);
}

// Works as a toggle. Tapping A reports (none, A) and returns true; tapping B then clears A's flag,
// reports (A, B) and returns true; tapping B again calls the stop hook, reports (B, none) and
// returns false. A model that is null or not a voice message changes nothing, and the completion
// is not called.
bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
                                                  const AudioCompletion& completion) {
  if (!model || model->type != im::IMBodyData::Voice) return false;
  auto previous = audioMessageModel_;
  audioMessageModel_ = model;
  if (model->isPlaying) {
    // The flags are cleared before the hook runs, so code reached from the hook already finds no
    // playing model.
    model->isPlaying = false;
    audioMessageModel_.reset();
    stopPlaying();
    if (completion) completion(previous, nullptr);
    return false;
  }
  model->isPlaying = true;
  // The same model can be started again once its isPlaying flag has been cleared elsewhere; the
  // comparison keeps this line from undoing the flag just set.
  if (previous && previous != model) previous->isPlaying = false;
  if (!model->isPlayed) {
    model->isPlayed = true;
    auto message = model->message;
    auto ext = message ? message->ext() : nullptr;
    if (ext) {
      auto played = ext->find("isPlayed");
      // The extension is read afresh, because the message may have been marked since this model
      // was made; the database write is then skipped.
      const bool already = played != ext->end() && played->is_boolean() && played->get<bool>();
      if (!already) {
        // Working on a copy of the whole extension keeps its other keys when it is set again.
        auto copy = *ext;
        copy["isPlayed"] = true;
        message->setExt(copy);
        InstantMessagingClient::shared()->updateMessageExtToDB(message);
      }
    }
  }
  if (completion) completion(previous, model);
  return true;
}

// Clears the playing state without calling the stop hook, so silencing the device is up to the
// caller. A tracked model that is no longer playing is dropped and null is returned.
std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
  if (!audioMessageModel_ || audioMessageModel_->type != im::IMBodyData::Voice) return nullptr;
  auto model = audioMessageModel_;
  auto answer = model->isPlaying ? model : nullptr;
  model->isPlaying = false;
  audioMessageModel_.reset();
  return answer;
}

std::size_t MessageReadManager::numberOfPhotosInPhotoBrowser(PhotoBrowser&) {
  return photos_.size();
}

std::shared_ptr<PhotoBrowserPhoto> MessageReadManager::photoAtIndex(PhotoBrowser&,
                                                                    std::size_t index) {
  // An index past the end, or any index while the list is empty, gives null.
  return index < photos_.size() ? photos_[index] : nullptr;
}
