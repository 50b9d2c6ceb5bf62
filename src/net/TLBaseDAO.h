// TLBaseDAO: the base of data-access objects. A subclass builds one call's
// parameters, starts it on the TLZNetwork it owns, turns the reply into
// models and reports to its DAODelegate (usually the screen). The base
// holds what they share: paging, the loading flags, the wait-dialog flags,
// the items fetched so far and the weak delegate, and viewInDelegate(), the
// view that hosts the object's activity indicator or loading box.
//
// For subclasses:
// - Make the TLZNetwork in the constructor, cancel it in the destructor and
//   at the start of a reload (set isReloading, clear hasMore and
//   loadingData, currentPage back to 1).
// - Start calls with a finish callback from replyHandler(): it holds the
//   object weakly, so a reply for an object that is gone is dropped.
// - In the reply handler test the error before the reply: "{}" and "[]"
//   arrive as an empty object together with error code 2.
// - Report through reportFinish()/reportFail(), which ask only a live delegate.
//
// Ownership: shared (std::make_shared), owned by its screen, which is
// usually its delegate (held weakly). Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLRequestSetup.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/WeakBind.h"

class TLBaseDAO;
class UIView;

// The receiver of a data-access object's reports; both do nothing by
// default. userInfo is a JSON object, or null for none.
class DAODelegate {
 public:
  virtual ~DAODelegate() = default;
  virtual void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo);
  virtual void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo);
};

class TLBaseDAO : public NSObject {
 public:
  using Items = std::vector<std::shared_ptr<NSObject>>;

  TLBaseDAO();
  ~TLBaseDAO() override;

  // Empties the items and goes back to page 1; sends nothing.
  virtual void reloadData();
  // Sends the call; nothing in the base.
  virtual void fetchData();
  // The next page, when no call runs and there is one.
  void fetchMoreData();
  virtual void cancel();

  // Where the object's progress views go: the delegate screen's view; for a
  // view, the view of the first controller up its responder chain; else the
  // view of what the root controller presents, or of its navigation
  // controller. None without a delegate or a host.
  std::shared_ptr<UIView> viewInDelegate() const;

  std::int64_t currentPage() const { return currentPage_; }
  void setCurrentPage(std::int64_t page) { currentPage_ = page; }
  std::int64_t pageSize() const { return pageSize_; }
  void setPageSize(std::int64_t size) { pageSize_ = size; }
  std::int64_t pageCount() const { return pageCount_; }
  void setPageCount(std::int64_t count) { pageCount_ = count; }
  std::int64_t totalCount() const { return totalCount_; }
  void setTotalCount(std::int64_t count) { totalCount_ = count; }
  bool hasMore() const { return hasMore_; }
  bool loadingData() const { return loadingData_; }
  void setLoadingData(bool loading) { loadingData_ = loading; }
  bool showWaitDialog() const { return showWaitDialog_; }
  void setShowWaitDialog(bool show) { showWaitDialog_ = show; }
  bool canCancel() const { return canCancel_; }
  void setCanCancel(bool can) { canCancel_ = can; }
  const Items& dataArr() const { return dataArr_; }
  Items& dataArr() { return dataArr_; }
  bool isEmpty() const { return empty_; }
  std::shared_ptr<DAODelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<DAODelegate>& delegate) { delegate_ = delegate; }

 protected:
  void setHasMore(bool more) { hasMore_ = more; }
  void reportFinish(const nlohmann::json& userInfo);
  void reportFail(const nlohmann::json& userInfo);

  // A finish callback that calls `handler` on this object while it lives.
  template <class Self>
  TLRequestSetup::FinishBlock replyHandler(void (Self::*handler)(const nlohmann::json&,
                                                                 const std::optional<NSError>&)) {
    return platform::weakBind(weakSelf<Self>(), handler);
  }

  // The next reply replaces the items; subclasses set it on reload and
  // clear it when that reply has come.
  bool isReloading = false;

 private:
  std::int64_t currentPage_ = 1;
  std::int64_t pageSize_ = 10;
  std::int64_t pageCount_ = 0;
  std::int64_t totalCount_ = 0;
  bool hasMore_ = false;
  bool loadingData_ = false;
  bool showWaitDialog_ = false;
  bool canCancel_ = false;
  bool empty_ = false;
  Items dataArr_;
  std::weak_ptr<DAODelegate> delegate_;
};
