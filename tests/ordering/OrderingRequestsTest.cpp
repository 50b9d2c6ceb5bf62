// The ordering requests against the fake server: what each sends, how the
// shop lists page and read their replies, how submissions, payments and the
// other order actions judge a reply, and how the order list pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ordering/GoodsOrderActionDAOs.h"
#include "ordering/OrderListDAOs.h"
#include "ordering/OrderRecords.h"
#include "ordering/OrderSubmitDAOs.h"
#include "ordering/OrderTypeDAOs.h"
#include "ordering/ShopItemModels.h"
#include "ordering/ShopListDAOs.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/RunLoop.h"
#include "support/DAOTest.h"
#include "support/ViewTexts.h"

namespace ordering_requests_test {
namespace {

using dao_replies::body;
using dao_replies::dropped;
using nlohmann::json;
using Report = DAOReportScreen::Report;

// What a report carries when the connection was lost and no stored page could answer. The order
// list reports the same object when its first page is refused.
const json kNetError = {{"NetError", true}};

// Builds a goods reply whose IDs run from `first` to `first + count - 1`, so goodsPage(11, 4)
// holds 11 to 14. The elements carry a "currentTime" of their own that differs from the reply's,
// which lets a test tell which of the two a record ended up with.
json goodsPage(int first, int count) {
  json items = json::array();
  for (int i = 0; i < count; ++i) {
    items.push_back({{"id", first + i}, {"name", "商品"}, {"currentTime", "元素自己的时间"}});
  }
  return {{"code", "0"}, {"goodsItems", items}, {"currentTime", "2026-12-18 10:00:00"}};
}

// The rows say category "9" while the test asks for "1", so a row that kept its own value would
// show. "count" repeats the number of rows sent, and the order list reads from it whether more
// pages follow.
json orderPage(int first, int count) {
  json rows = json::array();
  for (int i = 0; i < count; ++i) {
    rows.push_back({{"orderId", "SP" + std::to_string(first + i)}, {"typeId", "9"}});
  }
  return {{"code", "0"}, {"orderItems", rows}, {"count", count}};
}

// The helpers note how many reports the screen holds before sending and then wait for one more, so
// a report left from an earlier request is not taken for the new answer. They allow one report per
// request; a test that expects silence has to count for itself.
class OrderingRequestsTest : public DAOTest {
 protected:
  // Sends through `send` and gives the report it brings.
  template <class Send>
  Report await(Send send) {
    // Taken before `send` runs, so that a report which comes while sending still counts as the new
    // one.
    const auto before = screen->reports.size();
    send();
    [&] { waitForReports(before + 1); }();
    return lastReport();
  }
  // A load-more; false when nothing went out.
  bool more(TLBaseDAO& dao) {
    const auto before = screen->reports.size();
    dao.fetchMoreData();
    // With nothing under way no report would follow, so the helper returns here instead of waiting
    // for one. Callers assert the result, because lastReport() would otherwise still be the
    // previous one.
    if (!dao.loadingData()) return false;
    [&] { waitForReports(before + 1); }();
    return true;
  }
  // reloadData() comes first and sends nothing by itself; fetchData() then asks for page 1. One
  // report is awaited for the pair.
  template <class DAO>
  Report reload(DAO& dao) {
    return await([&] {
      dao.reloadData();
      dao.fetchData();
    });
  }
};

// Whole bodies are compared, so a parameter too many fails as surely as one left out. The outcome
// of the reloads is not looked at here, which is why an empty dishes reply will do.
TEST_F(OrderingRequestsTest, ShopListsSendTheirParametersAndTags) {
  const auto goods = make<FruitListDAO>();
  goods->setType(1);
  goods->setGoodsType("12");
  server.reply("getItems", body(goodsPage(1, 3)));
  // The category was set as the text "12" and goes out as the number 12, while the tag "location"
  // carries it as text at its end.
  reload(*goods);
  EXPECT_EQ(lastBody(), json({{"orderByFlag", "sort"},
                              {"orderByDesc", "asc"},
                              {"goodsName", ""},
                              {"pageSize", 10},
                              {"pageNum", 1},
                              {"goodsType", 12},
                              {"location", "market_classifyItems$value$12"}}));

  // With a goods name set and no type, the tag changes to the search one and ends in the name
  // instead of the category.
  const auto search = make<FruitListDAO>();
  search->setGoodsType("1");
  search->setGoodsName("苹果");
  server.reply("getItems", body(goodsPage(1, 3)));
  reload(*search);
  EXPECT_EQ(lastBody()["location"], "market_searchItems$value$苹果");
  EXPECT_EQ(lastBody()["goodsName"], "苹果");

  // The canteen asks for 20 records a page where the goods shop asks for 10, and its body has no
  // "location". The full-page checks in the tests below depend on these two sizes.
  const auto dishes = make<DishesListDAO>();
  dishes->setGoodsType("1");
  dishes->setOrderByFlag("saleQuantity");
  dishes->setOrderByDesc("desc");
  server.reply("getDishes", body({{"code", "0"}, {"dishesItems", json::array()}}));
  reload(*dishes);
  EXPECT_EQ(lastBody(), json({{"orderByFlag", "saleQuantity"},
                              {"orderByDesc", "desc"},
                              {"goodsName", ""},
                              {"pageSize", 20},
                              {"pageNum", 1},
                              {"goodsType", 1}}));
}

// Follows one list through a full page, an empty one, a refused one and a short one, then through
// reloads that fail. The steps build on each other: the page number and the records held carry
// over from one block to the next.
TEST_F(OrderingRequestsTest, AGoodsListPagesAndStampsItsRecords) {
  const auto dao = make<FruitListDAO>();
  dao->setType(1);
  dao->setGoodsType("1");
  // Moves the run loop's clock on before the request, so a record stamped with an earlier time
  // would fall below `arrivedFrom`.
  platform::RunLoop::main().advance(42);
  const double arrivedFrom = platform::RunLoop::main().now();
  server.reply("getItems", body(goodsPage(1, 10)));
  EXPECT_EQ(reload(*dao), (Report{"finish", nullptr}));
  // Ten records fill a page of ten, so another page may follow.
  EXPECT_TRUE(dao->hasMore());
  ASSERT_EQ(dao->dataArr().size(), 10u);
  for (const auto& record : dao->dataArr()) {
    const auto item = std::dynamic_pointer_cast<CommodityModel>(record);
    ASSERT_TRUE(item);
    // The reply's time takes the place of the one the element brought along.
    EXPECT_EQ(item->currentTime().json(), "2026-12-18 10:00:00");
    EXPECT_GE(item->loadedAt(), arrivedFrom);
    // The arrival time is for local use and must stay out of the order line that goes to the
    // server.
    EXPECT_EQ(item->getDicWithCommodityModel().count("loadedAt"), 0u);
  }

  // An empty next page: no more, the page steps back.
  server.reply("getItems", body({{"code", "0"}, {"goodsItems", json::array()}}));
  // Page 2 is asked for and comes back empty, so the page number returns to 1 and the ten records
  // stay. "IsEmpty" tells whether the list itself holds nothing, hence false here and true after
  // the empty reload further down.
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastBody()["pageNum"], 2);
  EXPECT_EQ(lastReport(), (Report{"fail", {{"NoData", true}, {"IsEmpty", false}}}));
  EXPECT_EQ(dao->currentPage(), 1);
  EXPECT_FALSE(dao->hasMore());
  EXPECT_EQ(dao->dataArr().size(), 10u);

  // A refused further page is reported (with nothing) and asked again.
  server.reply("getItems", body(goodsPage(1, 10)));
  // The empty page ended the paging, so a full first page is loaded again before the next
  // load-more.
  reload(*dao);
  server.reply("getItems", body({{"code", "1"}}));
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastReport(), (Report{"fail", nullptr}));
  EXPECT_EQ(dao->currentPage(), 1);
  // The retry asks for page 2 again, because the refusal put the number back to 1. Ten records and
  // four make 14, and four are fewer than a page, so the list ends.
  server.reply("getItems", body(goodsPage(11, 4)));
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastBody()["pageNum"], 2);
  EXPECT_EQ(dao->dataArr().size(), 14u);
  EXPECT_FALSE(dao->hasMore());

  // Any "errorCode" fails a page, "0" too; a reload's reply empties the
  // list whatever it says.
  server.reply("getItems",
               body({{"code", "0"}, {"errorCode", "0"}, {"goodsItems", {{{"id", 1}}}}}));
  // Here a text "0" is enough to fail the page, although an order submission takes the same value
  // as success. The report carries a flag in place of the reply, and the record that came with it
  // is not kept.
  EXPECT_EQ(reload(*dao), (Report{"fail", {{"errorCode", true}}}));
  EXPECT_TRUE(dao->dataArr().empty());
  server.reply("getItems",
               body({{"code", "0"}, {"errorCode", nullptr}, {"goodsItems", json::array()}}));
  // A null "errorCode" does not count as one, so the reply gets as far as the check for records
  // and fails there for having none.
  EXPECT_EQ(reload(*dao), (Report{"fail", {{"NoData", true}, {"IsEmpty", true}}}));
  server.reply("getItems", body({{"code", "2"}}));
  EXPECT_EQ(reload(*dao), (Report{"fail", nullptr}));
}

// Uses the canteen list with its page size of 20: twenty dishes mean more may follow, thirteen
// mean the end. The last part relies on the thirteen having been the latest first page to arrive
// for category 1.
TEST_F(OrderingRequestsTest, AReloadDropsTheRunningPageAndTheStoredPageAnswersAFailure) {
  const auto dao = make<DishesListDAO>();
  dao->setGoodsType("1");
  json twenty = json::array();
  for (int i = 0; i < 20; ++i) twenty.push_back({{"id", i + 1}, {"pic", nullptr}});
  server.reply("getDishes", body({{"code", "0"}, {"dishesItems", twenty}}));
  reload(*dao);
  EXPECT_TRUE(dao->hasMore());
  ASSERT_EQ(dao->dataArr().size(), 20u);
  const auto firstDish = std::dynamic_pointer_cast<DishesCommodityModel>(dao->dataArr()[0]);
  ASSERT_TRUE(firstDish);
  EXPECT_FALSE(firstDish->pic());

  // A page under way when the list reloads never reports; the records stay
  // until the reload's reply.
  auto held = body({{"code", "0"}, {"dishesItems", {{{"id", 99}}}}});
  // The server holds this reply back, which keeps the page under way while the list is reloaded.
  // Dish 99 would give it away if it still got in.
  held.stall = true;
  server.reply("getDishes", held);
  dao->fetchMoreData();
  // The first load was request one and this page is request two. Waiting until the server has it
  // makes sure the reload drops a page that was really sent.
  ASSERT_TRUE(waitForRequests(2));
  const auto reports = screen->reports.size();
  dao->reloadData();
  EXPECT_EQ(dao->dataArr().size(), 20u);
  // Released after reloadData(), so the old reply can arrive only when the list has already given
  // it up.
  server.releaseStalled();
  json thirteen = json::array();
  for (int i = 0; i < 13; ++i) thirteen.push_back({{"id", 100 + i}});
  server.reply("getDishes", body({{"code", "0"}, {"dishesItems", thirteen}}));
  dao->fetchData();
  waitForReports(reports + 1);
  // Gives a stray report from the dropped page time to turn up before the count is checked.
  // Without this the test could pass simply by looking too early.
  settle();
  EXPECT_EQ(screen->reports.size(), reports + 1);
  // Exactly the thirteen of the reload: the twenty old dishes are gone and dish 99 did not join
  // them.
  EXPECT_EQ(dao->dataArr().size(), 13u);
  EXPECT_FALSE(dao->hasMore());

  // Lost twice (the client retries a dropped kept-alive connection once):
  // the stored page answers.
  server.reply("getDishes", dropped());
  server.reply("getDishes", dropped());
  // Reported as a plain finish, so a screen cannot tell from the report that the page came from
  // the store.
  EXPECT_EQ(reload(*dao), (Report{"finish", nullptr}));
  EXPECT_EQ(dao->dataArr().size(), 13u);
  // Category 2 has had no reply yet, and the page stored for category 1 does not stand in for it,
  // so the loss is reported as a network error.
  const auto other = make<DishesListDAO>();
  other->setGoodsType("2");
  server.reply("getDishes", dropped());
  server.reply("getDishes", dropped());
  EXPECT_EQ(reload(*other), (Report{"fail", kNetError}));
}

// One table runs three kinds of category request through the same checks. Their finish reports
// carry the whole reply, where the goods and dishes lists report null.
TEST_F(OrderingRequestsTest, CategoriesAreAskedByTheirCodesAndOnlyAppended) {
  struct Case {
    std::string name;
    std::function<void(OrderTypeDAO&)> ask;
    std::shared_ptr<OrderTypeDAO> dao;
    std::string functionId;
    json params;
    json reply;
  };
  // The second element has a number for its ID and no name, to show that IDs are read as text
  // ("3") and that an absent name stays empty.
  const json appCodes = {{"code", "0"},
                         {"appCodeItems", {{{"id", "1"}, {"name", "商品订单"}}, {{"id", 3}}}}};
  std::vector<Case> cases = {
      {"goods categories",
       [](OrderTypeDAO& dao) { dao.getOrderTypeList(); },
       make<OrderTypeDAO>(),
       "getOrderTypeList",
       {{"location", "market_orderTypeList$value$"}},
       {{"code", "0"}, {"orderTypeItems", {{{"id", "1"}, {"name", "全部"}}, {{"id", 3}}}}}},
      {"order categories",
       [](OrderTypeDAO& dao) {
         // The type is set before the ask, and this case expects the code "ddlx" with no tag. The
         // canteen case below makes the same call through the base type and still sends a code and
         // tag of its own.
         dao.setType(1);
         dao.getAppCodeList();
       },
       make<OrderTypeDAO>(),
       "getAppCodeList",
       {{"code", "ddlx"}},
       appCodes},
      {"canteen categories",
       [](OrderTypeDAO& dao) { dao.getAppCodeList(); },
       make<DishesOrderTypeDAO>(),
       "getAppCodeList",
       {{"code", "app_st_cylx"}, {"location", "order_appCode$value$"}},
       appCodes},
  };
  // The DAOs live in the table, so what one step appends is still there in the next: two
  // categories, then four, then four again after a reply without items.
  for (auto& c : cases) {
    server.reply(c.functionId, body(c.reply));
    EXPECT_EQ(await([&] { c.ask(*c.dao); }), (Report{"finish", c.reply})) << c.name;
    EXPECT_EQ(lastBody(), c.params) << c.name;
    ASSERT_EQ(c.dao->dataArr().size(), 2u) << c.name;
    const auto first = std::dynamic_pointer_cast<OrderTypeModel>(c.dao->dataArr()[0]);
    const auto second = std::dynamic_pointer_cast<OrderTypeModel>(c.dao->dataArr()[1]);
    EXPECT_EQ(first->typeId(), "1") << c.name;
    EXPECT_EQ(second->typeId(), "3") << c.name;
    EXPECT_FALSE(second->typeName()) << c.name;
    // Asked again: the same categories once more; a reply without any adds none.
    server.reply(c.functionId, body(c.reply));
    await([&] { c.ask(*c.dao); });
    EXPECT_EQ(c.dao->dataArr().size(), 4u) << c.name;
    server.reply(c.functionId, body({{"code", "0"}}));
    EXPECT_EQ(await([&] { c.ask(*c.dao); }).kind, "finish") << c.name;
    EXPECT_EQ(c.dao->dataArr().size(), 4u) << c.name;
    server.reply(c.functionId, body({{"code", "1"}}));
    // A refusal is reported with null, not with the reply.
    EXPECT_EQ(await([&] { c.ask(*c.dao); }), (Report{"fail", nullptr})) << c.name;
  }
  // The canteen's categories are records of their own kind, and its DAO reports type 1 although
  // the test never set one.
  EXPECT_TRUE(std::dynamic_pointer_cast<DishesOrderTypeModel>(cases[2].dao->dataArr()[0]));
  EXPECT_EQ(cases[2].dao->type(), 1);
}

// Notes whether a loading box was still up when a report came.
class BoxWatchingScreen : public DAOReportScreen {
 public:
  // The boxes are counted before the base class records the report, so the number shows the screen
  // as the report found it. The failure path does the same.
  void didFinishDAO(TLBaseDAO& dao, const json& userInfo) override {
    boxesAtReport.push_back(test_support::loadingTexts(*view()).size());
    DAOReportScreen::didFinishDAO(dao, userInfo);
  }
  void didFailDAO(TLBaseDAO& dao, const json& userInfo) override {
    boxesAtReport.push_back(test_support::loadingTexts(*view()).size());
    DAOReportScreen::didFailDAO(dao, userInfo);
  }
  // One entry per report, in the order they came; 0 means the loading box had already gone.
  std::vector<std::size_t> boxesAtReport;
};

// Covers the goods order and the canteen order, which share most fields but differ in the form of
// the amount and in the extras they send. Afterwards the canteen DAO alone is taken through the
// table of replies.
TEST_F(OrderingRequestsTest, SubmissionsSendTheOrderAndJudgeTheReplyWhole) {
  const auto watcher = std::make_shared<BoxWatchingScreen>();
  // Put in place before the first DAO is made, so that all reports of this test reach the watching
  // screen.
  screen = watcher;
  const auto line = CommodityModel::modelWithDic({{"id", 7}, {"schprice", "990"}});
  // Two at 990 give the 1980 that `fill` sets as the amount.
  line->setSelect_num(2);
  const auto fill = [&](OrderSubmitDAO& dao) {
    dao.setName("李明轩");
    dao.setSchoolName("北华理工大学");
    dao.setPhone("13800138000");
    dao.setDormNo("302");
    dao.setDormRoom("3号楼");
    dao.setItems({line});
    dao.setAmount("1980");
  };
  const auto goods = make<PaymentCommodityDAO>();
  fill(*goods);
  const json ok = {{"code", "0"}, {"orderId", "SP1"}, {"money", 1980}};

  // The "提交中" box while the order is under way, gone before the report.
  auto held = body(ok);
  held.stall = true;
  server.reply("checkItemOrder", held);
  goods->paymentCommOdityAction();
  // The box is looked at once the server has the order and while its reply is held, so the order
  // is certain to be under way.
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(test_support::loadingTexts(*screen->view()), std::vector<std::string>{"提交中"});
  server.releaseStalled();
  waitForReports(1);
  EXPECT_EQ(watcher->boxesAtReport, std::vector<std::size_t>{0});
  EXPECT_EQ(lastBody(), json({{"name", "李明轩"},
                              {"schoolName", "北华理工大学"},
                              {"phone", "13800138000"},
                              {"dormNo", "302"},
                              {"amount", "1980"},
                              {"dormRoom", "3号楼"},
                              {"items", {line->getDicWithCommodityModel()}},
                              {"ticket_pay_flag", "unselected"},
                              {"ticket_id", ""},
                              {"location", "market_checkItemOrder$value$"}}))
      << "no coupon: \"ticket_id\" empty, never \"(null)\"";
  // The flag and the coupon's ID are set separately, and a chosen coupon needs both. The same DAO
  // is used again, so its other fields stay as `fill` left them.
  goods->setTicketPayFlag(kTicketSelected);
  goods->setTicketId("QT7");
  server.reply("checkItemOrder", body(ok));
  await([&] { goods->paymentCommOdityAction(); });
  EXPECT_EQ(lastBody()["ticket_pay_flag"], "selected");
  EXPECT_EQ(lastBody()["ticket_id"], "QT7");

  const auto dish = make<PaymentDishDAO>();
  fill(*dish);
  dish->setDesc("少放辣");
  server.reply("checkDishesOrder", body(ok));
  await([&] { dish->paymentDishAction(); });
  // The amount set as the text "1980" goes out as a number here, while the goods order sends it as
  // text. There are no coupon fields and no tag.
  EXPECT_EQ(lastBody(), json({{"name", "李明轩"},
                              {"schoolName", "北华理工大学"},
                              {"phone", "13800138000"},
                              {"dormNo", "302"},
                              {"amount", 1980},
                              {"dormRoom", "3号楼"},
                              {"items", {line->getDicWithCommodityModel()}},
                              {"desc", "少放辣"}}));

  struct Case {
    json reply;
    bool accepted;
  };
  // An order is accepted when "code" is "0" and "errorCode" is absent, null, 0 or "0". Any of the
  // refusals still reports the whole reply, so the screen has "errorMsg" to show.
  const std::vector<Case> cases = {
      {{{"code", "0"}, {"orderId", "A"}}, true},
      {{{"code", "0"}, {"errorCode", nullptr}, {"orderId", "B"}}, true},
      {{{"code", "0"}, {"errorCode", "0"}, {"orderId", "C"}}, true},
      {{{"code", "0"}, {"errorCode", 0}, {"orderId", "D"}}, true},
      {{{"code", "0"}, {"errorCode", 5}, {"errorMsg", "库存不足"}}, false},
      {{{"code", "0"}, {"errorCode", "5"}, {"errorMsg", "库存不足"}}, false},
      {{{"code", "1"}, {"errorMsg", "下单失败"}}, false},
  };
  for (const auto& c : cases) {
    server.reply("checkDishesOrder", body(c.reply));
    // The first canteen order above was accepted, so there is a result to lose from the first case
    // on. A refusal must leave this same object in place.
    const auto before = dish->result();
    const auto report = await([&] { dish->paymentDishAction(); });
    EXPECT_EQ(report, (Report{c.accepted ? "finish" : "fail", c.reply})) << c.reply.dump();
    ASSERT_EQ(dish->dataArr().size(), 1u) << "one result, the latest accepted";
    if (c.accepted) {
      EXPECT_EQ(dish->result()->orderId(), c.reply["orderId"]);
    } else {
      EXPECT_EQ(dish->result(), before);
    }
  }

  // An order is never sent again: one lost connection is its failure.
  server.reply("checkDishesOrder", dropped());
  // A single dropped reply is queued and the count may rise by one. A silent retry could place the
  // order twice, and here it would show as a second request.
  const auto sentBefore = server.requestCount();
  EXPECT_EQ(await([&] { dish->paymentDishAction(); }), (Report{"fail", kNetError}));
  EXPECT_EQ(server.requestCount(), sentBefore + 1);
  EXPECT_TRUE(test_support::loadingTexts(*screen->view()).empty());
}

// This list keeps a page number that its caller sets. getOrderFormList() sends the tagged request
// for that page, while a load-more goes on from it without the tag. The blocks share one DAO, so
// the number left by one is the start of the next.
TEST_F(OrderingRequestsTest, TheOrderListPagesWithItsOwnPageNumber) {
  const auto dao = make<MyOrderDao>();
  dao->setTypeId("1");
  dao->setPageNum(1);
  server.reply("getOrderFormList", body(orderPage(1, 10)));
  const auto first = await([&] { dao->getOrderFormList(); });
  EXPECT_EQ(first.kind, "finish");
  EXPECT_EQ(lastBody(), json({{"typeId", "1"},
                              {"statusId", 0},
                              {"pageNum", 1},
                              {"location", "order_classifyOrderForm$value$"}}));
  // Ten rows with a "count" of 10 mean more may follow; three rows with a "count" of 3 end the
  // list further down.
  EXPECT_TRUE(dao->hasMore());
  ASSERT_EQ(dao->dataArr().size(), 10u);
  EXPECT_EQ(std::dynamic_pointer_cast<MyOrderModel>(dao->dataArr()[0])->typeId(), "1")
      << "a row takes the request's category";

  // Further pages: no tag; a lost or empty one steps back and is asked again.
  server.reply("getOrderFormList", dropped());
  server.reply("getOrderFormList", dropped());
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastBody(), json({{"typeId", "1"}, {"statusId", 0}, {"pageNum", 2}}));
  EXPECT_EQ(lastReport(), (Report{"fail", kNetError}));
  EXPECT_EQ(dao->pageNum(), 1);
  // An empty page steps back too; its count still says whether more follow.
  server.reply("getOrderFormList",
               body({{"code", "0"}, {"orderItems", json::array()}, {"count", 10}}));
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastBody()["pageNum"], 2);
  // The ten rows of page 1 are still held, so "IsEmpty" is false.
  EXPECT_EQ(lastReport(), (Report{"fail", {{"NoData", true}, {"IsEmpty", false}}}));
  EXPECT_EQ(dao->pageNum(), 1);
  EXPECT_TRUE(dao->hasMore());

  // A refused further page is reported with nothing and steps back.
  server.reply("getOrderFormList", body({{"code", "1"}}));
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastReport(), (Report{"fail", nullptr}));
  EXPECT_EQ(dao->pageNum(), 1);
  // A reply with "code" "0" and a real "errorCode" is reported whole, unlike the bare refusal
  // before it, which reports null.
  const json refused = {{"code", "0"}, {"errorCode", 5}, {"errorMsg", "查询失败"}};
  server.reply("getOrderFormList", body(refused));
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastReport(), (Report{"fail", refused}));
  EXPECT_EQ(dao->pageNum(), 1);
  // Page 2 arrives at last after four failed tries. Ten rows and three make 13, with nothing lost
  // or doubled by the failures.
  server.reply("getOrderFormList", body(orderPage(11, 3)));
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(dao->dataArr().size(), 13u);
  EXPECT_FALSE(dao->hasMore());

  // Page 1 again: its reply empties the list whatever it says; a refusal
  // reads as a network error there.
  dao->setStatusId(3);
  dao->setPageNum(1);
  server.reply("getOrderFormList", body({{"code", "1"}}));
  // The same refusal that gave null on a further page gives the network error on page 1, and the
  // page number stays at 1 instead of stepping back to 0.
  EXPECT_EQ(await([&] { dao->getOrderFormList(); }), (Report{"fail", kNetError}));
  EXPECT_EQ(lastBody()["statusId"], 3);
  EXPECT_TRUE(dao->dataArr().empty());
  EXPECT_EQ(dao->pageNum(), 1);

  // The tagged request asks for the page its caller set, not always the first.
  dao->setPageNum(3);
  // A page that brings rows leaves the number where the caller put it, so 3 stays 3.
  server.reply("getOrderFormList", body(orderPage(21, 10)));
  EXPECT_EQ(await([&] { dao->getOrderFormList(); }).kind, "finish");
  EXPECT_EQ(lastBody(), json({{"typeId", "1"},
                              {"statusId", 3},
                              {"pageNum", 3},
                              {"location", "order_classifyOrderForm$value$"}}));
  EXPECT_EQ(dao->pageNum(), 3);
}

// States are appended on each ask, while the detail DAO holds one detail at a time. Both report
// the whole reply on success.
TEST_F(OrderingRequestsTest, OrderStatesAndDetailsAreReadAsTheyCame) {
  const auto states = make<OrderStatusTypeDAO>();
  // The IDs come once as a number and once as text; the number 1 is read as "1".
  const json stateReply = {{"code", "0"},
                           {"statusTypeItems", {{{"id", 1}, {"name", "待付款"}}, {{"id", "2"}}}}};
  server.reply("getOrderStatusTypeList", body(stateReply));
  EXPECT_EQ(await([&] { states->getOrderStatustypeList(); }), (Report{"finish", stateReply}));
  EXPECT_EQ(lastBody(), json::object());
  ASSERT_EQ(states->dataArr().size(), 2u);
  const auto pending = std::dynamic_pointer_cast<OrderStatusModel>(states->dataArr()[0]);
  EXPECT_EQ(pending->statusId(), "1");
  EXPECT_EQ(pending->statusName(), "待付款");
  server.reply("getOrderStatusTypeList", body(stateReply));
  await([&] { states->getOrderStatustypeList(); });
  EXPECT_EQ(states->dataArr().size(), 4u) << "only appends";

  const auto detail = make<OrderDetailInfoDAO>();
  detail->setOrderId("SP1");
  detail->setTypeId("1");
  struct Case {
    json reply;
    std::optional<std::string> ticketName;
    std::size_t lines;
  };
  // With two coupons in the reply the first one's name is shown. An empty array and an absent key
  // both mean no coupon, and likewise no order lines. "selectNum" and "select_num" differ on
  // purpose, so reading the wrong one would give 9 instead of 3.
  const std::vector<Case> cases = {
      {{{"code", "0"},
        {"name", "李明轩"},
        {"isUsedTicket", "t"},
        {"usedTicket", {{{"name", "满20减5"}}, {{"name", "另一张"}}}},
        {"items",
         {{{"id", 7},
           {"selectNum", 3},
           {"select_num", 9},
           {"schprice", "990"},
           {"specification", "500g"},
           {"insertTime", "2026-12-01 08:00:00"},
           {"salesNum", 37},
           {"status", 1},
           {"isStockout", 0}}}}},
       "满20减5",
       1},
      {{{"code", "0"}, {"usedTicket", json::array()}, {"items", json::array()}}, std::nullopt, 0},
      {{{"code", "0"}}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    detail->reloadData();
    server.reply("getOrderDetailInfo", body(c.reply));
    EXPECT_EQ(await([&] { detail->getOrderDetailInfo(); }), (Report{"finish", c.reply}));
    EXPECT_EQ(lastBody(),
              json({{"orderId", "SP1"}, {"typeId", "1"}, {"location", "order_detailInfo$value$"}}));
    ASSERT_EQ(detail->dataArr().size(), 1u);
    EXPECT_EQ(detail->detail()->ticketName(), c.ticketName);
    ASSERT_EQ(detail->detail()->listArr().size(), c.lines);
  }
  // The last case left a detail without lines, so the full reply is loaded again before its line
  // is examined.
  detail->reloadData();
  server.reply("getOrderDetailInfo", body(cases[0].reply));
  await([&] { detail->getOrderDetailInfo(); });
  // Refers into the detail that the DAO holds, so it is read before the next request can replace
  // that detail.
  const auto& line = *detail->detail()->listArr()[0];
  EXPECT_EQ(line.commoditySelectNum(), "3") << "the quantity is \"selectNum\"";
  EXPECT_EQ(line.commoditySchprice(), "990");
  // Every other field is read as text, numbers included.
  EXPECT_EQ(line.commodityId(), "7");
  EXPECT_EQ(line.commoditySpecification(), "500g");
  EXPECT_EQ(line.commodityInsertTime(), "2026-12-01 08:00:00");
  EXPECT_EQ(line.commoditySalesNum(), "37");
  EXPECT_EQ(line.commodityStatus(), "1");
  EXPECT_EQ(line.commodityIsStockout(), "0");
  EXPECT_EQ(detail->detail()->isUsedTicket(), "t");

  server.reply("getOrderDetailInfo", body({{"code", "9"}}));
  EXPECT_EQ(await([&] { detail->getOrderDetailInfo(); }), (Report{"fail", nullptr}));
  server.reply("getOrderStatusTypeList", dropped());
  server.reply("getOrderStatusTypeList", dropped());
  EXPECT_EQ(await([&] { states->getOrderStatustypeList(); }), (Report{"fail", kNetError}));
}

// The four actions share one request form and one way of judging replies, and the table names
// where they differ: the extra fields they send and whether "errorCode" matters.
TEST_F(OrderingRequestsTest, OrderActionsSendTheOrderAndOnlyAPaymentHeedsTheErrorCode) {
  const auto pay = make<PayGoodsOrderDAO>();
  const auto cancel = make<CancelGoodsOrderDAO>();
  const auto complete = make<CompleteGoodsOrderDAO>();
  const auto refund = make<RefundGoodsOrderDAO>();
  refund->setContent("买多了");
  // The refund is given its tag by the caller; the other three actions send theirs without being
  // told.
  refund->setPaySubmit(kRefundGoodsOrderLocation);
  struct Case {
    std::shared_ptr<GoodsOrderActionDAO> dao;
    std::function<void()> act;
    std::string functionId;
    // What the action sends besides the order's ID and category; the loop merges it into those two
    // to get the expected body.
    json more;
    bool heedsErrorCode;
  };
  const std::vector<Case> cases = {
      {pay,
       [&] { pay->PayGoodsOrderDao(); },
       "payGoodsOrder",
       {{"location", "order_pay$value$"}},
       true},
      {cancel,
       [&] { cancel->cancelGoodsOrder(); },
       "cancelGoodsOrder",
       {{"location", "order_cancel$value$"}},
       false},
      {complete,
       [&] { complete->completeGoodsOrderDao(); },
       "completeGoodsOrder",
       {{"location", "order_complete$value$"}},
       false},
      {refund,
       [&] { refund->refundGoodsOrderDao(); },
       "refundGoodsOrder",
       {{"content", "买多了"}, {"location", "order_refund$value$"}},
       false},
  };
  // Each action goes through success, a reply with an error code, a refusal and a lost connection,
  // on the same DAO.
  for (const auto& c : cases) {
    c.dao->setOrderId("SP9");
    c.dao->setTypeId("1");
    const json ok = {{"code", "0"}, {"orderId", "SP9"}};
    server.reply(c.functionId, body(ok));
    EXPECT_EQ(await(c.act), (Report{"finish", ok})) << c.functionId;
    json sent = {{"orderId", "SP9"}, {"typeId", "1"}};
    sent.update(c.more);
    EXPECT_EQ(lastBody(), sent) << c.functionId;

    const json withCode = {{"code", "0"}, {"errorCode", 7}, {"errorMsg", "订单状态已变"}};
    server.reply(c.functionId, body(withCode));
    // The reply is identical for all four. The payment fails on it and the others finish, and in
    // both cases the report carries it whole so that the screen can read the message.
    EXPECT_EQ(await(c.act), (Report{c.heedsErrorCode ? "fail" : "finish", withCode}))
        << c.functionId;
    server.reply(c.functionId, body({{"code", "1"}}));
    EXPECT_EQ(await(c.act), (Report{"fail", nullptr})) << c.functionId;
    // One drop is enough to fail, where the lists above take two, so an action is not sent again.
    server.reply(c.functionId, dropped());
    EXPECT_EQ(await(c.act), (Report{"fail", kNetError})) << c.functionId;
  }

  // A payment holds at most its own result: none after a refusal.
  server.reply("payGoodsOrder", body({{"code", "0"}, {"orderId", "SP9"}, {"money", 1250}}));
  await([&] { pay->PayGoodsOrderDao(); });
  ASSERT_EQ(pay->dataArr().size(), 1u);
  // The reply's 1250 is in fen and is shown in yuan.
  EXPECT_EQ(pay->result()->money(), "12.50");
  server.reply("payGoodsOrder", body({{"code", "0"}, {"orderId", "SP9"}}));
  await([&] { pay->PayGoodsOrderDao(); });
  // The new result replaces the old one instead of joining it.
  EXPECT_EQ(pay->dataArr().size(), 1u);
  server.reply("payGoodsOrder", body({{"code", "0"}, {"errorCode", 7}}));
  await([&] { pay->PayGoodsOrderDao(); });
  // The payment drops its earlier result on a refusal, whereas the canteen order above keeps its
  // last accepted one.
  EXPECT_TRUE(pay->dataArr().empty());
}

}  // namespace
}  // namespace ordering_requests_test
