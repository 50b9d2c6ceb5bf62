/*
 * Keeps a process-wide table from layers to their attached animations and lets AnimationTimeline
 * time the ends. Adding first detaches whatever the new animation displaces, then schedules an end
 * if it is finite; when that end fires, ended() marks or drops the entry. Lookups go through
 * entryFor(), which first sweeps out layers that have gone. Stop events are sent after the table
 * is updated, because a delegate may change the table again.
 */
#include "platform/ui/CALayerAnimations.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CALayer.h"

namespace {

struct Attached {
  std::string key;
  std::shared_ptr<CAAnimation> animation;
  platform::AnimationTimeline::Token end = 0;  // 0: endless
  // Stays true for an ended animation that is kept on its layer, so that detaching it later does
  // not report a second stop.
  bool finished = false;
};

struct LayerEntry {
  // The map key is a bare address that a later layer may reuse; this tells whether the entry's own
  // layer still lives.
  std::weak_ptr<CALayer> layer;
  std::vector<Attached> animations;
};

std::map<const CALayer*, LayerEntry>& registry() {
  // Never destroyed: views may stop their animations (a spinner of a request
  // that ends with its shared manager) at any point of the process's exit.
  static auto* entries = new std::map<const CALayer*, LayerEntry>();
  return *entries;
}

// Entries of layers that have gone; their animations end unfinished, silently.
void forgetGoneLayers() {
  auto& entries = registry();
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.layer.expired()) {
      // An endless animation's 0 matches nothing here, since the timeline's tokens start at 1.
      for (auto& a : it->second.animations) platform::AnimationTimeline::cancel(a.end);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

LayerEntry* entryFor(const std::shared_ptr<CALayer>& layer) {
  if (!layer) return nullptr;
  forgetGoneLayers();
  auto it = registry().find(layer.get());
  return it == registry().end() ? nullptr : &it->second;
}

void tellStopped(const std::shared_ptr<CAAnimation>& animation, bool finished) {
  if (auto delegate = animation->delegate()) delegate->animationDidStop(*animation, finished);
}

// Takes the animations matching `match` off the layer, then tells their
// delegates, so a delegate may add animations again.
template <class Match>
void detach(const std::shared_ptr<CALayer>& layer, Match match) {
  LayerEntry* entry = entryFor(layer);
  if (!entry) return;
  std::vector<Attached> removed;
  auto& list = entry->animations;
  for (auto it = list.begin(); it != list.end();) {
    if (match(*it)) {
      removed.push_back(std::move(*it));
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& a : removed) {
    if (a.finished) continue;
    platform::AnimationTimeline::cancel(a.end);
    tellStopped(a.animation, false);
  }
}

void ended(const std::weak_ptr<CALayer>& weakLayer, const std::shared_ptr<CAAnimation>& animation) {
  auto layer = weakLayer.lock();
  LayerEntry* entry = entryFor(layer);
  if (!entry) return;
  auto& list = entry->animations;
  // Matched by object, because several animations may share the empty key. Nothing is found if the
  // animation was detached first.
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Attached& a) { return a.animation == animation; });
  if (it == list.end()) return;
  it->finished = true;
  if (animation->isRemovedOnCompletion()) list.erase(it);
  tellStopped(animation, true);
}

}  // namespace

void CALayerAnimations::add(const std::shared_ptr<CALayer>& layer,
                            const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
  if (!layer || !animation) return;
  if (!key.empty()) {
    detach(layer, [&](const Attached& a) { return a.key == key; });
  }
  // The same object may already be attached under another key. Detaching it keeps one entry per
  // animation on this layer, which the search in ended() relies on.
  detach(layer, [&](const Attached& a) { return a.animation == animation; });
  forgetGoneLayers();
  // Looked up only after both detach calls, since the delegates they tell may have altered the
  // table.
  LayerEntry& entry = registry()[layer.get()];
  entry.layer = layer;
  Attached attached{key, animation, 0};
  if (!animation->repeatsForever()) {
    std::weak_ptr<CALayer> weakLayer = layer;
    // The end refers to the layer weakly, so a running animation does not keep its layer alive.
    attached.end = platform::AnimationTimeline::schedule(
        animation->activeDuration(),
        platform::weakBind(animation,
                           [weakLayer](const std::shared_ptr<CAAnimation>& running) {
                             ended(weakLayer, running);
                           }),
        "the layer animation \"" + key + "\"");
  }
  entry.animations.push_back(std::move(attached));
  // Told last, so that a delegate can already find or remove the animation by its key.
  if (auto delegate = animation->delegate()) delegate->animationDidStart(*animation);
}

std::shared_ptr<CAAnimation> CALayerAnimations::animationForKey(
    const std::shared_ptr<CALayer>& layer, const std::string& key) {
  LayerEntry* entry = entryFor(layer);
  if (!entry || key.empty()) return nullptr;
  for (const auto& a : entry->animations) {
    if (a.key == key) return a.animation;
  }
  return nullptr;
}

std::vector<std::string> CALayerAnimations::animationKeysForTesting(
    const std::shared_ptr<CALayer>& layer) {
  std::vector<std::string> keys;
  if (LayerEntry* entry = entryFor(layer)) {
    for (const auto& a : entry->animations) {
      if (!a.key.empty()) keys.push_back(a.key);
    }
  }
  return keys;
}

void CALayerAnimations::removeAnimationForKey(const std::shared_ptr<CALayer>& layer,
                                              const std::string& key) {
  // Animations added without a key all carry the empty one, so matching it would take every one of
  // them off.
  if (key.empty()) return;
  detach(layer, [&](const Attached& a) { return a.key == key; });
}
