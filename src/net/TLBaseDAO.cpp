#include "net/TLBaseDAO.h"

#include <nlohmann/json.hpp>

#include "app/base/TLAppDelegate.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

void DAODelegate::didFinishDAO(TLBaseDAO&, const nlohmann::json&) {}
void DAODelegate::didFailDAO(TLBaseDAO&, const nlohmann::json&) {}

TLBaseDAO::TLBaseDAO() = default;
TLBaseDAO::~TLBaseDAO() = default;

void TLBaseDAO::reloadData() {
  dataArr_.clear();
  currentPage_ = 1;
}

void TLBaseDAO::fetchData() {}

void TLBaseDAO::fetchMoreData() {
  if (loadingData_ || !hasMore_) return;
  ++currentPage_;
  fetchData();
}

void TLBaseDAO::cancel() {}

std::shared_ptr<UIView> TLBaseDAO::viewInDelegate() const {
  const auto delegate = delegate_.lock();
  if (!delegate) return nullptr;
  if (auto screen = std::dynamic_pointer_cast<UIViewController>(delegate)) return screen->view();
  if (auto view = std::dynamic_pointer_cast<UIView>(delegate)) {
    for (auto at = view; at; at = at->superview()) {
      const auto next = at->nextResponder();
      if (!next) break;
      if (auto screen = std::dynamic_pointer_cast<UIViewController>(next)) return screen->view();
    }
  }
  const auto application = TLAppDelegate::shared();
  const auto root = application ? application->rootVC() : nullptr;
  if (!root) return nullptr;
  if (auto presented = root->presentedViewController()) return presented->view();
  if (auto navigation = root->navigationController()) return navigation->view();
  return nullptr;
}

void TLBaseDAO::reportFinish(const nlohmann::json& userInfo) {
  if (auto receiver = delegate_.lock()) receiver->didFinishDAO(*this, userInfo);
}

void TLBaseDAO::reportFail(const nlohmann::json& userInfo) {
  if (auto receiver = delegate_.lock()) receiver->didFailDAO(*this, userInfo);
}
