/*
 * Turns the Base64 pictures of an upload call into stored pictures with addresses, and hands them
 * back by name. answer() decodes and checks the whole batch before it takes the lock, then names
 * and stores it, so a refused call leaves the store and the numbering as they were. The pictures,
 * the run mark and the next number are the shared state, under one mutex; picture() looks names up
 * there, and reset() empties it and draws a new mark.
 */
#include "demo-server/DemoUploads.h"

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

namespace demo {
namespace {

using nlohmann::json;

json refusal(const char* message) {
  return {{"code", "1"}, {"errorCode", "1"}, {"errorMsg", message}};
}

// Standard Base64; line breaks and padding are skipped, any other stray
// character makes the text unreadable.
std::optional<std::string> base64Decoded(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  // Each character adds 6 bits, and a byte leaves once 8 are held. "TWFu" is 19, 22, 5, 46: after
  // "TW" the buffer is 1238 with 12 bits, and 1238 >> 4 gives 77, 'M', with 4 bits kept for the
  // next byte.
  unsigned int buffer = 0;
  int bits = 0;
  for (const unsigned char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (c == '=' || c == '\r' || c == '\n') continue;
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned int>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // Bits left at the end make no byte and are dropped: 2 after "TWE=", 4 after "TQ==".
  return out;
}

// The picture's kind by its first bytes: the extension and content type.
std::optional<std::pair<std::string, std::string>> kindOf(const std::string& bytes) {
  // rfind from position 0 tests the start alone, and bytes too short for a mark simply do not
  // match.
  if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return std::pair{"png", "image/png"};
  if (bytes.rfind("\xFF\xD8\xFF", 0) == 0) return std::pair{"jpg", "image/jpeg"};
  if (bytes.rfind("GIF87a", 0) == 0 || bytes.rfind("GIF89a", 0) == 0) {
    return std::pair{"gif", "image/gif"};
  }
  return std::nullopt;
}

}  // namespace

// A mark of this run of the server in every name: the app keeps pictures
// by address in its cache on disk, so an address must never name another
// picture in a later run, even one on the same port.
std::string runMark() {
  std::random_device random;
  // Eight hexadecimal digits and the closing null.
  char mark[9];
  std::snprintf(mark, sizeof mark, "%08x", static_cast<unsigned>(random()));
  return mark;
}

struct DemoUploads::State {
  mutable std::mutex mutex;
  std::map<std::string, Picture> pictures;
  std::string run = runMark();
  long long next = 1;
};

DemoUploads::DemoUploads() : state_(std::make_unique<State>()) {}
DemoUploads::~DemoUploads() = default;

json DemoUploads::tooLarge() {
  return refusal("图片太大了，请换一张小一点的图片");
}

json DemoUploads::answer(const json& params, json reply) {
  if (!params.is_object() || !params.contains("imgItems")) return refusal("没有收到图片");
  const json& items = params.at("imgItems");
  if (!items.is_array() || items.empty()) return refusal("没有收到图片");
  std::vector<Picture> taken;
  std::vector<std::string> extensions;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const json& item = items.at(i);
    if (!item.is_object() || !item.contains("fizeBytes") || !item.at("fizeBytes").is_string()) {
      return refusal("没有收到图片");
    }
    auto bytes = base64Decoded(item.at("fizeBytes").get_ref<const std::string&>());
    if (!bytes || bytes->empty()) return refusal("图片数据有误");
    if (bytes->size() > kMaxPictureBytes) return tooLarge();
    const auto kind = kindOf(*bytes);
    if (!kind) return refusal("只能上传PNG、JPEG或GIF图片");
    taken.push_back({std::move(*bytes), kind->second});
    extensions.push_back(kind->first);
  }
  json urls = json::array();
  std::lock_guard lock(state_->mutex);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    // The number is taken under the lock, so two calls at once cannot give the same name.
    auto name =
        "upload-" + state_->run + "-" + std::to_string(state_->next++) + "." + extensions[i];
    urls.push_back({{"url", "{{base}}/demo/uploads/" + name}});
    state_->pictures[name] = std::move(taken[i]);
  }
  reply["urlItems"] = std::move(urls);
  return reply;
}

std::optional<DemoUploads::Picture> DemoUploads::picture(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->pictures.find(name);
  if (found == state_->pictures.end()) return std::nullopt;
  // A copy, so the caller can send the bytes after the lock is released, even if reset() runs
  // meanwhile.
  return found->second;
}

json DemoUploads::digestForTesting() const {
  std::lock_guard lock(state_->mutex);
  json pictures = json::object();
  for (const auto& [name, picture] : state_->pictures) {
    pictures[name] = {{"contentType", picture.contentType},
                      {"size", picture.bytes.size()},
                      {"bytes", std::hash<std::string>{}(picture.bytes)}};
  }
  return {{"pictures", std::move(pictures)}, {"next", state_->next}};
}

void DemoUploads::reset() {
  std::lock_guard lock(state_->mutex);
  state_->pictures.clear();
  // The numbers start at 1 again, so the old mark would give new pictures the addresses of dropped
  // ones.
  state_->run = runMark();
  state_->next = 1;
}

}  // namespace demo
