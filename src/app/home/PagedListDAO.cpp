#include "app/home/PagedListDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"

PagedListDAO::PagedListDAO() : network_(TLZNetwork::network()) {}

PagedListDAO::~PagedListDAO() {
  network_->cancel();
}

void PagedListDAO::reloadData() {
  isReloading = true;
  setHasMore(false);
  setLoadingData(false);
  setCurrentPage(1);
  network_->cancel();
}

void PagedListDAO::cancel() {
  network_->cancel();
}

void PagedListDAO::readPage(const nlohmann::json& reply, const std::optional<NSError>& error,
                            std::string_view listKey,
                            const std::function<void(const nlohmann::json&)>& takeItems) {
  const auto stepBack = [this] {
    if (hasMore()) setCurrentPage(currentPage() - 1);
  };
  if (error) {
    stepBack();
    return reportFail({{"NetError", true}});
  }
  if (TLModel::descriptionForKey(reply, "code") != "0") {
    if (hasMore()) return stepBack();
    return reportFail(nullptr);
  }
  const auto readCount = [this, &reply] {
    setTotalCount(TLModel::integerForKey(reply, "count").value_or(0));
    setHasMore(totalCount() == pageSize());
  };
  const auto* items = platform::json::find(reply, listKey);
  if (items && items->is_array() && !items->empty()) {
    takeItems(*items);
    readCount();
    return reportFinish(nullptr);
  }
  stepBack();
  readCount();
  reportFail({{"NoData", true}, {"IsEmpty", dataArr().empty()}});
}
