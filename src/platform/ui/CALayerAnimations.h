// CALayerAnimations: the animations attached to layers, by key: the
// phone's -[CALayer addAnimation:forKey:] and its companions, kept here
// beside the layer class (which belongs to the views layer).
//
// Adding under a key that is taken replaces the old animation, which stops
// unfinished; an empty key adds an animation that no key finds. A finite
// animation ends on the run loop's clock (busy until then), tells its
// delegate, and leaves the layer unless isRemovedOnCompletion() is false.
// Endless ones stay until removed.
//
// Ownership: the registry holds the animations; layers are referred to
// weakly and their entries go when they do. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CALayer;
class CAAnimation;

class CALayerAnimations {
 public:
  static void add(const std::shared_ptr<CALayer>& layer,
                  const std::shared_ptr<CAAnimation>& animation, const std::string& key);
  static std::shared_ptr<CAAnimation> animationForKey(const std::shared_ptr<CALayer>& layer,
                                                      const std::string& key);
  // The keys in the order their animations were added (empty keys left out).
  static std::vector<std::string> animationKeysForTesting(const std::shared_ptr<CALayer>& layer);
  static void removeAnimationForKey(const std::shared_ptr<CALayer>& layer, const std::string& key);
};
