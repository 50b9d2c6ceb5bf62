// TLBaseDAO: the base of data-access objects. A subclass builds one call's
// parameters, starts it on the TLZNetwork it owns, turns the reply into
// models and reports to its DAODelegate (usually the screen). The base
// holds what they share: paging, the loading flags, the wait-dialog flags,
// the items fetched so far and the weak delegate, and viewInDelegate(), the
// view that hosts the object's activity indicator or loading box.
//
// For subclasses:
// - Make the TLZNetwork in the constructor, cancel it in the destructor and
//   at the start of a reload (restartPaging(): isReloading set, hasMore and
//   loadingData cleared, currentPage back to 1).
// - Start calls with a finish callback from replyHandler(): it holds the
//   object weakly, so a reply for an object that is gone is dropped.
// - In the reply handler test the error before the reply: "{}" and "[]"
//   arrive as an empty object together with error code 2.
// - Report through reportFinish()/reportFail(), which ask only a live delegate.
// - A list request reads each page's reply with readPage(), whose
//   PageReading names what differs between lists.
//
// Ownership: shared (std::make_shared), owned by its screen, which is
// usually its delegate (held weakly). Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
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

  // How a list request reads one page's reply (readPage()); the defaults
  // are what most lists do.
  struct PageReading {
    // When the rows held go.
    enum class Emptying {
      ReloadReply,        // a reload's reply empties them first, whatever it says
      AcceptedFirstPage,  // a reply to page 1 that "code" accepts, rows or none
      FirstPageReply,     // any reply to page 1 that arrived, whatever it says
      ByTaker,            // never here: the row taker decides
    };
    // What says a further page exists.
    enum class More {
      CountIsPageSize,  // "count" equals the page size
      RowsFillPage,     // the reply's rows fill a page ("count" unread)
      HeldBelowCount,   // dataArr() holds fewer rows than "count"
    };
    // What a refused further page reports once stepped back.
    enum class LaterRefusal {
      Silent,       // nothing: the list asks no more until pulled down
      Unexplained,  // a failure with no information
      Declined,     // a failure with {"Declined": true}
    };

    // What a refused first page reports.
    enum class FirstRefusal {
      Unexplained,  // a failure with no information
      NetError,     // a failure with {"NetError": true}, as a lost exchange
    };

    // Where the reply holds the page's rows.
    std::string_view listKey{};
    Emptying emptying = Emptying::ReloadReply;
    More more = More::CountIsPageSize;
    LaterRefusal laterRefusal = LaterRefusal::Silent;
    // A non-null "errorCode" refuses before "code" is read: a further page
    // steps back and it reports {"errorCode": true}.
    bool errorCodeRefuses = false;
    // Once "code" accepts, an "errorCode" of non-zero integer value (absent
    // or null reads as 0) refuses: a further page steps back and it reports
    // the whole reply.
    bool errorCodeFailsWithReply = false;
    FirstRefusal firstRefusal = FirstRefusal::Unexplained;
    // A page with rows finishes with the whole reply, else with nothing.
    bool finishWithReply = false;
    // For lists kept outside dataArr(): what empties them, and whether none
    // is held (for "IsEmpty"); unset means dataArr().
    std::function<void()> emptyRows{};
    std::function<bool()> holdsNothing{};
  };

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
  // The number of pages, where a subclass reads one from a reply.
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

  // The start of a reload: the next reply replaces the rows, no further
  // page, not loading, page 1. Sends and cancels nothing.
  void restartPaging();
  // fetchMoreData(), but a next page it cannot ask (loading, or none)
  // fails at once with {"Declined": true}, so a list never stays loading.
  void fetchMoreOrDecline();

  // Reads a page's reply, in this order: loading ends and the reload is
  // over (rows emptied as `how` says); a transport error steps a further
  // page back and reports {"NetError": true}; a refusal ("code" not "0")
  // of the first page reports as `how` says (no information by default),
  // of a further page steps back and reports as `how` says; a non-zero
  // "errorCode" refuses when `how` reads it; a non-empty array under the list
  // key goes to `takeRows`, then the count is read and it finishes with no
  // information; anything else steps a further page back, reads the count
  // of a page without rows and reports {"NoData": true, "IsEmpty": …}.
  // A further page is one asked while hasMore() was true.
  void readPage(const nlohmann::json& reply, const std::optional<NSError>& error,
                const PageReading& how, const std::function<void(const nlohmann::json&)>& takeRows);
  // readPage() of a reply whose rows were made where it was read (its
  // setup's list maker), which leaves them out of the reply: `made` holds
  // them in reply order (none when the reply had no list), and a page with
  // any hands them to `takeMade`.
  void readMadePage(const nlohmann::json& reply, const std::optional<NSError>& error,
                    const PageReading& how, std::shared_ptr<Items> made,
                    const std::function<void(Items&)>& takeMade);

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
  // The reading both forms share: `rows` is how many the reply brings.
  void readPageRows(const nlohmann::json& reply, const std::optional<NSError>& error,
                    const PageReading& how, std::size_t rows,
                    const std::function<void()>& takeRows);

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
