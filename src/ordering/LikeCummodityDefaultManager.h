// LikeCummodityDefaultManager: the one shopping cart of the app, shared by
// the goods shop, the canteen, the cart screen and the order forms. It lives
// in memory only: empty at each launch, nothing of it is ever saved.
//
// Lines are the shops' own records (ShopItemModel), the very objects their
// lists show, in the order first added, one per ID; a line's quantity is its
// select_num, at least 1. The coupon list holds at most the one coupon chosen
// for the cart.
//
// Every change of the cart goes through the operations here, so every
// screen follows one set of rules, and so does the pricing: a flash-sale
// line costs its schprice; any other line costs schprice for a member
// (memberFlag 1) and origPrice for everyone else. Prices are whole fen read
// exactly (unreadable text counts as 0); totals are exact sums; yuan texts
// have two decimals; an order's amount is the total in whole fen (a
// fraction of a fen dropped), before any coupon.
//
// Ownership: one shared instance (defaultManager()). Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Decimal.h"
#include "platform/foundation/NSObject.h"

class MineTicketModel;
class ShopItemModel;

class LikeCummodityDefaultManager : public NSObject {
 public:
  using Line = std::shared_ptr<ShopItemModel>;
  using Coupon = std::shared_ptr<MineTicketModel>;

  enum class AddResult {
    Added,
    // A flash or member sale already at its per-person cap: nothing changed.
    OverCap,
  };

  static std::shared_ptr<LikeCummodityDefaultManager> defaultManager();

  const std::vector<Line>& likeCummodityArray() const { return lines_; }
  const std::vector<Coupon>& couponArray() const { return coupons_; }
  // The chosen coupon; none.
  Coupon coupon() const;

  // One more of `item`: it takes the place of the line of its ID with that
  // line's quantity + 1, or joins the end with 1. A sale item (flash or
  // member) whose quantity in the cart has reached its cap is refused.
  AddResult addCommodity(const Line& item);
  // One less: the line of its ID goes at quantity 1, else `item` takes its
  // place with one less. An item not in the cart changes nothing.
  void removeCommodity(const Line& item);
  // The line of `item`'s ID gets `quantity` and keeps its place; below 1 it
  // goes.
  void setQuantity(const Line& item, std::int64_t quantity);
  // The line of `item`'s ID goes; its quantity becomes 0.
  void deleteCommodity(const Line& item);
  // The coupon list holds `coupon` alone.
  void chooseCoupon(Coupon coupon);
  void clearLines();
  void clearCoupon();
  void clearAll();

  // The line of that ID, the cart's own record; none.
  Line lineWithID(std::int64_t ID) const;
  // The quantity of that ID in the cart; 0 when it has none.
  std::int64_t quantityOf(std::int64_t ID) const;
  // Every line's quantity added up.
  std::int64_t cartCount() const;

  // The current user's member flag; 0 without a user.
  static std::int64_t currentMemberFlag();
  // A line's price in fen for a user of `memberFlag`: schprice for a flash
  // sale and for a member (1), origPrice for any other flag.
  static platform::Decimal unitPrice(const ShopItemModel& item, std::int64_t memberFlag);
  // Unit price times quantity; none when it cannot be held.
  static std::optional<platform::Decimal> lineTotal(const ShopItemModel& item,
                                                    std::int64_t memberFlag);
  // The cart's total in fen at the current user's flag; none when it cannot
  // be held (the forms then refuse to order).
  std::optional<platform::Decimal> cartTotal() const;
  // Fen as yuan with two decimals, a half fen rounded away from zero:
  // 1980 gives "19.80".
  static std::string yuanText(const platform::Decimal& fen);
  // The cart's total as yuan text; "0.00" when it cannot be held.
  std::string cartTotalText() const;
  // The total in yuan after the chosen coupon, never below "0.00"; none
  // without a coupon.
  std::optional<std::string> totalAfterCoupon() const;
  // What an order sends as "amount": the total in whole fen as decimal text,
  // a fraction of a fen dropped; none when it cannot be held.
  std::optional<std::string> orderAmount() const;

 private:
  std::vector<Line>::iterator find(std::int64_t ID);

  std::vector<Line> lines_;
  std::vector<Coupon> coupons_;
};
