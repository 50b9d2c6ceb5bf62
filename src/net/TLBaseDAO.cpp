/*
 * Keeps the paging state of a list request and turns each reply into one outcome for the delegate.
 * Asking for a further page raises the page number before the call is sent; readPageRows() lowers
 * it again when that page fails or is empty, so the next request asks for the same page.
 * readPage() and readMadePage() differ only in where the rows come from and share that one
 * reading. It also finds the view that hosts progress displays.
 */
#include "net/TLBaseDAO.h"

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "net/TLModel.h"
#include "platform/foundation/JSONValue.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

void DAODelegate::didFinishDAO(TLBaseDAO&, const nlohmann::json&) {}
void DAODelegate::didFailDAO(TLBaseDAO&, const nlohmann::json&) {}

TLBaseDAO::TLBaseDAO() = default;
TLBaseDAO::~TLBaseDAO() = default;

// Leaves hasMore and the loading flag alone, whereas restartPaging() resets those and keeps the
// rows until a reply comes.
void TLBaseDAO::reloadData() {
  dataArr_.clear();
  currentPage_ = 1;
}

void TLBaseDAO::fetchData() {}

void TLBaseDAO::fetchMoreData() {
  if (loadingData_ || !hasMore_) return;
  // Raised first so that fetchData() already sees the wanted page.
  ++currentPage_;
  fetchData();
}

void TLBaseDAO::cancel() {}

std::shared_ptr<UIView> TLBaseDAO::viewInDelegate() const {
  const auto delegate = delegate_.lock();
  if (!delegate) return nullptr;
  if (auto screen = std::dynamic_pointer_cast<UIViewController>(delegate)) return screen->view();
  if (auto view = std::dynamic_pointer_cast<UIView>(delegate)) {
    // The walk starts at the delegate view itself. A next responder that is no controller moves it
    // up one superview; running out of either falls through to the root controller below.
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
  // The locked pointer keeps the receiver alive until its report returns.
  if (auto receiver = delegate_.lock()) receiver->didFinishDAO(*this, userInfo);
}

void TLBaseDAO::reportFail(const nlohmann::json& userInfo) {
  if (auto receiver = delegate_.lock()) receiver->didFailDAO(*this, userInfo);
}

void TLBaseDAO::restartPaging() {
  isReloading = true;
  // Besides stopping further pages, this makes the next reply count as a first page in
  // readPageRows(), so a failure does not lower the page number.
  hasMore_ = false;
  loadingData_ = false;
  currentPage_ = 1;
}

void TLBaseDAO::fetchMoreOrDecline() {
  if (loadingData_ || !hasMore_) return reportFail({{"Declined", true}});
  ++currentPage_;
  fetchData();
}

void TLBaseDAO::readPage(const nlohmann::json& reply, const std::optional<NSError>& error,
                         const PageReading& how,
                         const std::function<void(const nlohmann::json&)>& takeRows) {
  const auto* rows = platform::json::find(reply, how.listKey);
  // Anything but an array counts as no rows. The callback below runs only for a count above 0, so
  // a null pointer is never dereferenced.
  const std::size_t count = rows && rows->is_array() ? rows->size() : 0;
  readPageRows(reply, error, how, count, [&] { takeRows(*rows); });
}

void TLBaseDAO::readMadePage(const nlohmann::json& reply, const std::optional<NSError>& error,
                             const PageReading& how, std::shared_ptr<Items> made,
                             const std::function<void(Items&)>& takeMade) {
  readPageRows(reply, error, how, made ? made->size() : 0, [&] { takeMade(*made); });
}

void TLBaseDAO::readPageRows(const nlohmann::json& reply, const std::optional<NSError>& error,
                             const PageReading& how, std::size_t rows,
                             const std::function<void()>& takeRows) {
  using Emptying = PageReading::Emptying;
  using More = PageReading::More;
  using LaterRefusal = PageReading::LaterRefusal;
  const auto emptyRows = [this, &how] {
    if (how.emptyRows) return how.emptyRows();
    dataArr_.clear();
  };
  // Cleared before any report, so a delegate that asks for the next page from within its report is
  // not turned away as still loading.
  loadingData_ = false;
  // Comes before the error test: with this choice even a reload that fails in transport empties
  // the list.
  if (isReloading && how.emptying == Emptying::ReloadReply) emptyRows();
  isReloading = false;

  // Asked while more were promised: its failure asks the same page again next time.
  const bool laterPage = hasMore_;
  // Uses the value saved above because readCount() overwrites hasMore_. If page 3 fails, the
  // number goes back to 2 and the next request raises it to 3 again; a first page stays at 1.
  const auto stepBack = [this, laterPage] {
    if (laterPage) --currentPage_;
  };
  if (error) {
    stepBack();
    return reportFail({{"NetError", true}});
  }
  // Placed after the error test, so a lost exchange keeps the rows, but before the refusals, so a
  // refused first page still clears them.
  if (how.emptying == Emptying::FirstPageReply && currentPage_ == 1) emptyRows();
  if (how.errorCodeRefuses) {
    const auto* errorCode = platform::json::find(reply, "errorCode");
    if (errorCode && !errorCode->is_null()) {
      stepBack();
      return reportFail({{"errorCode", true}});
    }
  }
  if (TLModel::descriptionForKey(reply, "code") != "0") {
    if (!laterPage) {
      if (how.firstRefusal == PageReading::FirstRefusal::NetError) {
        return reportFail({{"NetError", true}});
      }
      return reportFail(nullptr);
    }
    stepBack();
    if (how.laterRefusal == LaterRefusal::Unexplained) return reportFail(nullptr);
    if (how.laterRefusal == LaterRefusal::Declined) return reportFail({{"Declined", true}});
    return;
  }
  if (how.errorCodeFailsWithReply && TLModel::integerForKey(reply, "errorCode").value_or(0) != 0) {
    stepBack();
    return reportFail(reply);
  }
  // Past every refusal, so rows held survive a first page that was turned down.
  if (how.emptying == Emptying::AcceptedFirstPage && currentPage_ == 1) emptyRows();

  const auto readCount = [this, &how, &reply, rows] {
    if (how.more == More::RowsFillPage) {
      totalCount_ = static_cast<std::int64_t>(rows);
      // With a page size of 10, 10 rows promise another page and 7 do not; an empty page never
      // does.
      hasMore_ = rows > 0 && totalCount_ == pageSize_;
      return;
    }
    totalCount_ = TLModel::integerForKey(reply, "count").value_or(0);
    hasMore_ = how.more == More::HeldBelowCount
                   ? static_cast<std::int64_t>(dataArr_.size()) < totalCount_
                   : totalCount_ == pageSize_;
  };
  if (rows > 0) {
    // The rows must be taken before the count is read, since HeldBelowCount measures dataArr(): 10
    // held plus 10 new against a count of 25 gives 20 < 25, so more remain. The report comes last
    // and sees both updated.
    takeRows();
    readCount();
    return reportFinish(how.finishWithReply ? reply : nlohmann::json(nullptr));
  }
  stepBack();
  readCount();
  // IsEmpty speaks of the whole list, not this page: an empty page 3 after two full ones reports
  // NoData true and IsEmpty false.
  reportFail(
      {{"NoData", true}, {"IsEmpty", how.holdsNothing ? how.holdsNothing() : dataArr_.empty()}});
}
