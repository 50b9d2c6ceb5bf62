// PromptManager: queues toast bars (TLPromptView's toast form) on the key
// window and shows them one at a time, fading each in. The one the app
// shows is the no-network bar, which stays until removeAllPrompt.
//
// Each queued bar already sits hidden on the key window at index 1 (above
// the root screen, below everything else); the queue only keeps the order.
// A timed bar leaves the window at its end and the next one shows.
//
// Ownership: one shared manager (sharedPromptManager, a
// platform::SharedObject); it
// holds its queue strongly. Delayed calls are cancelled with it. Thread: main.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

class TLPromptView;
class UIImage;

class PromptManager : public NSObject {
 public:
  static constexpr const char* kNoNetworkText = "当前网络不可用，请检查您的网络设置！";
  static constexpr double kFadeInDuration = 0.15;

  static std::shared_ptr<PromptManager> sharedPromptManager();
  ~PromptManager() override;

  void showPromptWithTitle(const std::optional<std::string>& title, const std::string& description,
                           std::int32_t type, double duration = 1.0,
                           std::shared_ptr<UIImage> iconImage = nullptr);
  void showPromptWithTitle(const std::optional<std::string>& title, const std::string& description,
                           std::int32_t type, std::shared_ptr<UIImage> iconImage);
  void showNoNetworkPrompt();
  void removeNoNetworkPrompt();
  void removeAllPrompt();
  void showPrompt();
  // The end of a timed bar: off the window, and the next one shows.
  void removePromptView(const std::shared_ptr<TLPromptView>& prompt);

  const std::deque<std::shared_ptr<TLPromptView>>& promptQueue() const { return promptQueue_; }
  // Only stores the order (the prompts' places on the window are the
  // caller's); an empty entry is left out, since showPrompt shows each one.
  void setPromptQueue(std::deque<std::shared_ptr<TLPromptView>> queue);
  bool promptVisible() const { return promptVisible_; }
  void setPromptVisible(bool visible) { promptVisible_ = visible; }

 private:
  std::deque<std::shared_ptr<TLPromptView>> promptQueue_;
  bool promptVisible_ = false;
};
