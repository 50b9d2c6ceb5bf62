// Arbitrary reply bytes through the reply road: the JSON reader (against the
// library's own), a reply hook of the kind the application's manager
// installs, the reply cache's choice and key, and the text codings the layer
// applies to server text. Any crash, sanitizer report or broken round trip is
// a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/NSDataBase64Additions.h"
#include "net/TLReplyParsing.h"
#include "net/TLURICode.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Reads fields the way a reply hook does: loosely, never trusting the shape.
std::optional<NSError> replyHook(const nlohmann::json& reply) {
  if (!reply.is_object()) return std::nullopt;
  auto code = reply.find("code");
  if (code == reply.end()) return std::nullopt;
  if (code->is_string() && code->get_ref<const std::string&>() != "0") {
    auto msg = reply.find("msg");
    return NSError{"server", 1,
                   msg != reply.end() && msg->is_string() ? msg->get<std::string>() : ""};
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  nlohmann::json reply;
  std::optional<NSError> error = parseJSONReply(bytes, reply);
  if (!error) {
    check(reply.is_object() || reply.is_array());
    // The road reads with a reader of its own: what it read is what the
    // library reads from the same bytes.
    const nlohmann::json library = nlohmann::json::parse(bytes);
    check(library == reply && library.dump() == reply.dump());
    error = replyHook(reply);
    // What the cache keeps must read back as the same reply.
    if (!error && isStorableReply(reply)) {
      nlohmann::json again;
      check(!parseJSONReply(compactJSONText(reply), again));
      check(again == reply);
    }
  } else {
    check(!isStorableReply(reply) || error->code != 1);
  }
  check(!error || !error->domain.empty());

  // The long list read element by element: the same outcome, the list's
  // elements handed over once each and in order, the reply left without it.
  {
    nlohmann::json rest;
    nlohmann::json handed = nlohmann::json::array();
    bool listRead = false;
    const auto listError = parseJSONReplyReadingList(
        bytes, rest, "items", [&](const nlohmann::json& element) { handed.push_back(element); },
        [&] { handed = nlohmann::json::array(); }, listRead);
    nlohmann::json whole;
    const auto wholeError = parseJSONReply(bytes, whole);
    check(listError.has_value() == wholeError.has_value());
    if (!wholeError) {
      const bool hasList =
          whole.is_object() && whole.contains("items") && whole["items"].is_array();
      check(listRead == hasList);
      if (hasList) {
        check(handed == whole["items"]);
        whole.erase("items");
      }
      check(rest == whole);
    }
  }

  // Server text as it meets the codings.
  const std::string key = TLURICode::escapeCacheKey(bytes);
  check(key.find_first_of(":/?&=;+!@#$()~',* ") == std::string::npos);
  if (auto unescaped = TLURICode::unescapeURIComponent(TLURICode::escapeURIComponent(bytes))) {
    check(*unescaped == bytes);
  } else {
    check(!isValidUTF8(bytes));
  }
  (void)TLURICode::unescapeHTML(bytes);
  (void)TLURICode::unescapeHTML(TLURICode::escapeHTML(bytes));
  check(dataWithBase64EncodedString(base64EncodingWithLineLength(bytes, size % 80)) == bytes);
  (void)dataWithBase64EncodedString(bytes);
  return 0;
}
