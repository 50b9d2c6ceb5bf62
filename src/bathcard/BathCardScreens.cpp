/*
 * Ties six screen names to their view controller classes in the screen table, so that code holding
 * only a name can have the screen made.
 */
#include "bathcard/BathCardScreens.h"

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "bathcard/BathQueryViewController.h"
#include "bathcard/BathRechargeResultViewController.h"
#include "bathcard/BillViewController.h"
#include "bathcard/CardLossListViewController.h"
#include "bathcard/OneCardViewController.h"
#include "bathcard/RechargeViewController.h"

namespace talvenor {
// A screen can be made by name only after this has run. Each name comes from the shared constants,
// so the table and its users cannot differ in spelling.
void registerBathCardScreens() {
  registerPlain<OneCardViewController>(screen::kOneCardViewController);
  registerPlain<BathQueryViewController>(screen::kBathQueryViewController);
  registerPlain<RechargeViewController>(screen::kRechargeViewController);
  // Recognised by the back routing; the confirmation makes it itself.
  registerPlain<BathRechargeResultViewController>(screen::kBathRechargeResultViewController);
  registerPlain<BillViewController>(screen::kBillViewController);
  registerPlain<CardLossListViewController>(screen::kCardLossListViewController);
}

}  // namespace talvenor
