// TLShoppingCartScreen: what an opener sets on the cart screen before
// pushing it. The shop lists make the cart through the screen table by
// class name and tell it where it was opened from through this interface,
// so they need no header of the cart.
//
// An interface; implementers are screens on the main thread.
#pragma once

class TLShoppingCartScreen {
 public:
  // Where the cart was opened from.
  static constexpr int kFromGoodsShop = 0;
  static constexpr int kFromCanteen = 1;

  virtual ~TLShoppingCartScreen() = default;
  virtual void setComefromStyle(int style) = 0;
};
