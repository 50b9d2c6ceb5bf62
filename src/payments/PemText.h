// PemText: a one-line Base64 key wrapped as PEM between its markers, as the
// payment service's keys arrive (signer and verifier differ only in the
// markers and the line length).
//
// A free function, no state. Thread: any.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/Crypto.h"

namespace payments {

// `begin`, a line break, the key's characters without CR and LF in lines
// of `lineLength` each ended by a line break, then `end` (no line break
// after it). The copy it works on is wiped: the key may be a private one.
inline std::string pemText(std::string_view key, std::string_view begin, std::string_view end,
                           std::size_t lineLength) {
  std::string body;
  body.reserve(key.size());
  for (char c : key) {
    if (c != '\r' && c != '\n') body += c;
  }
  std::string pem(begin);
  pem += '\n';
  for (std::size_t at = 0; at < body.size(); at += lineLength) {
    pem.append(body, at, lineLength);
    pem += '\n';
  }
  pem += end;
  platform::crypto::wipe(body);
  return pem;
}

}  // namespace payments
