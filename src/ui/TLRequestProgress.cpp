/*
 * Puts a loading box or an activity indicator into a data-access object's host view and registers
 * it with the call's setup, handing the caller only a weak reference.
 */
#include "ui/TLRequestProgress.h"

#include <utility>

#include "net/TLAnimatingView.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "ui/TLLoadingView.h"
#include "ui/UIViewTLCategory.h"
#include "ui/UIViewTLLoading.h"

std::weak_ptr<UIView> showLoadingBox(const TLBaseDAO& dao, TLRequestSetup& setup,
                                     const std::string& text) {
  const auto host = dao.viewInDelegate();
  if (!host) return {};
  auto loading = tlLoadingAtCenter(*host, text);
  // Taken before the move below, which leaves `loading` empty.
  std::weak_ptr<UIView> shown = loading;
  setup.setLoading(std::move(loading));
  return shown;
}

std::weak_ptr<UIView> showActivity(const TLBaseDAO& dao, TLRequestSetup& setup) {
  const auto host = dao.viewInDelegate();
  if (!host) return {};
  auto indicator = activityAtCenter(*host);
  std::weak_ptr<UIView> shown = indicator;
  setup.setActivity(std::move(indicator));
  return shown;
}
