/*
 * Keeps one process-wide weak reference to the first responder and passes unhandled touches along
 * the chain. becomeFirstResponder and resignFirstResponder check permission, then leave the slot
 * to takeFirstResponderStatus and dropFirstResponderStatus. Taking over makes the current holder
 * resign first, with a depth counter raised meanwhile so that callers can tell a handover from a
 * plain resignation.
 */
#include "platform/ui/UIResponder.h"

namespace {

// One keyboard, one first responder, as on the phone. Never destroyed: a
// field that goes at exit may still resign.
std::weak_ptr<UIResponder>& firstResponderSlot() {
  static auto* slot = new std::weak_ptr<UIResponder>();
  return *slot;
}

// A count, not a flag: a resignation can start another takeover, and the end of the inner one must
// not hide the outer one.
int gHandoverDepth = 0;

}  // namespace

UIResponder::UIResponder() = default;
UIResponder::~UIResponder() = default;

std::shared_ptr<UIResponder> UIResponder::nextResponder() const {
  return nullptr;
}

bool UIResponder::isFirstResponder() const {
  auto current = firstResponderSlot().lock();
  return current && current.get() == this;
}

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() {
  return firstResponderSlot().lock();
}

bool UIResponder::isHandingOverFirstResponder() {
  return gHandoverDepth > 0;
}

bool UIResponder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  return takeFirstResponderStatus();
}

bool UIResponder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  dropFirstResponderStatus();
  return true;
}

bool UIResponder::takeFirstResponderStatus() {
  auto self = sharedSelf<UIResponder>();
  if (!self) return false;
  if (auto current = firstResponderSlot().lock(); current && current != self) {
    ++gHandoverDepth;
    const bool resigned = current->resignFirstResponder();
    --gHandoverDepth;
    // A refusal returns before the slot is written, so this responder does not gain the status.
    if (!resigned) return false;
    // Resigning may have handed the status to someone else; this still wins.
  }
  firstResponderSlot() = self;
  return true;
}

void UIResponder::dropFirstResponderStatus() {
  // Checked so that a responder that no longer holds the status can't clear it for its successor.
  if (isFirstResponder()) firstResponderSlot().reset();
}

void UIResponder::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // The base nextResponder returns null, so a touch that nobody handles is dropped at the chain's
  // end.
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void UIResponder::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void UIResponder::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void UIResponder::touchesCancelled(const UITouchSet& touches,
                                   const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}
