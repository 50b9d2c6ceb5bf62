// MD5DataSigner: the signer named "MD5". The payment service's orders are
// signed with RSA only, so it signs nothing: every text gives the empty
// signature.
//
// Ownership: a value. Thread: any.
#pragma once

#include "payments/DataSigner.h"

class MD5DataSigner : public DataSigner {
 public:
  static constexpr const char* kAlgorithmName = "MD5";

  std::string algorithmName() const override { return kAlgorithmName; }
  std::optional<std::string> signString(std::string_view text) const override;
};
