// The forum's emoji: twenty-one small pictures of the app's own design, 18
// points square (faces on a warm yellow disc, a few things in the palette's
// colours), and the three property lists that name them: "emojiKeyArray"
// (the keys the app shows as pictures), "emojiKeyStringDic" (key → "[name]")
// and "emojiKeyImageDic" (key → picture name). "#E-011" shares its first
// five characters with "#E-01", so a six-character key is in the tables.
#include <cmath>
#include <fstream>
#include <string>

#include "Artwork.h"
#include "platform/foundation/Markup.h"

namespace artwork {

namespace {

// Cairo takes colour channels from 0 to 1, so the palette's byte values are divided by 255: 0xc8
// is 200, giving about 0.784.
constexpr Rgb kFace{1.0, 0xc8 / 255.0, 0x3d / 255.0};
constexpr Rgb kFaceRim{0xe0 / 255.0, 0x9a / 255.0, 0.0};
constexpr Rgb kInk{0x4a / 255.0, 0x36 / 255.0, 0x1c / 255.0};
constexpr Rgb kRed{0xe8 / 255.0, 0x4a / 255.0, 0x4a / 255.0};
constexpr Rgb kBlue{0x4a / 255.0, 0x90 / 255.0, 0xe2 / 255.0};
constexpr Rgb kBrown{0x8b / 255.0, 0x5a / 255.0, 0x2b / 255.0};

// Prepares a stroke without drawing it. The settings stay on the context after the call, so a
// later stroke keeps this width and the round ends until something sets them anew.
void pen(cairo_t* cr, Rgb c, double line) {
  colour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// The fill keeps its path so that the rim can be stroked along the same circle. With w = 18 the
// radius is 8.2 and the 0.8 rim reaches 8.6, which leaves 0.4 clear of the picture's edge.
void disc(cairo_t* cr, double w, double h) {
  colour(cr, kFace);
  cairo_arc(cr, w / 2, h / 2, w / 2 - 0.8, 0, 2 * kPi);
  cairo_fill_preserve(cr);
  pen(cr, kFaceRim, 0.8);
  cairo_stroke(cr);
}

// The positions scale with the picture but the radius of 1.2 does not. Leaves the ink colour as
// the source, so whoever draws next in another colour must set it.
void eyes(cairo_t* cr, double w, double h) {
  colour(cr, kInk);
  cairo_arc(cr, w * 0.35, h * 0.4, 1.2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.65, h * 0.4, 1.2, 0, 2 * kPi);
  cairo_fill(cr);
}

// Eyes closed in arcs, smiling (up) or sleeping (down).
void arcEyes(cairo_t* cr, double w, double h, bool up) {
  // Cairo's y axis points down, so an arc from pi to 2 pi runs over the top and makes a hump,
  // while the negative arc from pi to 0 runs underneath and makes a cup. The two centres differ
  // (0.43 and 0.38) to keep both shapes near the height of the open eyes at 0.4.
  pen(cr, kInk, 1);
  for (double x : {0.35, 0.65}) {
    cairo_new_sub_path(cr);
    if (up) {
      cairo_arc(cr, w * x, h * 0.43, 1.6, kPi, 2 * kPi);
    } else {
      cairo_arc_negative(cr, w * x, h * 0.38, 1.6, kPi, 0);
    }
    cairo_stroke(cr);
  }
}

// Both control points sit depth below the ends, and a cubic curve reaches three quarters of that
// distance at its middle. With h = 18 and a depth of 0.12 the ends are at 10.8 and the middle at
// 12.42. A negative depth bends the curve upwards into a frown.
void smile(cairo_t* cr, double w, double h, double depth) {
  pen(cr, kInk, 1);
  cairo_move_to(cr, w * 0.32, h * 0.6);
  cairo_curve_to(cr, w * 0.4, h * (0.6 + depth), w * 0.6, h * (0.6 + depth), w * 0.68, h * 0.6);
  cairo_stroke(cr);
}

// The disc must come first, as it is opaque and would cover the features. They come as a plain
// function pointer, so a lambda passed here cannot capture anything; it gets the context and the
// size as arguments instead.
void face(cairo_t* cr, double w, double h, void (*features)(cairo_t*, double, double)) {
  disc(cr, w, h);
  features(cr, w, h);
}

// Starts at the bottom tip, climbs the left side to the notch at 0.32 of the height and returns
// down the right with mirrored control points. It ends where it began, so the fill needs no
// closing line.
void heart(cairo_t* cr, double w, double h, Rgb c) {
  colour(cr, c);
  cairo_move_to(cr, w / 2, h * 0.85);
  cairo_curve_to(cr, w * 0.05, h * 0.55, w * 0.1, h * 0.12, w / 2, h * 0.32);
  cairo_curve_to(cr, w * 0.9, h * 0.12, w * 0.95, h * 0.55, w / 2, h * 0.85);
  cairo_fill(cr);
}

// One row supplies both the drawing and the property list entries. The name is held without its
// square brackets, which are added when the lists are written. The picture field names the drawing
// and is also the value in the image dictionary, so the two cannot drift apart.
struct Emoji {
  const char* key;
  const char* name;
  const char* picture;
  void (*draw)(cairo_t*, double, double);
};

// The order here is the order of the key array and of the pictures. Keys must differ from one
// another, since each becomes a key in two dictionaries, and picture names must differ for each
// key to find its own drawing.
const Emoji kEmoji[] = {
    {"#E-01", "微笑", "wx",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         eyes(c, fw, fh);
         smile(c, fw, fh, 0.12);
       });
     }},
    {"#E-011", "偷笑", "tx",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         arcEyes(c, fw, fh, true);
         // The closed eyes leave solid ink as the source, so the mouth sets its own colour; at
         // half opacity the yellow shows through the red.
         colour(c, kRed, 0.5);
         cairo_arc(c, fw * 0.5, fh * 0.68, 2, 0, 2 * kPi);
         cairo_fill(c);
       });
     }},
    {"#E-02", "大笑", "dx",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         arcEyes(c, fw, fh, true);
         colour(c, kInk);
         cairo_move_to(c, fw * 0.28, fh * 0.56);
         cairo_curve_to(c, fw * 0.35, fh * 0.9, fw * 0.65, fh * 0.9, fw * 0.72, fh * 0.56);
         // Closing the path draws the straight upper lip between the two corners. The lower lip
         // reaches about 0.815 of the height, three quarters of the way from 0.56 to the control
         // points at 0.9.
         cairo_close_path(c);
         cairo_fill(c);
       });
     }},
    {"#E-03", "赞", "zan",
     [](cairo_t* cr, double w, double h) {
       colour(cr, kOrange);
       // The cuff ends at 0.32 of the width and the palm begins at 0.36, so a thin transparent gap
       // separates them. The thumb overlaps the palm in the same opaque orange, and the two merge
       // into one shape.
       roundedRect(cr, w * 0.12, h * 0.45, w * 0.2, h * 0.45, 1);
       cairo_fill(cr);
       roundedRect(cr, w * 0.36, h * 0.42, w * 0.5, h * 0.48, 2);
       cairo_fill(cr);
       cairo_move_to(cr, w * 0.38, h * 0.45);
       cairo_line_to(cr, w * 0.5, h * 0.1);
       cairo_line_to(cr, w * 0.62, h * 0.14);
       cairo_line_to(cr, w * 0.6, h * 0.45);
       cairo_close_path(cr);
       cairo_fill(cr);
     }},
    {"#E-04", "害羞", "hx",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         eyes(c, fw, fh);
         colour(c, kRed, 0.45);
         cairo_arc(c, fw * 0.24, fh * 0.58, 2, 0, 2 * kPi);
         cairo_fill(c);
         cairo_arc(c, fw * 0.76, fh * 0.58, 2, 0, 2 * kPi);
         cairo_fill(c);
         smile(c, fw, fh, 0.06);
       });
     }},
    {"#E-05", "爱心", "ax", [](cairo_t* cr, double w, double h) { heart(cr, w, h, kRed); }},
    {"#E-06", "哭", "ku",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         arcEyes(c, fw, fh, false);
         colour(c, kBlue);
         // The tears hang below the closed eyes and are filled before the mouth, whose ends cross
         // them: the mouth spans 0.32 to 0.68 of the width, and the tears start at 0.3 and 0.62.
         cairo_rectangle(c, fw * 0.3, fh * 0.46, 1.6, fh * 0.3);
         cairo_rectangle(c, fw * 0.62, fh * 0.46, 1.6, fh * 0.3);
         cairo_fill(c);
         smile(c, fw, fh, -0.1);
       });
     }},
    {"#E-07", "酷", "cool",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         colour(c, kInk);
         roundedRect(c, fw * 0.18, fh * 0.32, fw * 0.28, fh * 0.16, 1.5);
         roundedRect(c, fw * 0.54, fh * 0.32, fw * 0.28, fh * 0.16, 1.5);
         cairo_fill(c);
         // The bridge runs from 0.44 to 0.56 of the width, a little into both lenses, whose inner
         // edges are at 0.46 and 0.54, so no gap shows between them.
         cairo_rectangle(c, fw * 0.44, fh * 0.35, fw * 0.12, 1);
         cairo_fill(c);
         smile(c, fw, fh, 0.08);
       });
     }},
    {"#E-08", "惊讶", "jy",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         eyes(c, fw, fh);
         pen(c, kInk, 1);
         cairo_arc(c, fw * 0.5, fh * 0.68, 2.2, 0, 2 * kPi);
         cairo_stroke(c);
       });
     }},
    {"#E-09", "生气", "sq",
     [](cairo_t* cr, double w, double h) {
       // Calls the disc directly because a red wash has to go between it and the features; washing
       // later would tint the eyes and brows too. With w = 18 the wash has a radius of 7.8, which
       // is just where the inner edge of the rim begins, so the rim keeps its colour.
       disc(cr, w, h);
       colour(cr, kRed, 0.35);
       cairo_arc(cr, w / 2, h / 2, w / 2 - 1.2, 0, 2 * kPi);
       cairo_fill(cr);
       eyes(cr, w, h);
       pen(cr, kInk, 1);
       cairo_move_to(cr, w * 0.24, h * 0.26);
       cairo_line_to(cr, w * 0.42, h * 0.32);
       cairo_move_to(cr, w * 0.76, h * 0.26);
       cairo_line_to(cr, w * 0.58, h * 0.32);
       cairo_stroke(cr);
       smile(cr, w, h, -0.1);
     }},
    {"#E-10", "眨眼", "zy",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         colour(c, kInk);
         // Draws the left eye by hand, since the shared eye helper would also put an open eye
         // where the wink goes.
         cairo_arc(c, fw * 0.35, fh * 0.4, 1.2, 0, 2 * kPi);
         cairo_fill(c);
         pen(c, kInk, 1);
         cairo_move_to(c, fw * 0.56, fh * 0.4);
         cairo_line_to(c, fw * 0.74, fh * 0.4);
         cairo_stroke(c);
         smile(c, fw, fh, 0.1);
       });
     }},
    {"#E-11", "睡觉", "sj",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         arcEyes(c, fw, fh, false);
         pen(c, kInk, 1);
         cairo_move_to(c, fw * 0.42, fh * 0.68);
         cairo_line_to(c, fw * 0.58, fh * 0.68);
         cairo_stroke(c);
         pen(c, kBlue, 0.9);
         cairo_move_to(c, fw * 0.66, fh * 0.1);
         cairo_line_to(c, fw * 0.86, fh * 0.1);
         cairo_line_to(c, fw * 0.66, fh * 0.26);
         cairo_line_to(c, fw * 0.86, fh * 0.26);
         cairo_stroke(c);
       });
     }},
    {"#E-12", "加油", "jiayou",
     [](cairo_t* cr, double w, double h) {
       colour(cr, kOrange);
       roundedRect(cr, w * 0.22, h * 0.3, w * 0.56, h * 0.6, 3);
       cairo_fill(cr);
       colour(cr, kWhite);
       // The knuckles begin at 0.30, 0.44 and 0.58 of the width, each 0.1 wide, and are filled
       // together as one path. The orange thumb drawn afterwards ends at 0.34 of the height, just
       // above their top at 0.36.
       for (int i = 0; i < 3; ++i) {
         cairo_rectangle(cr, w * (0.3 + 0.14 * i), h * 0.36, w * 0.1, h * 0.12);
       }
       cairo_fill(cr);
       colour(cr, kOrange);
       cairo_rectangle(cr, w * 0.3, h * 0.12, w * 0.1, h * 0.22);
       cairo_fill(cr);
     }},
    {"#E-13", "疑问", "yw",
     [](cairo_t* cr, double w, double h) {
       colour(cr, kBlue);
       cairo_arc(cr, w / 2, h / 2, w / 2 - 0.8, 0, 2 * kPi);
       cairo_fill(cr);
       pen(cr, kWhite, 1.6);
       // The hook starts at the left, passes over the top and stops 54 degrees below the
       // horizontal on the right. The path is still open there, so the next line continues from
       // that point to the stem's foot.
       cairo_arc(cr, w / 2, h * 0.38, w * 0.15, kPi, 2.3 * kPi);
       cairo_line_to(cr, w / 2, h * 0.62);
       cairo_stroke(cr);
       colour(cr, kWhite);
       cairo_arc(cr, w / 2, h * 0.76, 1, 0, 2 * kPi);
       cairo_fill(cr);
     }},
    {"#E-14", "流汗", "lh",
     [](cairo_t* cr, double w, double h) {
       face(cr, w, h, [](cairo_t* c, double fw, double fh) {
         eyes(c, fw, fh);
         smile(c, fw, fh, 0.02);
         colour(c, kBlue);
         cairo_move_to(c, fw * 0.8, fh * 0.12);
         // The curve starts and ends at the same point with its controls spread to either side,
         // which gives a drop with a pointed top.
         cairo_curve_to(c, fw * 0.7, fh * 0.3, fw * 0.9, fh * 0.36, fw * 0.8, fh * 0.12);
         cairo_fill(c);
       });
     }},
    {"#E-15", "鼓掌", "gz",
     [](cairo_t* cr, double w, double h) {
       colour(cr, kOrange);
       cairo_save(cr);
       // Moving the origin to the centre makes the hands turn about the middle of the picture. The
       // inner save and restore keep the rotations apart: without them the second hand would turn
       // by -0.35 + 0.35 = 0 and stand upright.
       cairo_translate(cr, w / 2, h / 2);
       for (double angle : {-0.35, 0.35}) {
         cairo_save(cr);
         cairo_rotate(cr, angle);
         roundedRect(cr, -w * 0.14, -h * 0.36, w * 0.28, h * 0.7, 3);
         cairo_fill(cr);
         cairo_restore(cr);
       }
       cairo_restore(cr);
       pen(cr, kGrey, 0.8);
       cairo_move_to(cr, w * 0.12, h * 0.12);
       cairo_line_to(cr, w * 0.22, h * 0.2);
       cairo_move_to(cr, w * 0.88, h * 0.12);
       cairo_line_to(cr, w * 0.78, h * 0.2);
       cairo_stroke(cr);
     }},
    {"#E-16", "玫瑰", "mg",
     [](cairo_t* cr, double w, double h) {
       // The stem goes first so that the bloom, which reaches down to 0.58 of the height, hides
       // its upper end at 0.5.
       pen(cr, Rgb{0.3, 0.65, 0.3}, 1.2);
       cairo_move_to(cr, w / 2, h * 0.5);
       cairo_line_to(cr, w / 2, h * 0.95);
       cairo_stroke(cr);
       colour(cr, kRed);
       cairo_arc(cr, w / 2, h * 0.32, w * 0.26, 0, 2 * kPi);
       cairo_fill(cr);
       pen(cr, Rgb{0.75, 0.2, 0.2}, 0.8);
       cairo_arc(cr, w / 2, h * 0.32, w * 0.12, 0, 1.6 * kPi);
       cairo_stroke(cr);
     }},
    {"#E-17", "太阳", "ty",
     [](cairo_t* cr, double w, double h) {
       colour(cr, kOrange);
       cairo_arc(cr, w / 2, h / 2, w * 0.24, 0, 2 * kPi);
       cairo_fill(cr);
       pen(cr, kOrange, 1.2);
       for (int i = 0; i < 8; ++i) {
         const double a = i * kPi / 4;
         // Eight rays, 45 degrees apart, collected in one path for a single stroke. They start at
         // 0.33 of the size, clear of the disc's 0.24.
         cairo_move_to(cr, w / 2 + w * 0.33 * std::cos(a), h / 2 + h * 0.33 * std::sin(a));
         cairo_line_to(cr, w / 2 + w * 0.45 * std::cos(a), h / 2 + h * 0.45 * std::sin(a));
       }
       cairo_stroke(cr);
     }},
    {"#E-18", "月亮", "yl",
     [](cairo_t* cr, double w, double h) {
       colour(cr, kFace);
       cairo_arc(cr, w / 2, h / 2, w * 0.4, 0, 2 * kPi);
       cairo_fill(cr);
       // Erases a second circle from the first to leave a crescent that is transparent outside,
       // whatever background it is later shown on. The operator must go back to OVER, or anything
       // drawn next on this context would erase as well.
       cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
       cairo_arc(cr, w * 0.68, h * 0.38, w * 0.34, 0, 2 * kPi);
       cairo_fill(cr);
       cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
     }},
    {"#E-19", "蛋糕", "dg",
     [](cairo_t* cr, double w, double h) {
       colour(cr, Rgb{0.98, 0.85, 0.7});
       roundedRect(cr, w * 0.12, h * 0.45, w * 0.76, h * 0.45, 2);
       cairo_fill(cr);
       colour(cr, Rgb{0.96, 0.6, 0.7});
       cairo_rectangle(cr, w * 0.12, h * 0.45, w * 0.76, h * 0.14);
       cairo_fill(cr);
       colour(cr, kRed);
       cairo_rectangle(cr, w * 0.47, h * 0.2, w * 0.06, h * 0.24);
       cairo_fill(cr);
       colour(cr, kOrange);
       cairo_arc(cr, w / 2, h * 0.14, 1.4, 0, 2 * kPi);
       cairo_fill(cr);
     }},
    {"#E-20", "咖啡", "kf",
     [](cairo_t* cr, double w, double h) {
       colour(cr, kBrown);
       roundedRect(cr, w * 0.16, h * 0.34, w * 0.52, h * 0.52, 3);
       cairo_fill(cr);
       pen(cr, kBrown, 1.4);
       cairo_arc(cr, w * 0.72, h * 0.56, w * 0.1, -kPi / 2, kPi / 2);
       cairo_stroke(cr);
       pen(cr, kLight, 0.9);
       cairo_move_to(cr, w * 0.34, h * 0.26);
       cairo_curve_to(cr, w * 0.28, h * 0.18, w * 0.4, h * 0.14, w * 0.34, h * 0.06);
       cairo_move_to(cr, w * 0.5, h * 0.26);
       cairo_curve_to(cr, w * 0.44, h * 0.18, w * 0.56, h * 0.14, w * 0.5, h * 0.06);
       cairo_stroke(cr);
     }},
};

// Table text goes through here before it is joined into the XML, where a bare ampersand or angle
// bracket would break the list.
std::string escaped(const std::string& text) {
  return platform::markup::escape(text, platform::markup::Dialect::XML);
}

// The body must be one complete element ending in a newline. An existing file is replaced, and
// binary mode keeps the line ends the same on every platform. A file that cannot be opened, for
// instance because its folder does not exist, gives false.
bool writeList(const std::filesystem::path& file, const std::string& body) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n"
      << body << "</plist>\n";
  return static_cast<bool>(out);
}

}  // namespace

std::vector<Picture> emojiPictures() {
  std::vector<Picture> pictures;
  for (const auto& e : kEmoji) pictures.push_back({e.picture, 18, 18, e.draw});
  return pictures;
}

// Builds the three bodies in one pass, so they hold the same keys in the same order. The row
// "#E-01" gives that key to the array, "[微笑]" to the texts and "wx" to the picture names. The
// writes are chained: when one reports failure the later lists are not written, and those already
// written stay. The folder must exist beforehand, as nothing here creates it.
bool writeEmojiPropertyLists(const std::filesystem::path& folder) {
  std::string keys = "<array>\n";
  std::string texts = "<dict>\n";
  std::string names = "<dict>\n";
  for (const auto& e : kEmoji) {
    keys += "\t<string>" + escaped(e.key) + "</string>\n";
    texts += "\t<key>" + escaped(e.key) + "</key>\n\t<string>[" + escaped(e.name) + "]</string>\n";
    names += "\t<key>" + escaped(e.key) + "</key>\n\t<string>" + escaped(e.picture) + "</string>\n";
  }
  keys += "</array>\n";
  texts += "</dict>\n";
  names += "</dict>\n";
  return writeList(folder / "emojiKeyArray.plist", keys) &&
         writeList(folder / "emojiKeyStringDic.plist", texts) &&
         writeList(folder / "emojiKeyImageDic.plist", names);
}

}  // namespace artwork
