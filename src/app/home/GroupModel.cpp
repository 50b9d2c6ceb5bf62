/*
 * Fills a group from a server dictionary or builds the fixed list from a constant table. The two
 * ways leave different traces: a dictionary sets the icon address and marks the group as a record,
 * while a built-in group gets a local icon name and stays unmarked.
 */
#include "app/home/GroupModel.h"

#include <nlohmann/json.hpp>

void GroupModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  isRecord_ = true;
  // Without a readable integer the earlier groupId_ stays, whereas the texts below are replaced on
  // each call.
  if (auto id = integerForKey(dic, "id")) groupId_ = std::to_string(*id);
  name_ = textForKey(dic, "title");
  content_ = textForKey(dic, "content");
  imgUrl_ = textForKey(dic, "icon");
}

std::vector<std::shared_ptr<GroupModel>> GroupModel::builtInGroups() {
  struct Row {
    const char *id, *name, *content, *icon;
  };
  static constexpr Row kRows[] = {
      {"1", "洗浴", "充值更随意、洗浴更便利", "home_btn_bath"},
      {"1", "宿舍报修", "智能报修、愉悦生活", "home_btn_repair"},
      {"8", "侃吧", "妙侃校园生活", "home_btn_kanba"},
      {"6", "校园班车", "出行不愁 班车信息全掌握", "home_btn_bus"},
      {"5", "校园地图", "路线在手 想走就走", "home_btn_map"},
      {"4", "公告", "校园资讯尽收眼底", "home_btn_notice"},
      {"2", "就业兼职", "风靡校园的就业兼职神器", "home_btn_work"},
      {"21", "rez", "最便捷的校园购物方式", "home_btn_elife"},
      {"1", "课程表", "课程安排 一目了然", "home_btn_schedule"},
  };
  std::vector<std::shared_ptr<GroupModel>> groups;
  for (const auto& row : kRows) {
    auto group = model();
    group->groupId_ = row.id;
    group->name_ = row.name;
    group->content_ = row.content;
    group->placeHolderImg_ = row.icon;
    groups.push_back(std::move(group));
  }
  return groups;
}
