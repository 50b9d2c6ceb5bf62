// DataSigner: what signs a text for the outside payment service's order
// string: the algorithm's name, which the order's sign_type carries, and
// the signature of exactly the text given (none when signing fails).
//
// Ownership: an interface; each signer is a value made for one use.
// Thread: any.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class DataSigner {
 public:
  virtual ~DataSigner() = default;
  virtual std::string algorithmName() const = 0;
  virtual std::optional<std::string> signString(std::string_view text) const = 0;
};
