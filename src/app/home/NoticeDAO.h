// NoticeDAO: pages through the school's notices ("getNoticeList", ten to a
// page, cached so that a failed exchange is answered from the last good
// reply) and keeps them in dataArr() in the server's order.
//
// The screen sets refresh() before each load: 1 a reload (the held notices
// go only when the reply brings notices), 2 a further page; the first load
// runs with 0. hasMore() is true exactly when the reply's "count" is 10.
// Only a non-empty "noticeItems" array holds notices; anything else is a
// reply without notices. A further page that fails or brings nothing steps
// the page back, so the next attempt asks the same page again.
//
// Reports: finish with no information; fail with {"NetError": true} for a
// transport error, {"NoData": true, "IsEmpty": …} for a reply without
// notices, no information for a refused reload (a refused further page is
// not reported).
//
// Ownership: shared (std::make_shared), owned by the notice list, its
// delegate (held weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"

inline constexpr const char* kGetNoticeListFunctionId = "getNoticeList";
inline constexpr const char* kNoticeListLocation = "notice_list$value$";

class NoticeDAO : public TLPagedDAO {
 public:
  static constexpr int kRefreshFirst = 0;
  static constexpr int kRefreshReload = 1;
  static constexpr int kRefreshMore = 2;

  NoticeDAO();

  int refresh() const { return refresh_; }
  void setRefresh(int refresh) { refresh_ = refresh; }

  void fetchData() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  int refresh_ = kRefreshFirst;
};
