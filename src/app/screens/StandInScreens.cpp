#include "app/screens/StandInScreens.h"

#include "app/base/TLAppDelegate.h"
#include "app/base/TLNavigationBar.h"
#include "app/base/TLScreenFactory.h"

namespace standin {

// Only records how the screen was made: the names are kept as text, and no interface file is
// loaded here.
void TLStandInScreen::madeFromNib(std::string nibName, std::string bundleName) {
  initialiser_ = "initWithNibName:bundle:";
  nibName_ = std::move(nibName);
  bundleName_ = std::move(bundleName);
}

void TLStandInSubScreen::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // Titles set before the view loads are lost by the base, so the stand-in
  // shows its title only now, as the real screens do.
  setTitle(standInTitle());
}

// The bar may be missing; then the title is still set.
void TLStandInTabRoot::viewDidLoad() {
  TLViewController::viewDidLoad();
  // A tab root is the bottom of its stack: nothing to go back to.
  if (const auto& bar = navBar()) bar->setLeftView(nullptr);
  setTitle(standInTitle());
}

std::shared_ptr<OneCardViewController> OneCardViewController::initWithNibName(
    const std::string& nibName, const std::string& bundleName) {
  // Made plain first and marked afterwards, so the names are already recorded when the caller gets
  // the screen.
  auto screen = std::make_shared<OneCardViewController>();
  screen->madeFromNib(nibName, bundleName);
  return screen;
}

// Switches the pull-down arrow off for the whole app as soon as the object is made, before its
// view loads. Without a TLAppDelegate in place nothing is switched.
TLStandInPostList::TLStandInPostList() : TLStandInSubScreen("") {
  if (auto delegate = TLAppDelegate::shared()) delegate->setImageYesOrNo(false);
}

}  // namespace standin

namespace talvenor {
namespace {

using namespace standin;

// The class name is passed as text beside the type, and nothing checks that the two agree, so keep
// them in step. Screen needs a constructor that takes no arguments.
template <class Screen>
void registerPlain(const char* className) {
  registerScreen<Screen>(className, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void registerStandInScreens() {
  registerPlain<HomePageViewController>("HomePageViewController");
  registerPlain<FoundViewController>("FoundViewController");
  registerPlain<ServinceViewController>("ServinceViewController");
  registerPlain<MineViewController>("MineViewController");

  registerPlain<MineTicketViewController>("MineTicketViewController");
  registerPlain<WalletViewController>("WalletViewController");
  registerPlain<WalletRecharge_ViewController>("WalletRecharge_ViewController");
  registerPlain<WalletBillViewController>("WalletBillViewController");
  registerPlain<WalletRechargeResultViewController>("WalletRechargeResultViewController");
  registerPlain<RechargeResultViewController>("RechargeResultViewController");

  // Goes through the screen's own initialiser so that its nib and bundle names are recorded, which
  // registerPlain would leave out.
  registerScreen<OneCardViewController>("OneCardViewController", [] {
    return OneCardViewController::initWithNibName(kOneCardNibName, kMainBundleName);
  });
  registerPlain<BillViewController>("BillViewController");
  registerPlain<CardLossListViewController>("CardLossListViewController");
  registerPlain<BathRechargeResultViewController>("BathRechargeResultViewController");

  registerPlain<FruitListViewController>("FruitListViewController");
  registerPlain<DishesListViewController>("DishesListViewController");
  registerPlain<MyOrderViewController>("MyOrderViewController");

  registerPlain<ScheduleViewController>("ScheduleViewController");
  registerPlain<FaultPairViewController>("FaultPairViewController");
  registerPlain<EmploymentViewController>("EmploymentViewController");
  registerPlain<EmploymentOtherViewController>("EmploymentOtherViewController");
  registerPlain<BusViewController>("BusViewController");
  registerPlain<MapViewController>("MapViewController");
  registerPlain<RoomViewController>("RoomViewController");
  registerPlain<DeliveryViewController>("DeliveryViewController");

  registerPlain<NoticeViewController>("NoticeViewController");
  registerPlain<TLWebViewController>("TLWebViewController");
}

}  // namespace talvenor
