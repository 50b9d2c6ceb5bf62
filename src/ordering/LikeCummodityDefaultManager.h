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
// (memberFlag 1) and origPrice for everyone else. Prices are whole fen
// through the one money reading; a line whose price is unreadable never
// joins the cart, and a cart holding one anyway (its record changed under
// it) has no total, which the screens show as "--" and the forms refuse to
// order. Totals are exact sums; yuan texts have two decimals; an order's
// amount is the total in whole fen before any coupon, and there is none
// unless it is readable money above zero.
//
// The cart keeps its count, its total and where each ID's line is, and its
// own operations update them by the one line they touch, so a tap on a
// cart of thousands of lines costs what it costs on a small one. Records
// are the shops' and can be edited by anyone: any edit of any record
// (ShopItemModel::editCount()) or another member flag makes the next read
// count the whole cart again.
//
// Ownership: one shared instance (defaultManager()). Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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
    // The price the user would pay is unreadable: nothing changed.
    Unpriced,
  };

  // What a list says when a row's price keeps it out of the cart.
  static constexpr const char* kUnpricedText = "该商品价格有误，暂时无法购买";

  static std::shared_ptr<LikeCummodityDefaultManager> defaultManager();

  const std::vector<Line>& likeCummodityArray() const { return lines_; }
  const std::vector<Coupon>& couponArray() const { return coupons_; }
  // The chosen coupon; none.
  Coupon coupon() const;

  // One more of `item`: it takes the place of the line of its ID with that
  // line's quantity + 1, or joins the end with 1. An item whose price for
  // the current user is unreadable is refused, and so is a sale item (flash
  // or member) whose quantity in the cart has reached its cap.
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
  // sale and for a member (1), origPrice for any other flag; none when that
  // price is unreadable.
  static std::optional<platform::Decimal> unitPrice(const ShopItemModel& item,
                                                    std::int64_t memberFlag);
  // Unit price times quantity; none when the price is unreadable or the
  // product is beyond the money ceiling.
  static std::optional<platform::Decimal> lineTotal(const ShopItemModel& item,
                                                    std::int64_t memberFlag);
  // The cart's total in fen at the current user's flag; none when a line has
  // no total or the sum is beyond the money ceiling.
  std::optional<platform::Decimal> cartTotal() const;
  // Fen as yuan with two decimals: 1980 gives "19.80".
  static std::string yuanText(const platform::Decimal& fen);
  // The cart's total as yuan text; "--" when it has none.
  std::string cartTotalText() const;
  // The total in yuan after the chosen coupon, never below "0.00"; none
  // without a coupon, "--" when the cart has no total.
  std::optional<std::string> totalAfterCoupon() const;

 private:
  // What is summed over the lines, as of `edits` record edits at `memberFlag`.
  struct Sums {
    bool counted = false;
    std::uint64_t edits = 0;
    std::int64_t memberFlag = 0;
    // The first line of each ID.
    std::unordered_map<std::int64_t, std::size_t> rowOf;
    std::int64_t count = 0;
    // The sum of the lines that have a total, and how many have none.
    std::optional<platform::Decimal> priced = platform::Decimal();
    std::size_t unpriced = 0;
  };

  // The sums, counted again when a record was edited elsewhere or the flag
  // changed.
  Sums& sums() const;
  // After an operation of the cart's own, whose edits the sums follow.
  void sumsFollowed() const;
  // The position of the line of that ID; lines_.size() when it has none.
  std::size_t rowOf(std::int64_t ID) const;
  // `line`'s total joins (+1) or leaves (-1) the sums.
  void count(const Line& line, int sign) const;
  void eraseRow(std::size_t row);

  std::vector<Line> lines_;
  std::vector<Coupon> coupons_;
  mutable Sums sums_;
};
