// Reply models: the factories make the receiving class and run its own
// reader once; updateWithModel copies only what the class declares.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLModel.h"

namespace {

using json = nlohmann::json;

// Records which readers the factories call and in what order, so a test sees both that each ran
// and that neither ran twice. The optional fields keep an absent value apart from an empty or zero
// one.
class CourseModel : public TLModelOf<CourseModel> {
 public:
  void setBaseDataWithDic(const json&) override { order.push_back("base"); }
  void setDataWithDic(const json& dic) override {
    order.push_back("data");
    courseId = descriptionForKey(dic, "courseId");
    name = textForKey(dic, "name");
    credits = integerForKey(dic, "credits");
  }
  std::vector<TLModelField> declaredFields() const override {
    // The true marks courseId as read-only: updateWithModel keeps the target's "1" when the source
    // holds "9".
    return {field("courseId", &CourseModel::courseId, true), field("name", &CourseModel::name),
            field("credits", &CourseModel::credits)};
  }

  std::vector<std::string> order;
  std::optional<std::string> courseId;
  std::optional<std::string> name;
  std::optional<long long> credits;
};

// One level further down: its factories make this class, not its parent.
class LabCourseModel : public TLModelOf<LabCourseModel, CourseModel> {
 public:
  // Runs the parent's reader first, which fills the inherited fields and adds the single "data"
  // entry to order; room is read from the same dictionary after it.
  void setDataWithDic(const json& dic) override {
    CourseModel::setDataWithDic(dic);
    room = textForKey(dic, "room");
  }
  std::optional<std::string> room;
};

TEST(ModelTest, FactoriesMakeTheReceivingClassAndReadOnce) {
  const auto empty = CourseModel::model();
  EXPECT_TRUE(empty->order.empty());
  EXPECT_FALSE(empty->courseId || empty->name || empty->credits);
  EXPECT_TRUE(empty->elements().empty());
  EXPECT_TRUE(empty->objDic().empty());
  empty->setObjDic({{"a", 1}});
  EXPECT_EQ(empty->objDic(), json({{"a", 1}}));
  empty->setObjDic(json::array({1}));
  EXPECT_EQ(empty->objDic(), json::object()) << "anything but an object empties it";

  // The JSON types differ from the fields' types: descriptionForKey turns the number 42 into the
  // text "42", and integerForKey reads the text "3" as 3.
  const auto course =
      CourseModel::modelWithDic(json::parse(R"({"courseId":42,"name":null,"credits":"3"})"));
  EXPECT_EQ(course->order, (std::vector<std::string>{"base", "data"}));
  EXPECT_EQ(course->courseId, "42");
  EXPECT_EQ(course->name, std::nullopt) << "JSON null reads as absent";
  EXPECT_EQ(course->credits, 3);

  const auto lab = LabCourseModel::modelWithDic(json::parse(R"({"name":"Optics","room":"B2"})"));
  EXPECT_EQ(lab->order, (std::vector<std::string>{"base", "data"}));
  EXPECT_EQ(lab->name, "Optics");
  EXPECT_EQ(lab->room, "B2");

  // Only the returned pointer is tested here; what the fields hold after such input is not pinned.
  for (const json& odd : {json(nullptr), json::array(), json("text")}) {
    ASSERT_TRUE(CourseModel::modelWithDic(odd)) << odd.dump() << " still makes a model";
  }
}

TEST(ModelTest, UpdateCopiesPresentWritableFieldsOfTheSameClassOnly) {
  auto target = CourseModel::modelWithDic({{"courseId", "1"}, {"name", "Old"}, {"credits", 2}});
  const auto source = CourseModel::modelWithDic({{"courseId", "9"}, {"name", "New"}});
  target->updateWithModel(*source);
  EXPECT_EQ(target->courseId, "1") << "read-only";
  EXPECT_EQ(target->name, "New");
  EXPECT_EQ(target->credits, 2) << "absent in the other model";

  // LabCourseModel derives from the target's class and has a name and credits to give, yet neither
  // "Lab" nor 5 arrives: the classes must be the same, and being derived is not enough.
  const auto lab = LabCourseModel::modelWithDic({{"name", "Lab"}, {"credits", 5}});
  target->updateWithModel(*lab);
  EXPECT_EQ(target->name, "New") << "another class changes nothing";
  EXPECT_EQ(target->credits, 2);
}

TEST(ModelTest, ElementsGrowAndAreReplacedWhole) {
  auto model = CourseModel::model();
  model->addItem(std::make_shared<NSObject>());
  // One item and then two more give 3, so addItems appends; setElements with one item then gives
  // 1, not 4.
  model->addItems({std::make_shared<NSObject>(), std::make_shared<NSObject>()});
  EXPECT_EQ(model->elements().size(), 3u);
  model->setElements({std::make_shared<NSObject>()});
  EXPECT_EQ(model->elements().size(), 1u);
}

}  // namespace
