/*
 * Puts each new bar on the key window hidden, queues it, and shows queued bars in order.
 * showPromptWithTitle starts the chain when promptVisible_ is false; showPrompt takes the front
 * bar and raises that flag; for a timed bar a delayed call reaches removePromptView, which lowers
 * it and calls showPrompt again. removeAllPrompt breaks the chain at whatever point it has
 * reached.
 */
#include "ui/PromptManager.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "ui/TLPromptView.h"

std::shared_ptr<PromptManager> PromptManager::sharedPromptManager() {
  static platform::SharedObject<PromptManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

PromptManager::~PromptManager() {
  NSObject::cancelPreviousPerformRequests(this);
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void PromptManager::showPromptWithTitle(const std::optional<std::string>& title,
                                        const std::string& description, std::int32_t type,
                                        double duration, std::shared_ptr<UIImage> iconImage) {
  auto prompt = TLPromptView::initWithTitle(title, description, type, std::move(iconImage));
  prompt->setHidden(true);
  prompt->setPromptType(type);
  prompt->setDuration(duration);
  if (auto window = UIApplication::sharedApplication()->keyWindow()) {
    // The index may not pass the number of subviews: a window with none takes the bar at 0, one
    // with three takes it at 1.
    window->insertSubview(prompt, std::min<std::size_t>(1, window->subviews().size()));
  }
  promptQueue_.push_back(prompt);
  if (!promptVisible_) showPrompt();
}

void PromptManager::showPromptWithTitle(const std::optional<std::string>& title,
                                        const std::string& description, std::int32_t type,
                                        std::shared_ptr<UIImage> iconImage) {
  // The 1.0 has to be spelled out. Without it the four-argument call would pick this same overload
  // and recurse without end.
  showPromptWithTitle(title, description, type, 1.0, std::move(iconImage));
}

void PromptManager::showNoNetworkPrompt() {
  showPromptWithTitle(std::nullopt, kNoNetworkText, 0, 0.0, nullptr);
}

void PromptManager::removeNoNetworkPrompt() {
  removeAllPrompt();
}

void PromptManager::removeAllPrompt() {
  if (auto window = UIApplication::sharedApplication()->keyWindow()) {
    // The bars are gathered first, since taking views off the window while walking its subviews
    // could upset the loop.
    std::vector<std::shared_ptr<UIView>> prompts;
    for (const auto& view : window->subviews()) {
      if (std::dynamic_pointer_cast<TLPromptView>(view)) prompts.push_back(view);
    }
    for (const auto& view : prompts) view->removeFromSuperview();
  }
  promptVisible_ = false;
  promptQueue_.clear();
  // A removal still pending for an old bar could otherwise lower promptVisible_ while a newer bar
  // is up, and start the next one too early.
  NSObject::cancelPreviousPerformRequests(this);
}

void PromptManager::setPromptQueue(std::deque<std::shared_ptr<TLPromptView>> queue) {
  std::erase(queue, nullptr);
  promptQueue_ = std::move(queue);
}

// Does not test promptVisible_ itself, so a caller must check it first or a second bar appears
// over the present one.
void PromptManager::showPrompt() {
  if (promptQueue_.empty()) return;
  promptVisible_ = true;
  auto prompt = promptQueue_.front();
  promptQueue_.pop_front();
  // Height 0: the bar's content still draws (it does not clip) and touches
  // reach the views beneath.
  const CGRect f = prompt->frame();
  const CGRect shown{{f.origin.x, prompt->postOffset()}, {f.size.width, 0}};
  prompt->setFrame(shown);
  prompt->setHidden(false);
  prompt->setNeedsDisplay();
  prompt->setAlpha(0);
  UIViewAnimation::animateWithDuration(
      kFadeInDuration, platform::weakBind(prompt, [](TLPromptView& p) {
        const CGRect now = p.frame();
        p.setFrame(CGRect{{now.origin.x, p.postOffset()}, {now.size.width, now.size.height}});
        p.setAlpha(1);
      }));
  // A duration of 0 schedules nothing: promptVisible_ stays true and later bars wait in the queue
  // behind this one.
  if (prompt->duration() > 0) {
    // A delayed call never outlives its target, so `this` is safe here.
    std::weak_ptr<TLPromptView> weakPrompt = prompt;
    performAfterDelay(prompt->duration(), [this, weakPrompt] {
      if (auto p = weakPrompt.lock()) removePromptView(p);
    });
  }
}

void PromptManager::removePromptView(const std::shared_ptr<TLPromptView>& prompt) {
  if (prompt) prompt->removeFromSuperview();
  // Lowered before showPrompt, which raises it again only if another bar is waiting.
  promptVisible_ = false;
  showPrompt();
}
