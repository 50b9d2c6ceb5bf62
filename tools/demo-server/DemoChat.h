// DemoChat: the demo's customer-service peer "kefu1001" of the
// instant-messaging stand-in: its script (data/chat/kefu1001.json: texts,
// delays, keywords, forbidden words, the greeting menu, the three agents it
// speaks as) with "{{base}}" made the running server's address, the
// service's file server, so the pictures and voices it sends come from
// this server as it answers now. The app installs it into the stand-in
// when it starts the demo server in its own process.
//
// Free function. Thread: any.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

// The script's JSON text; empty when the file cannot be read.
// `base`: "http://127.0.0.1:PORT".
std::string chatPeerScript(const std::filesystem::path& dataDir, const std::string& base);

// What the server holds of the chat, for a test that compares the state
// before and after a call: nothing, an empty object, while the peer's
// script and voices are only read from the data folder.
nlohmann::json chatDigestForTesting();

}  // namespace demo
