// A JPEG with an EXIF block naming its orientation, as a phone's camera
// writes a photo it stored on its side: for the tests of decoding and of the
// roads that attach photos.
//
// Header only; any thread.
#pragma once

#include <cstddef>
#include <string>

// `jpeg` with an EXIF block carrying orientation `value` (1–8), right after
// the start-of-image marker.
inline std::string withExifOrientation(const std::string& jpeg, int value) {
  std::string tiff("II*\0\x08\0\0\0", 8);
  tiff += std::string("\x01\x00", 2);                          // one entry
  tiff += std::string("\x12\x01\x03\x00\x01\x00\x00\x00", 8);  // orientation, SHORT, 1
  tiff += static_cast<char>(value);
  tiff += std::string("\0\0\0\0\0\0\0", 7);  // value padding, no next IFD
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const std::size_t length = payload.size() + 2;
  std::string app1 = "\xFF\xE1";
  app1 += static_cast<char>(length >> 8);
  app1 += static_cast<char>(length & 0xff);
  return jpeg.substr(0, 2) + app1 + payload + jpeg.substr(2);
}
