/*
 * Gives the shared list screen its title, row name, failure prompts and load step for teaching
 * buildings. loadData needs a logged-in user, whose school it asks for; openRow hands the chosen
 * building to a new day screen.
 */
#include "campus/RoomViewController.h"

#include <memory>
#include <string>
#include <vector>

#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "campus/CampusRows.h"
#include "campus/RoomDetailViewController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UINavigationController.h"

RoomViewController::RoomViewController()
    : CampusListViewController({.title = kTitle,
                                .rowName = "room.building.",
                                .failures = {{"errorCode", TLPromptTypeNotOpenYet},
                                             {"NetError", TLPromptTypeNetError}}}) {}
RoomViewController::~RoomViewController() = default;

void RoomViewController::loadData() {
  auto& schoolInfo = request();
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) {
    // Nothing to ask for: the refresh must still end, or its spinner would
    // turn for ever; the retry of the load-failed prompt tries again.
    campus::listDidFail(*tableView(), TLPromptTypeLoadFailed);
    return;
  }
  schoolInfo.reloadData();
  // The school is read from the current user at each load, so a refresh after a change of user
  // asks for the new school.
  schoolInfo.setSchoolId(user->schoolId());
  schoolInfo.setPaySubmit(kLocation);
  schoolInfo.fetchData();
}

void RoomViewController::openRow(const std::shared_ptr<RoomModel>& building) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto day = std::make_shared<RoomDetailViewController>();
  // The building must be set before the push, because the day screen loads when it appears and
  // reads the building's id then.
  day->setModel(building);
  navigation->pushViewController(day, true);
}

void RoomViewController::showAlert(const std::string& message) {
  // The empty delegate means that closing the note reports nothing back.
  auto alert = UIView::make<UIAlertView>(kAlertTitle, message, std::weak_ptr<UIAlertViewDelegate>(),
                                         kAlertButton, std::vector<std::string>{});
  alert->show();
}
