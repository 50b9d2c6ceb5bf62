// Shared drawing vocabulary of the artwork tool: the app's palette, the
// picture record and a few shapes. Each family of pictures lives in its own
// source file and hands its list to main through one function.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace artwork {

inline constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};
// The app's palette: text grey, accent orange, light grey and white.
inline constexpr Rgb kGrey{0x68 / 255.0, 0x68 / 255.0, 0x68 / 255.0};
inline constexpr Rgb kLight{0xbb / 255.0, 0xbb / 255.0, 0xbb / 255.0};
inline constexpr Rgb kOrange{1.0, 0x98 / 255.0, 0.0};
inline constexpr Rgb kWhite{1, 1, 1};

void colour(cairo_t* cr, Rgb c, double alpha = 1);

// Sizes are in points; the canvas is twice as large.
struct Picture {
  std::string name;
  int width, height;
  std::function<void(cairo_t*, double, double)> draw;
};

// A stroked circle filling the box, and a filled one.
void ring(cairo_t* cr, double w, double h, Rgb c, double line);
void dot(cairo_t* cr, double w, double h, Rgb c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A white form field with a light rim, its corners within 5-point caps.
void fieldFrame(cairo_t* cr, double w, double h);

// One list per family, in the order they are drawn.
std::vector<Picture> kitPictures();
std::vector<Picture> imagePictures();
std::vector<Picture> framePictures();
std::vector<Picture> accountPictures();
std::vector<Picture> homePictures();
std::vector<Picture> paymentPictures();
std::vector<Picture> schedulePictures();
std::vector<Picture> chatPictures();
std::vector<Picture> chatBarPictures();
std::vector<Picture> chatScreenPictures();
std::vector<Picture> chatCellPictures();
std::vector<Picture> forumPictures();
std::vector<Picture> mapPictures();
std::vector<Picture> shopPictures();
std::vector<Picture> campusPictures();
std::vector<Picture> emojiPictures();
std::vector<Picture> bathCardPictures();
std::vector<Picture> repairPictures();
std::vector<Picture> personalPictures();
std::vector<Picture> launchPictures();
std::vector<Picture> servicePictures();

// The forum's emoji tables beside their pictures; false when one cannot be written.
bool writeEmojiPropertyLists(const std::filesystem::path& folder);

}  // namespace artwork
