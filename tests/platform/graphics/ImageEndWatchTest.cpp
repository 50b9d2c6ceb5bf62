// The watch for a file's own end: fed in chunks of every size, a JPEG with
// an EXIF thumbnail, stuffed and restart bytes and two scans, and a PNG
// whose data spells "IEND", end only where the file really ends.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/ImageEndWatch.h"

namespace {

using platform::ImageEndWatch;

std::string segment(char code, const std::string& body) {
  const std::size_t length = body.size() + 2;
  return std::string("\xFF", 1) + code + static_cast<char>(length >> 8) +
         static_cast<char>(length & 0xff) + body;
}

std::string chunk(const char* type, const std::string& data) {
  const auto n = static_cast<std::uint32_t>(data.size());
  std::string c{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                static_cast<char>(n)};
  return c + type + data + std::string("\1\2\3\4", 4);
}

// Where in `file` the watch first says the end has come, fed `chunk`
// bytes at a time; npos when never.
std::size_t endSeenAt(ImageEndWatch::Format format, const std::string& file, std::size_t chunk) {
  ImageEndWatch watch(format);
  for (std::size_t at = 0; at < file.size(); at += chunk) {
    watch.feed(std::string_view(file).substr(at, chunk));
    if (watch.reachedEnd()) return std::min(file.size(), at + chunk);
  }
  return std::string::npos;
}

TEST(ImageEndWatchTest, AJpegEndsAtItsOwnEndMarkerOnly) {
  // An EXIF block carrying a whole thumbnail, scan and end marker included.
  const std::string thumbnail =
      std::string("\xFF\xD8", 2) + segment('\xDA', "\1\2") + "xy" + std::string("\xFF\xD9", 2);
  const std::string scan1 = std::string("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF\x00\x78", 11);
  const std::string scan2 = std::string("\x9A\xFF\x00\xBC", 4);
  const std::string body = std::string("\xFF\xD8", 2) +
                           segment('\xE1', std::string("Exif\0\0", 6) + thumbnail) +
                           segment('\xDB', "tables") + std::string("\xFF\xFF", 2) +  // fill
                           segment('\xDA', "scan-1") + scan1 + segment('\xC4', "more tables") +
                           segment('\xDA', "scan-2") + scan2;
  const std::string file = body + std::string("\xFF\xD9", 2);
  for (std::size_t chunk :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, file.size()}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(endSeenAt(ImageEndWatch::Format::Jpeg, file, chunk), file.size());
    EXPECT_EQ(endSeenAt(ImageEndWatch::Format::Jpeg, body, chunk), std::string::npos);
  }
  // Cut inside the thumbnail, just after its end marker: no end.
  const std::size_t afterThumbnail = body.find(std::string("\xFF\xD9", 2)) + 2;
  EXPECT_EQ(endSeenAt(ImageEndWatch::Format::Jpeg, body.substr(0, afterThumbnail), 1),
            std::string::npos);
  // What comes after the end changes nothing.
  ImageEndWatch watch(ImageEndWatch::Format::Jpeg);
  watch.feed(file + "trailing bytes");
  EXPECT_TRUE(watch.reachedEnd());
}

TEST(ImageEndWatchTest, APngEndsAtItsEndChunkOnly) {
  const std::string body = std::string("\x89PNG\r\n\x1a\n", 8) +
                           chunk("IHDR", std::string(13, '\0')) +
                           chunk("IDAT", "IEND inside the data") + chunk("IDAT", "");
  const std::string file = body + chunk("IEND", "");
  const std::size_t endHeader = body.size() + 8;
  for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{8}}) {
    SCOPED_TRACE(chunk);
    const std::size_t seen = endSeenAt(ImageEndWatch::Format::Png, file, chunk);
    EXPECT_GE(seen, endHeader);
    EXPECT_LT(seen, endHeader + chunk);
    EXPECT_EQ(endSeenAt(ImageEndWatch::Format::Png, body, chunk), std::string::npos);
  }
}

}  // namespace
