// NSError: why an operation failed, as a domain, a code and a text for people.
//
// The app layers report their own failures this way (a reply that could not
// be parsed, an exchange that delivered nothing) and carry the network's
// errors in the same shape, so a caller tests one type.
//
// Value type. Thread: any.
#pragma once

#include <string>

struct NSError {
  std::string domain;
  long code = 0;
  std::string localizedDescription;

  bool operator==(const NSError&) const = default;
};
