/*
 * Reads the chat peer's script and puts the server's address in place of each placeholder.
 */
#include "demo-server/DemoChat.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace demo {

std::string chatPeerScript(const std::filesystem::path& dataDir, const std::string& base) {
  std::ifstream in(dataDir / "chat" / "kefu1001.json", std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  static const std::string kPlaceholder = "{{base}}";
  // The search resumes behind the inserted address, so a base that held the placeholder could not
  // loop forever.
  for (auto at = script.find(kPlaceholder); at != std::string::npos;
       at = script.find(kPlaceholder, at + base.size())) {
    script.replace(at, kPlaceholder.size(), base);
  }
  return script;
}

nlohmann::json chatDigestForTesting() {
  return nlohmann::json::object();
}

}  // namespace demo
