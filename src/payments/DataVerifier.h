// DataVerifier: what checks a signature of the outside payment service: the
// algorithm's name and whether a signature text is one over exactly the
// text given.
//
// Ownership: an interface; each verifier is a value made for one use.
// Thread: any.
#pragma once

#include <string>
#include <string_view>

class DataVerifier {
 public:
  virtual ~DataVerifier() = default;
  virtual std::string algorithmName() const = 0;
  virtual bool verifyString(std::string_view text, std::string_view sign) const = 0;
};
