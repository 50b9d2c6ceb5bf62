// The demo server's picture uploads: what it takes and refuses, and a
// picture larger than the form library's own cap going up and coming back.
#include "demo-server/DemoUploads.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace demo_uploads_test {

using nlohmann::json;

// The eight bytes of the PNG signature, which are enough for the uploads to take what follows as a
// PNG picture.
const std::string kPngHead("\x89PNG\r\n\x1a\n", 8);

std::string base64(const std::string& bytes) {
  static const char* const kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned int buffer = 0;
  int bits = 0;
  // The bytes are read as unsigned: a plain char may be signed, and 0x89 would then spread one
  // bits over the whole buffer.
  for (const unsigned char c : bytes) {
    // Old bits run off the top of the buffer, which does no harm because only the lowest bits not
    // yet written are read, six at a time.
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
    }
  }
  // Leftover bits are filled with zeros on the right. For "h" (0x68) the loop writes 'a' for the
  // first six bits, the last two become 'A', and padding makes it "aA==".
  if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3F]);
  while (out.size() % 4) out.push_back('=');
  return out;
}

// The fileType is "png" whatever the bytes are, so the .jpg and .gif cases below prove that the
// content decides and not this field.
json upload(const std::string& bytes) {
  return {{"imgItems",
           {{{"fileType", "png"}, {"fileSize", bytes.size()}, {"fizeBytes", base64(bytes)}}}}};
}

TEST(DemoUploadsTest, TakesPicturesByTheirBytesAndRefusesTheRest) {
  demo::DemoUploads uploads;
  struct Case {
    const char* why;
    json params;
    const char* url;  // the end of the address after the run's mark; none: refused
    const char* type;
  };
  // The order matters: the number in each address counts the pictures taken so far, so the
  // accepted cases must stay in this sequence. The oversized one is eight bytes over the limit,
  // the length of its signature.
  const Case cases[] = {
      {"png", upload(kPngHead + "rest"), "-1.png", "image/png"},
      {"jpeg", upload("\xFF\xD8\xFF\xE0 jfif"), "-2.jpg", "image/jpeg"},
      {"gif", upload("GIF89a..."), "-3.gif", "image/gif"},
      {"text", upload("hello"), nullptr, nullptr},
      {"not base64", {{"imgItems", {{{"fizeBytes", "%%%"}}}}}, nullptr, nullptr},
      {"too large", upload(kPngHead + std::string(demo::DemoUploads::kMaxPictureBytes, 'x')),
       nullptr, nullptr},
      {"no pictures", {{"imgItems", json::array()}}, nullptr, nullptr},
      {"no list", json::object(), nullptr, nullptr},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const auto reply = uploads.answer(c.params, {{"code", "0"}});
    if (!c.url) {
      EXPECT_EQ(reply["code"], "1");
      EXPECT_FALSE(reply.value("errorMsg", std::string()).empty());
      EXPECT_FALSE(reply.contains("urlItems"));
      continue;
    }
    ASSERT_EQ(reply["code"], "0");
    ASSERT_EQ(reply["urlItems"].size(), 1u);
    const std::string url = reply["urlItems"][0]["url"];
    // On its own the upload code leaves "{{base}}" in the address; the server fills in its real
    // one, as the next test shows.
    EXPECT_EQ(url.rfind("{{base}}/demo/uploads/upload-", 0), 0u) << url;
    EXPECT_TRUE(url.ends_with(c.url)) << url;
    names.push_back(url.substr(url.rfind('/') + 1));
    const auto kept = uploads.picture(url.substr(url.rfind('/') + 1));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->contentType, c.type);
    // The kept bytes are encoded again and compared with what was sent, so nothing may be lost or
    // changed on the way.
    EXPECT_EQ(base64(kept->bytes), c.params["imgItems"][0]["fizeBytes"]);
  }
  ASSERT_FALSE(names.empty());
  uploads.reset();
  EXPECT_FALSE(uploads.picture(names.front()));
  // The next run names its first picture anew: a picture the app cached
  // from this run is never shown for it.
  demo::DemoUploads next;
  // The same bytes as the very first upload, and again the first of its run, so only the run's
  // mark can make the two names differ.
  const std::string first =
      next.answer(upload(kPngHead + "rest"), {{"code", "0"}})["urlItems"][0]["url"];
  EXPECT_NE(first.substr(first.rfind('/') + 1), names.front());
}

TEST(DemoUploadsTest, ABigPictureGoesUpWithASessionAndIsServed) {
  demo::DemoServer server;
  ASSERT_FALSE(server.start(0).empty());
  httplib::Client http("127.0.0.1", server.port());
  // That is 200008 bytes, which grow to 266680 characters in base64 before the form encoding.
  const std::string picture = kPngHead + std::string(200000, '\x7F');
  // Returns the parsed reply together with the Set-Cookie header; a failed connection gives a null
  // reply and an empty header. An empty cookie argument sends none.
  auto call = [&](const std::string& fn, const json& params, const std::string& cookie) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto result = http.Post(("/ugw-web/" + fn + "?").c_str(), headers,
                            httplib::Params{{"client", "apple"}, {"body", params.dump()}});
    EXPECT_TRUE(result);
    return result ? std::make_pair(json::parse(result->body, nullptr, false),
                                   result->get_header_value("Set-Cookie"))
                  : std::make_pair(json(), std::string());
  };

  EXPECT_EQ(call("uploadImage", upload(picture), "").first["code"], "3") << "a session first";
  const auto login =
      call("login", {{"pin", "13800138000"}, {"passwd", "E1DB6F0379E148A24BE84916D1457BD0"}}, "");
  const auto cookie = login.second.substr(0, login.second.find(';'));
  const auto reply = call("uploadImage", upload(picture), cookie).first;
  ASSERT_EQ(reply["code"], "0");
  const std::string url = reply["urlItems"][0]["url"];
  const std::string prefix = "http://127.0.0.1:" + std::to_string(server.port());
  ASSERT_EQ(url.rfind(prefix + "/demo/uploads/", 0), 0u);
  const auto served = http.Get(url.substr(prefix.size()).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  // The body is compared in full, so a picture cut short on the way up or down would be noticed.
  EXPECT_EQ(served->body, picture);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(http.Get("/demo/uploads/upload-99.png")->status, 404);
}

}  // namespace demo_uploads_test
