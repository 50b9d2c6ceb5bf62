// MessageReadManager: the one object through which the chat screen opens
// message content: the pictures of a picture message in the photo browser
// (presented by the key window's root screen, cross-dissolving), and the one
// voice message that is playing, with the voice messages' "isPlayed" mark.
//
// Stopping playback is the voice device manager's work, which sits above
// this core: it fills the stop hook (setStopPlayingHook) and this object
// calls it when the playing message is tapped again.
//
// Ownership: one shared instance (a platform::SharedObject); its browser,
// navigation controller, photo list and key window are made on first use and
// kept. Thread: main; defaultManager() may be asked from any thread.
#pragma once

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/services/PhotoBrowser.h"

class MessageModel;
class UIImage;
class UINavigationController;
class UIWindow;

class MessageReadManager : public NSObject, public PhotoBrowserDelegate {
 public:
  using Picture = std::variant<std::shared_ptr<UIImage>, NSURL>;
  // Hears the previously started model and the now playing one (or none).
  using AudioCompletion = std::function<void(const std::shared_ptr<MessageModel>& previous,
                                             const std::shared_ptr<MessageModel>& playing)>;

  static std::shared_ptr<MessageReadManager> defaultManager();
  // Process-wide: the voice device manager's stopPlaying.
  static void setStopPlayingHook(std::function<void()> hook);

  std::shared_ptr<PhotoBrowser> photoBrowser();
  std::shared_ptr<UINavigationController> photoNavigationController();
  std::shared_ptr<UIWindow> keyWindow();
  const std::vector<std::shared_ptr<PhotoBrowserPhoto>>& photos() const { return photos_; }
  std::shared_ptr<MessageModel> audioMessageModel() const { return audioMessageModel_; }

  // An empty list shows the photos of the previous call again.
  void showBrowserWithImages(const std::vector<Picture>& images);
  // True when the caller is to start playing the model's voice.
  bool prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
                                const AudioCompletion& completion);
  // The model that was playing, or none; nothing plays afterwards.
  std::shared_ptr<MessageModel> stopMessageAudioModel();

  std::size_t numberOfPhotosInPhotoBrowser(PhotoBrowser&) override;
  std::shared_ptr<PhotoBrowserPhoto> photoAtIndex(PhotoBrowser&, std::size_t index) override;

 private:
  std::shared_ptr<PhotoBrowser> photoBrowser_;
  std::shared_ptr<UINavigationController> photoNavigationController_;
  std::weak_ptr<UIWindow> keyWindow_;
  bool keyWindowTaken_ = false;
  std::vector<std::shared_ptr<PhotoBrowserPhoto>> photos_;
  std::shared_ptr<MessageModel> audioMessageModel_;
};
