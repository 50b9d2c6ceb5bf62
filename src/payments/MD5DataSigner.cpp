/*
 * Hands back a present but empty signature, never nullopt.
 */
#include "payments/MD5DataSigner.h"

std::optional<std::string> MD5DataSigner::signString(std::string_view) const {
  return std::string();
}
