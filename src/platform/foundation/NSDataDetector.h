// NSDataDetector: the links in a text, as the phone's link detector finds
// them for the chat's text bubbles: "http://" and "https://" addresses and
// addresses beginning "www." (read as http), each with its range in UTF-16
// units and its address. A link starts at the beginning of the text or after
// a character that is no letter, digit or dot, runs over printable ASCII up
// to a blank, a non-ASCII character or one of  < > " ` { } | \ ^  and loses
// trailing sentence punctuation (and a closing bracket it did not open).
// Text that does not read as an address is no link.
//
// Free functions over the text given. Thread: any.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/foundation/NSURL.h"

namespace platform {

struct TextLinkMatch {
  std::size_t location = 0;  // UTF-16 units
  std::size_t length = 0;
  NSURL url;
};

// The links of `text` in text order; invalid UTF-8 counts as U+FFFD.
std::vector<TextLinkMatch> detectLinks(std::string_view text);

}  // namespace platform
