// PaymentText: the texts the payment views share: a line with one amount
// in red (only its first occurrence, as the pages have always shown it), an
// amount text as yuan with two decimals, read exactly, whether an amount
// can be paid at all, and the centred one-line labels of the result and
// summary views.
//
// Free functions, no state. Thread: main (attributed text holds UIKit
// colours and fonts).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/TLMoneyText.h"
#include "platform/graphics/Geometry.h"

class NSAttributedString;
class UIColor;
class UIFont;
class UILabel;

namespace payments {

// `whole` in `font` and `colour`, with the first occurrence of `part` red;
// all of it in `colour` when `part` is empty or absent.
std::shared_ptr<NSAttributedString> redFirstOccurrence(const std::string& whole,
                                                       const std::string& part,
                                                       const std::shared_ptr<UIFont>& font,
                                                       const std::shared_ptr<UIColor>& colour);

// What a payment page says, before any password or request, when the amount
// it would pay cannot be read or is not above zero.
inline constexpr const char* kBadAmountText = talvenor::kUnpayableAmountText;

// Whether a yuan text is an amount one can pay: readable money above zero.
bool payableYuan(const std::optional<std::string>& yuan);

// A yuan text with exactly two decimals, a half rounded away from zero:
// "12.5" gives "12.50"; what is no plain decimal number gives "0.00".
std::string twoDecimals(const std::string& yuan);

// A clear, centred label in the system font of `size` and the colour `hex`,
// as the result and summary views use.
std::shared_ptr<UILabel> centredLabel(CGFloat size, const char* hex);

// The size of the label's text on one line within `width` by `height`.
CGSize oneLineSize(const UILabel& label, CGFloat width, CGFloat height);

}  // namespace payments
