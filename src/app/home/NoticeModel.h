// NoticeModel: one notice of the notice list, read from one element of
// "getNoticeList"'s "noticeItems". A JSON null counts as absent; an element
// that is not a dictionary gives a notice with every field empty. The date
// is the server's "dateTime" text as it comes.
//
// Ownership: shared (modelWithDic()), held by the notice list's data-access
// object. Thread: main.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class NoticeModel : public TLModelOf<NoticeModel> {
 public:
  using Text = std::optional<std::string>;

  const Text& title() const { return title_; }
  // The notice as HTML, shown when it has no detail address.
  const Text& content() const { return content_; }
  const Text& imgUrl() const { return imgUrl_; }
  const Text& detailUrl() const { return detailUrl_; }
  const Text& author() const { return author_; }
  // "id"; 0 when absent.
  long long noticeId() const { return noticeId_; }
  // "dateTime".
  const Text& time() const { return time_; }

  void setDataWithDic(const nlohmann::json& dic) override;

 private:
  Text title_, content_, imgUrl_, detailUrl_, author_, time_;
  long long noticeId_ = 0;
};
