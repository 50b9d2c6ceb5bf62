// The repair list and the repair form on the window: reloads on every
// appearance, an empty further page, the rows' looks, the form's checks in
// order, its live cuts, and the profile completion that outlives the form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "RepairScreenFixture.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextInputMode.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"
#include "repairs/FaultPairDAO.h"
#include "repairs/FaultPairModel.h"
#include "repairs/FaultPairSubmitViewController.h"
#include "repairs/FaultPairViewController.h"
#include "repairs/NewFaultPairCell.h"
#include "repairs/ReportModel.h"
#include "ui/AddItemView.h"
#include "ui/ImageItemModel.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/TLTextField.h"
#include "ui/UIColorQorvCategory.h"

namespace repair_screens_test {

using nlohmann::json;
using repairs_test::repairRecord;

// Runs the repair list, its rows and the repair form as a user would meet them, with server
// replies queued per function id. The list tests push and pop screens and compare the requests
// with the rows shown. The form tests fill fields and the form's model, press submit, and look at
// the messages, the bodies sent and the stored user. The row test needs no window and works on a
// cell alone. This helper builds a list reply with consecutive ids and a matching count.
json listPage(int from, int count) {
  json items = json::array();
  for (int i = 0; i < count; ++i) items.push_back(repairRecord(from + i, {"已提交"}));
  return {{"code", "0"}, {"repairItems", items}, {"count", count}};
}

class RepairListTest : public repairs_test::RepairScreenTest {};

TEST_F(RepairListTest, EveryAppearanceReloadsPageOneAndAnEmptyLaterPageKeepsTheRows) {
  queue("getRepairList", listPage(1, 10));
  auto list = std::make_shared<FaultPairViewController>();
  push(list);
  ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
  // An empty second page ends the paging but must not replace the ten rows, nor bring up the text
  // meant for an empty list.
  queue("getRepairList", listPage(0, 0));
  list->tableViewFetchMoreData(*list->tableView());
  settle();
  EXPECT_EQ(requestsFor("getRepairList").back().bodyJSON()["pageNum"], 2);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
  EXPECT_FALSE(list->tableView()->hasMore());
  EXPECT_FALSE(shows(FaultPairViewController::kEmptyText));

  // Covering the list with a plain screen and popping it makes the list appear again. That must
  // cost exactly one request, for page 1 although page 2 was asked for last, and its three rows
  // replace the ten.
  const auto asked = requestsFor("getRepairList").size();
  queue("getRepairList", listPage(1, 3));
  push(std::make_shared<UIViewController>());
  navigation->popViewControllerAnimated(false);
  settle();
  ASSERT_EQ(requestsFor("getRepairList").size(), asked + 1);
  EXPECT_EQ(requestsFor("getRepairList").back().bodyJSON()["pageNum"], 1);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(RepairListTest, AnEmptyFirstPageOffersTheFormAndAFailedAdvertGivesItsPlace) {
  queue("getRepairList", listPage(0, 0));
  // When the advert request is refused, its view leaves the screen and the table moves up to just
  // below the top strip.
  queue("getAdviceList", {{"code", "1"}});
  auto list = std::make_shared<FaultPairViewController>();
  push(list);
  EXPECT_TRUE(shows(FaultPairViewController::kEmptyText));
  EXPECT_EQ(list->advertView()->superview(), nullptr);
  EXPECT_EQ(list->tableView()->frame().origin.y, TLViewController::kTopStripHeight);
  ASSERT_TRUE(driver.tap(FaultPairViewController::kEmptyButton));
  settle();
  EXPECT_TRUE(
      std::dynamic_pointer_cast<FaultPairSubmitViewController>(navigation->topViewController()));
}

TEST(RepairRowTest, TheNewestStepPicksTheLookAndAReusedRowStartsFromTheDefaults) {
  auto row =
      UIView::make<NewFaultPairCell>(UITableViewCellStyle::Default, NewFaultPairCell::kIdentifier);
  const auto grey = colorWithHex("#AAAAAA");
  // The steps come newest first, so the first entry picks the grey look and the older one has no
  // say.
  row->setEntity(FaultPairModel::modelWithDic(repairRecord(1, {"处理完毕", "已提交"})));
  EXPECT_EQ(row->lab_status()->text(), "处理完毕");
  for (const auto& label :
       {row->lab_status(), row->lab_desc(), row->lab_phone(), row->lab_name()}) {
    EXPECT_TRUE(grey->isEqual(*label->textColor())) << label->text();
  }
  EXPECT_TRUE(row->img_status()->image());
  EXPECT_EQ(row->lab_desc()->text(), "报修描述：漏水");

  const auto defaults = colorWithHex(NewFaultPairCell::kDefaultColor);
  // The same row still wears the grey look and its image from the record above, so each must be
  // reset. A step that is no dictionary counts the same as having no steps.
  for (const json& record : {repairRecord(2, {}), json{{"statusItems", {"not a step"}}}}) {
    row->setEntity(FaultPairModel::modelWithDic(record));
    EXPECT_EQ(row->lab_status()->text(), "");
    EXPECT_FALSE(row->img_status()->image());
    EXPECT_TRUE(defaults->isEqual(*row->lab_status()->textColor()));
    EXPECT_TRUE(defaults->isEqual(*row->lab_desc()->textColor()));
  }
}

class RepairFormTest : public repairs_test::RepairScreenTest {
 protected:
  // The caller shares ownership with the navigation stack, so a test that expects the form to go
  // away has to drop its own pointer.
  std::shared_ptr<FaultPairSubmitViewController> open() {
    auto form = std::make_shared<FaultPairSubmitViewController>();
    push(form);
    return form;
  }
};

TEST_F(RepairFormTest, TheElevenChecksRunInOrderAndTextsGoAsTyped) {
  auto form = open();
  auto& model = *form->model();
  const std::string eleven = "一二三四五六七八九十一";
  struct Step {
    const char* refusal;
    std::function<void()> mend;
  };
  // Each mend satisfies the check that just refused, and some plant the value a later check must
  // refuse. The eleven-character name passes the first check as filled in, then fails the seventh
  // as longer than 10; the room number and the 101-character description do the same for the
  // eighth and ninth. Reordering the checks would bring up a different message at some step.
  const Step steps[] = {
      {"请输入您的姓名", [&] { form->nameField()->setText(eleven); }},
      {"请输入您的手机号", [&] { form->phoneField()->setText(" "); }},
      {"请选择您的学校", [&] { model.setSchooled(1); }},
      {"请选择您的宿舍楼", [&] { model.setDormitoryAddr("梅园6号楼"); }},
      {"请输入您的宿舍号", [&] { form->dormNumberField()->setText(eleven); }},
      {"您填写您的报修内容", [&] { form->describleField()->setText(std::string(101, 'x')); }},
      {"报修人的名字不能超过10个字哦", [&] { form->nameField()->setText(" 李明轩 "); }},
      {"您的宿舍号不能超过10个字哦", [&] { form->dormNumberField()->setText("312"); }},
      {"您的报修内容不能超过100个字哦", [&] { form->describleField()->setText("水管漏水"); }},
      {"您还没有选择报修类型哦", [&] { model.pairtypeId()->push_back("5"); }},
      {"亲、请添加报修图片，可以加快故障鉴定哦",
       [&] { form->addImageView()->addImage(ImageItemModel::itemWithUrl("http://p/1.jpg")); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.refusal);
    form->sureAction();
    EXPECT_TRUE(shows(step.refusal));
    platform::RunLoop::main().advance(3);
    step.mend();
  }
  // The eleven refused presses sent nothing. The last mend made the form complete, so only the
  // twelfth press goes out.
  EXPECT_TRUE(requestsFor("repairSubmit").empty());
  form->sureAction();
  settle();
  ASSERT_EQ(requestsFor("repairSubmit").size(), 1u);
  const auto sent = requestsFor("repairSubmit")[0].bodyJSON();
  EXPECT_EQ(sent["name"], " 李明轩 ") << "as typed, untrimmed";
  EXPECT_EQ(sent["phone"], " ") << "a blank counts as filled";
  EXPECT_EQ(sent["typeId"], "5");
  EXPECT_EQ(sent["imgs"], "http://p/1.jpg");
  EXPECT_EQ(sent["dormitoryAddr"], "梅园6号楼");
}

// Typed at the description's 100-unit limit, a thumb with its skin tone goes
// whole: never a bare thumb without its tone.
TEST_F(RepairFormTest, TheDescriptionsCapNeverSplitsACharacter) {
  auto form = open();
  auto description = form->describleField();
  ASSERT_TRUE(description->becomeFirstResponder());
  description->insertText(std::string(98, 'x'));
  // The thumb and its skin tone take two UTF-16 units each, so 98 + 4 = 102 goes over the limit. A
  // plain cut at 100 would keep the thumb and lose the tone, so the whole character is dropped and
  // 98 units remain.
  description->insertText("\U0001F44D\U0001F3FD");
  EXPECT_EQ(description->text(), std::string(98, 'x'));
  EXPECT_TRUE(shows(FaultPairSubmitViewController::kOverLimitText));
  platform::RunLoop::main().advance(2);
  // A flag is two regional letters of two units each, so a cut at 100 would leave a single letter.
  description->insertText("\U0001F1E8\U0001F1F3");
  EXPECT_EQ(description->text(), std::string(98, 'x')) << "nor half a flag";
}

TEST_F(RepairFormTest, OnlyTheFormsOwnFieldsAreCutAndNeverInsideAComposition) {
  auto form = open();
  auto name = form->nameField();
  ASSERT_TRUE(name->becomeFirstResponder());
  // Thirty units just fit the name field. The emoji adds a surrogate pair, making 32, and is
  // dropped whole.
  name->insertText(std::string(30, 'a'));
  name->insertText("😀");
  EXPECT_EQ(name->text(), std::string(30, 'a')) << "the pair is never split";
  EXPECT_TRUE(shows(FaultPairSubmitViewController::kOverLimitText));
  platform::RunLoop::main().advance(2);

  name->setText(std::string(30, 'a'));
  UITextInputMode::setCurrentPrimaryLanguage("zh-Hans");
  // Marked text is input still being composed. Cutting it would disturb the input method, so the
  // field may hold 30 + 2 = 32 for now.
  name->setMarkedText("ni");
  EXPECT_EQ(name->text().size(), 32u) << "nothing is cut while composing";
  name->unmarkText();
  name->insertText("b");
  // The language is set on the class, not on this field, so it is put back before the test ends.
  UITextInputMode::setCurrentPrimaryLanguage("en-US");
  EXPECT_LE(name->text().size(), 30u) << "cut once the composition ends";

  // The notification is posted by hand for a field outside the form, with 40 characters to exceed
  // the name's limit of 30. The form has to look at which field changed before it cuts anything.
  auto elsewhere = UIView::make<UITextField>(CGRectMake(0, 0, 100, 30));
  elsewhere->setText(std::string(40, 'z'));
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification,
                                                             elsewhere);
  EXPECT_EQ(elsewhere->text().size(), 40u) << "another screen's field is left alone";
}

TEST_F(RepairFormTest, TheProfileGetsItsEmptyFieldsWithTheChosenBuildingAfterThePop) {
  // The profile has a name, a phone and a school, but no building or room. Those two gaps are what
  // the submission should fill.
  user->setRealName("李明轩");
  user->setPhoneNumber("13800138000");
  user->setSchoolId(1);
  user->setSchoolName("北华理工大学");
  auto form = open();
  EXPECT_EQ(form->dormBtn()->titleForState(UIControlState::Normal), "宿舍楼");
  queue("getSchoolInfo",
        {{"code", "0"}, {"dormitoryItems", {{{"dNo", "梅园6号楼"}}, {{"dNo", "竹园1号楼"}}}}});
  form->showDormList();
  settle();
  // Opening the list is enough to choose its first building; no row is tapped here.
  EXPECT_EQ(form->model()->dormitoryAddr(), "梅园6号楼");
  form->dormNumberField()->setText("312");
  form->describleField()->setText("灯不亮");
  form->model()->pairtypeId()->push_back("3");
  form->addImageView()->addImage(ImageItemModel::itemWithUrl("http://p/1.jpg"));

  // The weak pointer watches the form without keeping it alive. Once the test's own pointer is
  // reset, the form lives only as long as the stack or its own pending work holds it.
  std::weak_ptr<FaultPairSubmitViewController> gone = form;
  form->sureAction();
  form.reset();
  settle();
  EXPECT_TRUE(gone.expired()) << "the form popped";
  // The profile update still arrives and reaches the stored user although the form is gone, so it
  // must not depend on the form.
  const auto updates = requestsFor("updateUserInfo");
  ASSERT_EQ(updates.size(), 1u);
  const auto sent = updates[0].bodyJSON();
  // A tag of "0" marks a field the profile already had, and "1" marks one that this submission
  // fills in.
  EXPECT_EQ(sent["realnameTag"], "0");
  EXPECT_EQ(sent["phoneTag"], "0");
  EXPECT_EQ(sent["roomAddrTag"], "1");
  EXPECT_EQ(sent["roomAddr"], "梅园6号楼");
  EXPECT_EQ(sent["roomAddrNoTag"], "1");
  EXPECT_EQ(sent["roomAddrNo"], "312");
  const auto stored = UserManager::sharedUserManager()->currentLoginUser();
  EXPECT_EQ(stored->roomAddr(), "梅园6号楼");
  EXPECT_EQ(stored->roomAddrNo(), "312");
  EXPECT_EQ(stored->realName(), "李明轩");
}

TEST_F(RepairFormTest, ThreePhotosTheirCrossesAndTheAddButtonAllStandOnTheScreen) {
  auto form = open();
  for (int i = 0; i < 3; ++i) {
    form->addImageView()->addImage(
        ImageItemModel::itemWithUrl("http://p/" + std::to_string(i) + ".jpg"));
  }
  const CGFloat width = UIScreen::mainScreen()->bounds().width();
  // A null target converts to window coordinates, which the touches below use as well.
  const auto shown = [](const std::shared_ptr<UIView>& view) {
    return view->convertRectToView(view->bounds(), nullptr);
  };
  int photos = 0;
  // The add button passes through the same checks as the photos, but only the photo tiles are
  // counted.
  for (const auto& sub : form->addImageView()->subviews()) {
    SCOPED_TRACE(sub->tag());
    const CGRect tile = shown(sub);
    EXPECT_GE(tile.minX(), 0);
    EXPECT_LE(tile.maxX(), width - 10) << "inside the margin the other rows keep";
    EXPECT_EQ(tile.width(), tile.height()) << "squares";
    if (auto item = std::dynamic_pointer_cast<AddItemView>(sub)) {
      ++photos;
      // The cross is measured separately, since a tile inside the margin does not prove that its
      // button is.
      EXPECT_LE(shown(item->deleteBtn()).maxX(), width - 10);
    }
  }
  ASSERT_EQ(photos, 3);
  // The last photo's ✕ answers a finger on the screen.
  const auto last = std::dynamic_pointer_cast<AddItemView>(form->addImageView()->subviews()[2]);
  ASSERT_TRUE(last);
  const CGRect cross = shown(last->deleteBtn());
  const auto window = form->view()->window();
  ASSERT_TRUE(window);
  // The finger lands 3 points above the cross's lower edge, not at its middle, so the button must
  // answer close to its border too. Began and Ended at one point make a tap.
  window->sendTouch(UITouchPhase::Began, {cross.midX(), cross.maxY() - 3});
  window->sendTouch(UITouchPhase::Ended, {cross.midX(), cross.maxY() - 3});
  ASSERT_EQ(form->addImageView()->dataArr()->size(), 2u);
  // The photos were numbered 0 to 2, so ending on 1 shows that the last one was removed and not a
  // neighbour.
  EXPECT_EQ(form->addImageView()->dataArr()->back()->imageUrl(), "http://p/1.jpg");
}

}  // namespace repair_screens_test
