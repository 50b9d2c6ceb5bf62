/*
 * Holds the cart lines and at most one coupon in memory, with each quantity kept on the record
 * itself. The piece count, price sum and index from ID to row are cached in sums_, which sums()
 * rebuilds after a record was edited elsewhere or the member flag changed. A cart edit looks up
 * its row first, which brings the cache up to date, then uses count() to take the old line out and
 * put the new one in, and ends with sumsFollowed(). Amounts are in fen, and none stands for one
 * that cannot be read or held.
 */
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
  // The trip through text applies the same limit to computed amounts as to prices that are read.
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

LikeCummodityDefaultManager::Sums& LikeCummodityDefaultManager::sums() const {
  const auto flag = currentMemberFlag();
  // The edit count is one number for all records, so an edit outside the cart also forces a
  // recount; that costs time but keeps the result right.
  if (sums_.counted && sums_.edits == ShopItemModel::editCount() && sums_.memberFlag == flag) {
    return sums_;
  }
  sums_ = Sums();
  sums_.memberFlag = flag;
  for (std::size_t row = 0; row < lines_.size(); ++row) {
    // Keeps the first row when two lines share an ID, in step with eraseRow().
    sums_.rowOf.try_emplace(lines_[row]->ID(), row);
    count(lines_[row], +1);
  }
  // Set after the loop because count() lowers it when the sum cannot be held; a full recount
  // stands as the answer until something changes.
  sums_.counted = true;
  sums_.edits = ShopItemModel::editCount();
  return sums_;
}

void LikeCummodityDefaultManager::sumsFollowed() const {
  // Marks the cart's own edits as already counted. It must come after the last quantity change, or
  // the next sums() counts the whole cart again.
  sums_.edits = ShopItemModel::editCount();
}

std::size_t LikeCummodityDefaultManager::rowOf(std::int64_t ID) const {
  const auto& rows = sums().rowOf;
  const auto at = rows.find(ID);
  // The line count stands for "not in the cart"; callers test for it before using the row.
  return at == rows.end() ? lines_.size() : at->second;
}

// Call with -1 before a line's quantity changes and +1 after it. For 3 pieces at 250 fen raised to
// 4, the first call takes out 3 pieces and 750 fen, the second adds 4 and 1000.
void LikeCummodityDefaultManager::count(const Line& line, int sign) const {
  sums_.count += sign * line->select_num();
  const auto amount = lineTotal(*line, sums_.memberFlag);
  if (!amount) {
    // Such a line still adds its pieces to the count, but is tallied apart so cartTotal() can tell
    // that the sum is incomplete.
    sums_.unpriced = sign > 0 ? sums_.unpriced + 1 : sums_.unpriced - 1;
    return;
  }
  // A sum that cannot be held stays none until the cart is counted again.
  if (sums_.priced) {
    sums_.priced = sign > 0 ? sums_.priced->adding(*amount) : sums_.priced->subtracting(*amount);
  }
  if (!sums_.priced) sums_.counted = false;
}

void LikeCummodityDefaultManager::eraseRow(std::size_t row) {
  auto& rows = sums().rowOf;
  count(lines_[row], -1);
  const auto ID = lines_[row]->ID();
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row));
  rows.erase(ID);
  // Erasing row 1 of four moves rows 2 and 3 to 1 and 2.
  for (auto& [id, at] : rows) {
    if (at > row) --at;
  }
  // Lines are one per ID; a record whose ID was edited to another line's
  // shows as that ID's next line.
  for (std::size_t later = row; later < lines_.size(); ++later) {
    if (lines_[later]->ID() == ID) {
      rows.emplace(ID, later);
      break;
    }
  }
}

LikeCummodityDefaultManager::AddResult LikeCummodityDefaultManager::addCommodity(const Line& item) {
  if (!item) return AddResult::Added;
  if (!unitPrice(*item, currentMemberFlag())) return AddResult::Unpriced;
  // The cap is the tapped record's: a reloaded list hands a fresh record of
  // the same ID, whose quantity in the cart still counts.
  const auto* goods = dynamic_cast<const CommodityModel*>(item.get());
  // With a cap of 3, a cart holding 2 takes one more, and one holding 3 refuses.
  if (goods && goods->isCapped() && quantityOf(item->ID()) >= goods->personCap()) {
    return AddResult::OverCap;
  }
  const auto row = rowOf(item->ID());
  if (row == lines_.size()) {
    item->setSelect_num(1);
    lines_.push_back(item);
    sums_.rowOf.emplace(item->ID(), row);
  } else {
    // Read and counted out before the item is touched, since it may be the very record in the
    // cart.
    const auto quantity = lines_[row]->select_num();
    count(lines_[row], -1);
    item->setSelect_num(quantity + 1);
    // The newer record replaces the old one, so its price applies to the whole quantity.
    lines_[row] = item;
  }
  count(item, +1);
  sumsFollowed();
  return AddResult::Added;
}

void LikeCummodityDefaultManager::removeCommodity(const Line& item) {
  if (!item) return;
  const auto row = rowOf(item->ID());
  if (row == lines_.size()) return;
  if (lines_[row]->select_num() < 2) {
    eraseRow(row);
    sumsFollowed();
    return;
  }
  const auto quantity = lines_[row]->select_num();
  count(lines_[row], -1);
  item->setSelect_num(quantity - 1);
  lines_[row] = item;
  count(item, +1);
  sumsFollowed();
}

void LikeCummodityDefaultManager::setQuantity(const Line& item, std::int64_t quantity) {
  if (!item) return;
  const auto row = rowOf(item->ID());
  if (row == lines_.size()) return;
  // Must leave before the line is counted out, because deleting does that itself.
  if (quantity < 1) return deleteCommodity(item);
  count(lines_[row], -1);
  // Changes the cart's own record, not the one passed in.
  lines_[row]->setSelect_num(quantity);
  count(lines_[row], +1);
  sumsFollowed();
}

void LikeCummodityDefaultManager::deleteCommodity(const Line& item) {
  if (!item) return;
  const auto row = rowOf(item->ID());
  if (row == lines_.size()) return;
  // Keeps the record reachable after the erase, when the row number no longer fits and a reference
  // into the list would be stale.
  const auto line = lines_[row];
  eraseRow(row);
  // Zeroed only after eraseRow(), which subtracts the quantity the line had.
  line->setSelect_num(0);
  sumsFollowed();
}

void LikeCummodityDefaultManager::chooseCoupon(Coupon coupon) {
  coupons_.clear();
  if (coupon) coupons_.push_back(std::move(coupon));
}

void LikeCummodityDefaultManager::clearLines() {
  lines_.clear();
  // Emptying the list edits no record, so the edit count would not reveal that the old sums are
  // stale.
  sums_ = Sums();
}

void LikeCummodityDefaultManager::clearCoupon() {
  coupons_.clear();
}

void LikeCummodityDefaultManager::clearAll() {
  clearLines();
  clearCoupon();
}

LikeCummodityDefaultManager::Line LikeCummodityDefaultManager::lineWithID(std::int64_t ID) const {
  const auto row = rowOf(ID);
  return row == lines_.size() ? nullptr : lines_[row];
}

std::int64_t LikeCummodityDefaultManager::quantityOf(std::int64_t ID) const {
  const auto line = lineWithID(ID);
  return line ? line->select_num() : 0;
}

std::int64_t LikeCummodityDefaultManager::cartCount() const {
  return sums().count;
}

std::int64_t LikeCummodityDefaultManager::currentMemberFlag() {
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  // Without a login the non-member price applies.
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
  // An empty cart totals zero, which differs from none.
  if (lines_.empty()) return platform::Decimal();
  const auto& counted = sums();
  // Line totals are never below zero, so a sum within the ceiling never
  // passed above it on the way.
  if (counted.unpriced > 0 || !counted.priced) return std::nullopt;
  return withinCeiling(counted.priced);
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
  // Both amounts must be readable before the subtraction; otherwise the fixed text is returned,
  // while none is kept for "no coupon chosen".
  if (!total || !talvenor::readYuanText(chosen->couponMoney()))
    return std::string(talvenor::kUnreadableMoneyText);
  return TLViewController::totalSubtractingCoupong(yuanText(*total), chosen->couponMoney());
}
