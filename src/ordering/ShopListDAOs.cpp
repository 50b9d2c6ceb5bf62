/*
 * Sends one page of a shop list and appends its rows as records. fetchData() takes the function,
 * parameters and list key from the subclass; the reply goes to readPage(), which judges it by the
 * options given and hands a usable list to the subclass's takePage(). To start over, call
 * reloadData() and then fetchData(), since reloadData() sends nothing itself.
 */
#include "ordering/ShopListDAOs.h"

#include <nlohmann/json.hpp>

#include "net/TLZNetwork.h"
#include "ordering/ShopItemModels.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

ShopListDAO::ShopListDAO() = default;

void ShopListDAO::reloadData() {
  restartPaging();
  network().cancel();
}

void ShopListDAO::fetchData() {
  auto setup = setupFor(functionId(), params());
  setup->waitDailog(showWaitDialog(), canCancel());
  setup->setShouldCache(true);
  start(setup, replyHandler(&ShopListDAO::didFinishRequest));
}

void ShopListDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  readPage(reply, error,
           {.listKey = listKey(),
            .more = PageReading::More::RowsFillPage,
            .laterRefusal = PageReading::LaterRefusal::Unexplained,
            .errorCodeRefuses = true},
           [this, &reply](const nlohmann::json& list) { takePage(reply, list); });
}

FruitListDAO::FruitListDAO() = default;

nlohmann::json FruitListDAO::params() const {
  nlohmann::json params = {{"orderByFlag", "sort"},
                           {"orderByDesc", "asc"},
                           {"goodsName", goodsName()},
                           {"pageSize", pageSize()},
                           {"pageNum", currentPage()}};
  if (goodsType()) params["goodsType"] = platform::text::integerValue(*goodsType());
  // The tag ends in what the list was asked by: type 1 with goodsType "12" gives
  // "market_classifyItems$value$12", a search ends in the name. A category list without a
  // goodsType ends right after the last "$".
  params["location"] = type() == 1 ? kClassifyItemsLocation + goodsType().value_or("")
                                   : kSearchItemsLocation + goodsName();
  return params;
}

void FruitListDAO::takePage(const nlohmann::json& reply, const nlohmann::json& list) {
  // Read once for the page, so its goods share one server time and one arrival time and their
  // countdowns run from the same instant.
  const ShopReplyValue currentTime(platform::json::objectForKey(reply, "currentTime"));
  const double arrived = platform::RunLoop::main().now();
  for (const auto& element : list) {
    auto goods = CommodityModel::modelWithDic(element);
    goods->setCurrentTime(currentTime);
    goods->setLoadedAt(arrived);
    dataArr().push_back(std::move(goods));
  }
}

DishesListDAO::DishesListDAO() {
  // Sent as "pageSize", and also the measure of a full page: 20 rows mean there may be more, 19
  // end the paging.
  setPageSize(kPageSize);
}

nlohmann::json DishesListDAO::params() const {
  nlohmann::json params = {
      {"goodsName", goodsName()}, {"pageSize", pageSize()}, {"pageNum", currentPage()}};
  // The order keys and the category are left out when unset, not sent as null.
  if (orderByFlag_) params["orderByFlag"] = *orderByFlag_;
  if (orderByDesc_) params["orderByDesc"] = *orderByDesc_;
  if (goodsType()) params["goodsType"] = platform::text::integerValue(*goodsType());
  return params;
}

void DishesListDAO::takePage(const nlohmann::json&, const nlohmann::json& list) {
  for (const auto& element : list) {
    // A JSON null arrives as an absent value, as the keys are assigned.
    dataArr().push_back(DishesCommodityModel::withValues(element));
  }
}
