/*
 * Keeps the content of one bar entry and passes on two kinds of event: changes of looks and taps.
 * The setters here for title, image, width, custom view, enabled state and tint store the value,
 * then go through notifyChange() to the observers that the bars added. A tap comes in through
 * sendAction(), which runs the action stored by setAction(); replacing the action notifies nobody.
 * Target and observer receivers are weak, so each is checked for life at the moment of the call.
 */
#include "platform/ui/UIBarButtonItem.h"

#include <algorithm>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

namespace {

// Whether `target` ever pointed at something (an expired one still did).
bool wasSet(const std::weak_ptr<NSObject>& target) {
  // An expired weak pointer still refers to its control block, while an empty one has none, so
  // ordering by owner tells them apart; expired() is true for both.
  const std::weak_ptr<NSObject> empty;
  return target.owner_before(empty) || empty.owner_before(target);
}

std::string systemTitle(UIBarButtonSystemItem item) {
  using S = UIBarButtonSystemItem;
  switch (item) {
    case S::Done:
      return "Done";
    case S::Cancel:
      return "Cancel";
    case S::Edit:
      return "Edit";
    case S::Save:
      return "Save";
    case S::Add:
      return "+";
    case S::FlexibleSpace:
    case S::FixedSpace:
      return "";
    case S::Compose:
      return "Compose";
    case S::Reply:
      return "Reply";
    case S::Action:
      return "Share";
    case S::Organize:
      return "Organize";
    case S::Bookmarks:
      return "Bookmarks";
    case S::Search:
      return "Search";
    case S::Refresh:
      return "Refresh";
    case S::Stop:
      return "Stop";
    case S::Camera:
      return "Camera";
    case S::Trash:
      return "Trash";
    case S::Play:
      return "Play";
    case S::Pause:
      return "Pause";
    case S::Rewind:
      return "Rewind";
    case S::FastForward:
      return "Fast Forward";
    case S::Undo:
      return "Undo";
    case S::Redo:
      return "Redo";
  }
  return "";
}

}  // namespace

UIBarButtonItem::UIBarButtonItem(std::string title, UIBarButtonItemStyle style,
                                 std::weak_ptr<NSObject> target, Action action)
    : title_(std::move(title)), style_(style) {
  setAction(std::move(target), std::move(action));
}

UIBarButtonItem::UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
                                 std::weak_ptr<NSObject> target, Action action)
    : image_(std::move(image)), style_(style) {
  setAction(std::move(target), std::move(action));
}

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem systemItem, std::weak_ptr<NSObject> target,
                                 Action action)
    : title_(systemTitle(systemItem)), systemItem_(systemItem) {
  // The other system items keep the default Plain style.
  if (systemItem == UIBarButtonSystemItem::Done) style_ = UIBarButtonItemStyle::Done;
  setAction(std::move(target), std::move(action));
}

UIBarButtonItem::UIBarButtonItem(std::shared_ptr<UIView> customView)
    : customView_(std::move(customView)) {}

UIBarButtonItem::~UIBarButtonItem() = default;

void UIBarButtonItem::setTitle(std::string title) {
  // An equal title ends here, so observers run only for a real change; setEnabled() does the same,
  // while setImage() and setWidth() notify even for an equal value.
  if (title == title_) return;
  title_ = std::move(title);
  notifyChange();
}

void UIBarButtonItem::setImage(std::shared_ptr<UIImage> image) {
  image_ = std::move(image);
  notifyChange();
}

void UIBarButtonItem::setWidth(CGFloat width) {
  width_ = width;
  notifyChange();
}

void UIBarButtonItem::setCustomView(std::shared_ptr<UIView> view) {
  customView_ = std::move(view);
  notifyChange();
}

void UIBarButtonItem::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  notifyChange();
}

void UIBarButtonItem::setTintColor(std::shared_ptr<UIColor> color) {
  tintColor_ = std::move(color);
  notifyChange();
}

void UIBarButtonItem::setAction(std::weak_ptr<NSObject> target, Action action) {
  // Must come before the move, which leaves `target` empty and would make every item look as if it
  // had no target.
  hasTarget_ = wasSet(target);
  target_ = std::move(target);
  action_ = std::move(action);
}

void UIBarButtonItem::sendAction() {
  if (!enabled_ || !action_) return;
  // The action may drop the last other reference to this item, so one is held until the call
  // returns.
  auto keepAlive = sharedSelf();
  if (hasTarget_) {
    // Held through the call so the target outlives its action; a target that has died makes the
    // tap do nothing.
    auto target = target_.lock();
    if (!target) return;
    // Runs a copy, since the action may call setAction() and replace the stored function while it
    // is running.
    auto action = action_;
    action(*this);
  } else {
    auto action = action_;
    action(*this);
  }
}

int UIBarButtonItem::addChangeObserver(const std::weak_ptr<NSObject>& receiver,
                                       std::function<void(UIBarButtonItem&)> changed) {
  // Tokens count up from 1 and removal does not free them for reuse, so removing a token twice
  // does nothing the second time.
  const int token = nextToken_++;
  observers_.push_back({token, receiver, std::move(changed)});
  return token;
}

void UIBarButtonItem::removeChangeObserver(int token) {
  std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

void UIBarButtonItem::notifyChange() {
  // Iterates over a copy because an observer may add or remove observers; one removed during the
  // round is still called in it if its receiver lives.
  const auto observers = observers_;
  for (const auto& o : observers) {
    if (o.changed && o.receiver.lock()) o.changed(*this);
  }
  // Dead receivers are dropped only here, so they stay in the list until the next change.
  std::erase_if(observers_, [](const Observer& o) { return o.receiver.expired(); });
}
