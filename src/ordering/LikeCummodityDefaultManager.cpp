#include "ordering/LikeCummodityDefaultManager.h"

#include <algorithm>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLMoneyText.h"
#include "base/TLViewController.h"
#include "ordering/ShopItemModels.h"
#include "payments/MineTickets.h"
#include "platform/foundation/SharedObject.h"

namespace {

// An amount beyond the ceiling is no money, whether one price or a sum.
std::optional<platform::Decimal> withinCeiling(const std::optional<platform::Decimal>& fen) {
  if (!fen) return std::nullopt;
  return talvenor::readFenText(fen->toString());
}

bool isFlashSale(const ShopItemModel& item) {
  const auto* goods = dynamic_cast<const CommodityModel*>(&item);
  return goods && goods->isFlashSale();
}

}  // namespace

std::shared_ptr<LikeCummodityDefaultManager> LikeCummodityDefaultManager::defaultManager() {
  static platform::SharedObject<LikeCummodityDefaultManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

LikeCummodityDefaultManager::Coupon LikeCummodityDefaultManager::coupon() const {
  return coupons_.empty() ? nullptr : coupons_.front();
}

std::vector<LikeCummodityDefaultManager::Line>::iterator LikeCummodityDefaultManager::find(
    std::int64_t ID) {
  return std::find_if(lines_.begin(), lines_.end(),
                      [ID](const Line& line) { return line->ID() == ID; });
}

LikeCummodityDefaultManager::AddResult LikeCummodityDefaultManager::addCommodity(const Line& item) {
  if (!item) return AddResult::Added;
  if (!unitPrice(*item, currentMemberFlag())) return AddResult::Unpriced;
  // The cap is the tapped record's: a reloaded list hands a fresh record of
  // the same ID, whose quantity in the cart still counts.
  const auto* goods = dynamic_cast<const CommodityModel*>(item.get());
  if (goods && goods->isCapped() && quantityOf(item->ID()) >= goods->personCap()) {
    return AddResult::OverCap;
  }
  const auto at = find(item->ID());
  if (at == lines_.end()) {
    item->setSelect_num(1);
    lines_.push_back(item);
  } else {
    item->setSelect_num((*at)->select_num() + 1);
    *at = item;
  }
  return AddResult::Added;
}

void LikeCummodityDefaultManager::removeCommodity(const Line& item) {
  if (!item) return;
  const auto at = find(item->ID());
  if (at == lines_.end()) return;
  if ((*at)->select_num() < 2) {
    lines_.erase(at);
    return;
  }
  item->setSelect_num((*at)->select_num() - 1);
  *at = item;
}

void LikeCummodityDefaultManager::setQuantity(const Line& item, std::int64_t quantity) {
  if (!item) return;
  const auto at = find(item->ID());
  if (at == lines_.end()) return;
  if (quantity < 1) return deleteCommodity(item);
  (*at)->setSelect_num(quantity);
}

void LikeCummodityDefaultManager::deleteCommodity(const Line& item) {
  if (!item) return;
  const auto at = find(item->ID());
  if (at == lines_.end()) return;
  (*at)->setSelect_num(0);
  lines_.erase(at);
}

void LikeCummodityDefaultManager::chooseCoupon(Coupon coupon) {
  coupons_.clear();
  if (coupon) coupons_.push_back(std::move(coupon));
}

void LikeCummodityDefaultManager::clearLines() {
  lines_.clear();
}

void LikeCummodityDefaultManager::clearCoupon() {
  coupons_.clear();
}

void LikeCummodityDefaultManager::clearAll() {
  clearLines();
  clearCoupon();
}

LikeCummodityDefaultManager::Line LikeCummodityDefaultManager::lineWithID(std::int64_t ID) const {
  const auto at = std::find_if(lines_.begin(), lines_.end(),
                               [ID](const Line& line) { return line->ID() == ID; });
  return at == lines_.end() ? nullptr : *at;
}

std::int64_t LikeCummodityDefaultManager::quantityOf(std::int64_t ID) const {
  const auto line = lineWithID(ID);
  return line ? line->select_num() : 0;
}

std::int64_t LikeCummodityDefaultManager::cartCount() const {
  std::int64_t count = 0;
  for (const auto& line : lines_) count += line->select_num();
  return count;
}

std::int64_t LikeCummodityDefaultManager::currentMemberFlag() {
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  return user ? user->memberFlag() : 0;
}

std::optional<platform::Decimal> LikeCummodityDefaultManager::unitPrice(const ShopItemModel& item,
                                                                        std::int64_t memberFlag) {
  // Every flag but 1 is a non-member, as the rows show the price.
  if (isFlashSale(item) || memberFlag == 1) return talvenor::readFen(item.schprice().json());
  return talvenor::readFen(item.origPrice().json());
}

std::optional<platform::Decimal> LikeCummodityDefaultManager::lineTotal(const ShopItemModel& item,
                                                                        std::int64_t memberFlag) {
  const auto unit = unitPrice(item, memberFlag);
  if (!unit) return std::nullopt;
  return withinCeiling(unit->multiplying(item.select_num()));
}

std::optional<platform::Decimal> LikeCummodityDefaultManager::cartTotal() const {
  const auto flag = currentMemberFlag();
  std::optional<platform::Decimal> total = platform::Decimal();
  for (const auto& line : lines_) {
    const auto amount = lineTotal(*line, flag);
    if (!amount) return std::nullopt;
    total = withinCeiling(total->adding(*amount));
    if (!total) return std::nullopt;
  }
  return total;
}

std::string LikeCummodityDefaultManager::yuanText(const platform::Decimal& fen) {
  return talvenor::yuanText(fen);
}

std::string LikeCummodityDefaultManager::cartTotalText() const {
  return talvenor::yuanTextOr(cartTotal());
}

std::optional<std::string> LikeCummodityDefaultManager::totalAfterCoupon() const {
  const auto chosen = coupon();
  if (!chosen) return std::nullopt;
  const auto total = cartTotal();
  if (!total || !talvenor::readYuanText(chosen->couponMoney()))
    return std::string(talvenor::kUnreadableMoneyText);
  return TLViewController::totalSubtractingCoupong(yuanText(*total), chosen->couponMoney());
}

std::optional<std::string> LikeCummodityDefaultManager::orderAmount() const {
  const auto total = cartTotal();
  if (!talvenor::payableFen(total)) return std::nullopt;
  return total->toString();
}
