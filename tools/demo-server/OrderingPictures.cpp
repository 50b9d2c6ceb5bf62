/*
 * Draws goods and dishes with cairo as flat shapes painted one over another. orderingPictures()
 * pairs names with drawing functions: some are plain functions, while look-alikes come from makers
 * such as roundFruit() or plate(), which return a lambda holding their colours and counts.
 * circle(), ellipse() and rounded() only add to the current path, and fill() paints that path and
 * empties it. Every drawing starts with ground(), which covers the whole picture, and later shapes
 * hide earlier ones, so the order of the calls is part of the drawing.
 */
#include "OrderingPictures.h"

#include <cmath>

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// Uses up the path, so a shape that is to be filled and then outlined has to be traced twice, as
// plate() does. The colour stays set in the context afterwards.
void fill(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
  cairo_fill(cr);
}

// The new sub-path keeps cairo from drawing a line from the last point to the start of the arc.
void circle(cairo_t* cr, double x, double y, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * kPi);
}

// Traces a unit circle in stretched coordinates. Cairo transforms points as they enter the path,
// and restoring the context leaves the path alone, so the shape stays while the scaling is gone.
// Neither radius may be 0: cairo refuses such a scale and puts the context into an error state.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  circle(cr, 0, 0, 1);
  cairo_restore(cr);
}

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A light ground with a soft shadow where the thing stands.
void ground(cairo_t* cr, int w, int h, Rgb tint) {
  cairo_rectangle(cr, 0, 0, w, h);
  fill(cr, tint);
  ellipse(cr, w * 0.5, h * 0.84, w * 0.34, h * 0.06);
  fill(cr, {0, 0, 0}, 0.08);
}

// The point (x, y) is the stalk end, not the middle: the ellipse starts there and reaches size to
// the right, and the turn by -0.6 radians lifts its tip, as y grows downwards.
void leaf(cairo_t* cr, double x, double y, double size) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -0.6);
  ellipse(cr, size * 0.5, 0, size * 0.5, size * 0.22);
  fill(cr, {0.30, 0.62, 0.27});
  cairo_restore(cr);
}

void highlight(cairo_t* cr, double x, double y, double r) {
  circle(cr, x, y, r);
  fill(cr, {1, 1, 1}, 0.35);
}

// A round fruit with a leaf (apple, orange, pear, kiwi, cherry-sized).
std::function<void(cairo_t*, int, int)> roundFruit(Rgb ground_, Rgb skin, int count, double size,
                                                   bool withLeaf) {
  return [=](cairo_t* cr, int w, int h) {
    ground(cr, w, h, ground_);
    for (int i = 0; i < count; ++i) {
      // A single fruit sits in the middle, which also avoids dividing by 0; three go to 0.32, 0.5
      // and 0.68 of the width. Fruits with an odd index stand 0.05 of the height higher.
      const double x = w * (count == 1 ? 0.5 : 0.32 + 0.36 * i / (count - 1));
      const double y = h * (0.55 - 0.05 * (i % 2));
      circle(cr, x, y, w * size);
      fill(cr, skin);
      highlight(cr, x - w * size * 0.35, y - w * size * 0.35, w * size * 0.25);
      if (withLeaf) leaf(cr, x, y - w * size * 0.95, w * size * 0.8);
    }
  };
}

void banana(cairo_t* cr, int w, int h) {
  ground(cr, w, h, {1.0, 0.97, 0.86});
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * (0.35 + 0.08 * i));
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, w * 0.32, 0.25 * kPi, 0.85 * kPi);
    // Returns along a smaller arc whose centre lies higher, which makes a crescent: at 240 pixels
    // it is 76.8 - 57.6 = 19.2 thick at the lowest point and thinner towards the ends.
    cairo_arc_negative(cr, 0, -h * 0.06, w * 0.30, 0.85 * kPi, 0.25 * kPi);
    cairo_close_path(cr);
    fill(cr, {0.98, 0.82 - 0.04 * i, 0.22});
    cairo_restore(cr);
  }
}

void grapes(cairo_t* cr, int w, int h, Rgb berry) {
  ground(cr, w, h, {0.95, 0.93, 0.98});
  const int rows[] = {4, 3, 2, 1};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < rows[row]; ++i) {
      // Centres the row: the 4 berries of the top one lie at -1.5, -0.5, 0.5 and 1.5 steps of 0.13
      // from the middle. Dividing by 2.0 keeps the half step that integer division would drop.
      const double x = w * (0.5 + (i - (rows[row] - 1) / 2.0) * 0.13);
      const double y = h * (0.34 + row * 0.12);
      circle(cr, x, y, w * 0.07);
      fill(cr, berry);
      highlight(cr, x - w * 0.02, y - w * 0.02, w * 0.018);
    }
  }
  leaf(cr, w * 0.5, h * 0.24, w * 0.16);
}

void watermelon(cairo_t* cr, int w, int h) {
  ground(cr, w, h, {0.93, 0.98, 0.92});
  cairo_new_path(cr);
  cairo_arc(cr, w * 0.5, h * 0.42, w * 0.36, 0, kPi);
  cairo_close_path(cr);
  fill(cr, {0.20, 0.55, 0.25});
  // The flesh shares the rind's centre with a radius smaller by 0.04 of the width, so green shows
  // along the curve and not along the flat cut on top.
  cairo_new_path(cr);
  cairo_arc(cr, w * 0.5, h * 0.42, w * 0.32, 0, kPi);
  cairo_close_path(cr);
  fill(cr, {0.93, 0.30, 0.32});
  for (int i = 0; i < 5; ++i) {
    ellipse(cr, w * (0.32 + 0.09 * i), h * (0.52 + 0.04 * (i % 2)), w * 0.012, w * 0.022);
    fill(cr, {0.15, 0.12, 0.10});
  }
}

// A packet with a coloured band and a round window (crisps, biscuits, nuts).
std::function<void(cairo_t*, int, int)> packet(Rgb body, Rgb band, Rgb contents) {
  return [=](cairo_t* cr, int w, int h) {
    ground(cr, w, h, {0.97, 0.96, 0.94});
    rounded(cr, w * 0.24, h * 0.16, w * 0.52, h * 0.66, w * 0.05);
    fill(cr, body);
    cairo_rectangle(cr, w * 0.24, h * 0.26, w * 0.52, h * 0.1);
    fill(cr, band);
    circle(cr, w * 0.5, h * 0.56, w * 0.14);
    fill(cr, {1, 1, 1});
    // The four pieces land at (0.44, 0.52), (0.48, 0.57), (0.48, 0.52) and (0.52, 0.57), all
    // within the white window.
    for (int i = 0; i < 4; ++i) {
      circle(cr, w * (0.44 + 0.04 * (i % 2) + 0.04 * (i / 2)), h * (0.52 + 0.05 * (i % 2)),
             w * 0.045);
      fill(cr, contents);
    }
  };
}

// A bottle or can with a label.
std::function<void(cairo_t*, int, int)> bottle(Rgb body, Rgb label, bool can) {
  return [=](cairo_t* cr, int w, int h) {
    ground(cr, w, h, {0.93, 0.96, 0.99});
    if (can) {
      rounded(cr, w * 0.34, h * 0.2, w * 0.32, h * 0.62, w * 0.04);
      fill(cr, body);
    } else {
      rounded(cr, w * 0.44, h * 0.1, w * 0.12, h * 0.1, w * 0.02);
      fill(cr, {0.85, 0.25, 0.20});
      rounded(cr, w * 0.36, h * 0.2, w * 0.28, h * 0.62, w * 0.08);
      fill(cr, body, 0.85);
    }
    // The label repeats the left edge and width of the body drawn above, so the two have to be
    // changed together.
    cairo_rectangle(cr, w * (can ? 0.34 : 0.36), h * 0.42, w * (can ? 0.32 : 0.28), h * 0.18);
    fill(cr, label);
  };
}

// A carton with a roof (milk, yoghurt).
void carton(cairo_t* cr, int w, int h) {
  ground(cr, w, h, {0.92, 0.96, 1.0});
  cairo_move_to(cr, w * 0.32, h * 0.3);
  cairo_line_to(cr, w * 0.5, h * 0.14);
  cairo_line_to(cr, w * 0.68, h * 0.3);
  cairo_close_path(cr);
  fill(cr, {0.25, 0.55, 0.85});
  cairo_rectangle(cr, w * 0.32, h * 0.3, w * 0.36, h * 0.52);
  fill(cr, {1, 1, 1});
  cairo_rectangle(cr, w * 0.32, h * 0.46, w * 0.36, h * 0.14);
  fill(cr, {0.25, 0.55, 0.85});
}

void chocolate(cairo_t* cr, int w, int h) {
  ground(cr, w, h, {0.98, 0.94, 0.90});
  rounded(cr, w * 0.22, h * 0.28, w * 0.56, h * 0.46, w * 0.03);
  fill(cr, {0.40, 0.24, 0.15});
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 2; ++y) {
      // Steps of 0.175 and 0.21 against pieces of 0.155 by 0.19 leave a groove of 0.02 both ways,
      // where the darker bar shows.
      rounded(cr, w * (0.25 + 0.175 * x), h * (0.31 + 0.21 * y), w * 0.155, h * 0.19, w * 0.02);
      fill(cr, {0.52, 0.32, 0.20});
    }
  }
}

// Folded or stacked cloth and paper (tissues, towels).
std::function<void(cairo_t*, int, int)> stack(Rgb top, Rgb side) {
  return [=](cairo_t* cr, int w, int h) {
    ground(cr, w, h, {0.96, 0.97, 0.99});
    for (int i = 0; i < 3; ++i) {
      // Built from the bottom up: the layers start at 0.56, 0.42 and 0.28 and are 0.16 high, so an
      // upper one covers 0.02 of the one below.
      rounded(cr, w * 0.22, h * (0.56 - 0.14 * i), w * 0.56, h * 0.16, w * 0.03);
      fill(cr, i % 2 ? side : top);
    }
  };
}

void toothbrush(cairo_t* cr, int w, int h) {
  ground(cr, w, h, {0.93, 0.98, 0.98});
  for (int i = 0; i < 2; ++i) {
    cairo_save(cr);
    cairo_translate(cr, w * (0.42 + 0.16 * i), h * 0.5);
    // Turns the first brush by 0.25 and the second by -0.25 radians about its own middle, so the
    // heads lean together and the handles spread.
    cairo_rotate(cr, 0.25 - 0.5 * i);
    rounded(cr, -w * 0.03, -h * 0.3, w * 0.06, h * 0.6, w * 0.03);
    fill(cr, i ? Rgb{0.95, 0.45, 0.40} : Rgb{0.30, 0.60, 0.90});
    cairo_rectangle(cr, -w * 0.035, -h * 0.32, w * 0.07, h * 0.1);
    fill(cr, {1, 1, 1});
    cairo_restore(cr);
  }
}

void pen(cairo_t* cr, int w, int h) {
  ground(cr, w, h, {0.97, 0.97, 0.97});
  const Rgb colours[] = {{0.15, 0.15, 0.18}, {0.20, 0.35, 0.80}, {0.85, 0.20, 0.20}};
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, w * (0.36 + 0.14 * i), h * 0.5);
    cairo_rotate(cr, 0.35);
    rounded(cr, -w * 0.025, -h * 0.32, w * 0.05, h * 0.56, w * 0.02);
    fill(cr, colours[i]);
    // The tip starts at 0.24 below the middle, exactly where the barrel ends, so the two lengths
    // belong together.
    cairo_move_to(cr, -w * 0.025, h * 0.24);
    cairo_line_to(cr, w * 0.025, h * 0.24);
    cairo_line_to(cr, 0, h * 0.32);
    cairo_close_path(cr);
    fill(cr, {0.75, 0.75, 0.75});
    cairo_restore(cr);
  }
}

// A book or notebook with a cover colour and ruled lines or a title band.
std::function<void(cairo_t*, int, int)> book(Rgb cover, bool ruled) {
  return [=](cairo_t* cr, int w, int h) {
    ground(cr, w, h, {0.97, 0.96, 0.93});
    rounded(cr, w * 0.26, h * 0.16, w * 0.48, h * 0.64, w * 0.02);
    fill(cr, cover);
    cairo_rectangle(cr, w * 0.26, h * 0.16, w * 0.05, h * 0.64);
    fill(cr, {0, 0, 0}, 0.15);
    if (ruled) {
      for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, w * 0.36, h * (0.3 + 0.08 * i), w * 0.3, h * 0.012);
        fill(cr, {1, 1, 1}, 0.7);
      }
    } else {
      cairo_rectangle(cr, w * 0.34, h * 0.32, w * 0.32, h * 0.12);
      fill(cr, {1, 1, 1});
    }
  };
}

void folder(cairo_t* cr, int w, int h) {
  ground(cr, w, h, {0.96, 0.97, 0.99});
  for (int i = 0; i < 3; ++i) {
    rounded(cr, w * (0.2 + 0.05 * i), h * (0.22 + 0.05 * i), w * 0.5, h * 0.52, w * 0.02);
    fill(cr, {0.70, 0.85, 0.95}, 0.75);
  }
}

// A plate of food from above: round lumps of `food` with a garnish.
std::function<void(cairo_t*, int, int)> plate(Rgb food, Rgb garnish, int lumps) {
  return [=](cairo_t* cr, int w, int h) {
    ground(cr, w, h, {0.98, 0.95, 0.90});
    circle(cr, w * 0.5, h * 0.5, w * 0.4);
    fill(cr, {1, 1, 1});
    circle(cr, w * 0.5, h * 0.5, w * 0.4);
    cairo_set_line_width(cr, w * 0.012);
    cairo_set_source_rgb(cr, 0.85, 0.82, 0.78);
    cairo_stroke(cr);
    for (int i = 0; i < lumps; ++i) {
      // Spreads the lumps evenly round a circle: 6 of them stand 60 degrees apart, the first at
      // (156, 120) in a picture of 240. With 0 lumps the loop is skipped and nothing is divided.
      const double angle = 2 * kPi * i / lumps;
      const double x = w * (0.5 + 0.15 * std::cos(angle)), y = h * (0.5 + 0.15 * std::sin(angle));
      circle(cr, x, y, w * 0.09);
      fill(cr, food);
      highlight(cr, x - w * 0.03, y - w * 0.03, w * 0.02);
    }
    // The garnish reaches 0.095 of the width from the centre while the lumps begin at 0.06, so it
    // has to come last to lie on top of them.
    for (int i = 0; i < 5; ++i) {
      const double angle = 2 * kPi * i / 5 + 0.4;
      circle(cr, w * (0.5 + 0.07 * std::cos(angle)), h * (0.5 + 0.07 * std::sin(angle)), w * 0.025);
      fill(cr, garnish);
    }
  };
}

// A bowl from the side with what fills it.
std::function<void(cairo_t*, int, int)> bowl(Rgb inside, Rgb topping, bool noodles) {
  return [=](cairo_t* cr, int w, int h) {
    ground(cr, w, h, {0.98, 0.95, 0.90});
    ellipse(cr, w * 0.5, h * 0.42, w * 0.36, h * 0.1);
    fill(cr, inside);
    if (noodles) {
      cairo_set_line_width(cr, w * 0.012);
      cairo_set_source_rgb(cr, 0.98, 0.90, 0.60);
      for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, w * (0.2 + 0.1 * i), h * 0.4);
        cairo_curve_to(cr, w * (0.25 + 0.1 * i), h * 0.36, w * (0.28 + 0.1 * i), h * 0.46,
                       w * (0.32 + 0.1 * i), h * 0.42);
        cairo_stroke(cr);
      }
    }
    for (int i = 0; i < 4; ++i) {
      circle(cr, w * (0.36 + 0.09 * i), h * (0.4 + 0.02 * (i % 2)), w * 0.035);
      fill(cr, topping);
    }
    // The front wall comes after the contents: it hides the lower half of the opening and whatever
    // hangs below 0.42 of the height, so the food seems to lie inside.
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.5, h * 0.42, w * 0.36, 0, kPi);
    cairo_close_path(cr);
    fill(cr, {0.95, 0.95, 0.95});
    cairo_rectangle(cr, w * 0.2, h * 0.56, w * 0.6, h * 0.04);
    fill(cr, {0.20, 0.45, 0.75}, 0.8);
  };
}

}  // namespace

// The makers run while the list is built, but nothing is painted until a record's draw is called.
// The record holds no size; the caller chooses w and h.
std::vector<OrderingPicture> orderingPictures() {
  return {
      {"goods_apple", roundFruit({1.0, 0.94, 0.93}, {0.86, 0.18, 0.20}, 2, 0.17, true)},
      {"goods_orange", roundFruit({1.0, 0.96, 0.90}, {0.98, 0.58, 0.12}, 3, 0.13, true)},
      {"goods_banana", banana},
      {"goods_grape",
       [](cairo_t* cr, int w, int h) {
         // grapes() takes a fourth argument, so a lambda supplies the colour to fit the draw
         // signature.
         grapes(cr, w, h, {0.45, 0.22, 0.55});
       }},
      {"goods_watermelon", watermelon},
      {"goods_cherry", roundFruit({1.0, 0.93, 0.94}, {0.70, 0.05, 0.15}, 3, 0.09, false)},
      {"goods_kiwi", roundFruit({0.96, 0.98, 0.92}, {0.55, 0.40, 0.22}, 2, 0.15, false)},
      {"goods_pear", roundFruit({0.98, 0.98, 0.90}, {0.88, 0.84, 0.35}, 2, 0.16, true)},
      {"goods_chips", packet({0.98, 0.80, 0.15}, {0.85, 0.15, 0.15}, {0.98, 0.88, 0.55})},
      {"goods_cookies", packet({0.15, 0.25, 0.55}, {0.95, 0.95, 0.95}, {0.20, 0.15, 0.12})},
      {"goods_nuts", packet({0.90, 0.55, 0.20}, {0.45, 0.25, 0.12}, {0.75, 0.55, 0.30})},
      {"goods_chocolate", chocolate},
      {"goods_water", bottle({0.70, 0.85, 0.98}, {0.85, 0.20, 0.20}, false)},
      {"goods_cola", bottle({0.85, 0.10, 0.12}, {1, 1, 1}, true)},
      {"goods_milk", carton},
      {"goods_tea", bottle({0.85, 0.45, 0.15}, {0.95, 0.85, 0.30}, false)},
      {"goods_tissue", stack({1, 1, 1}, {0.85, 0.90, 0.98})},
      {"goods_toothbrush", toothbrush},
      {"goods_detergent", bottle({0.25, 0.55, 0.90}, {1, 1, 1}, false)},
      {"goods_towel", stack({0.98, 0.75, 0.80}, {0.75, 0.88, 0.98})},
      {"goods_pen", pen},
      {"goods_notebook", book({0.30, 0.60, 0.45}, true)},
      {"goods_book", book({0.85, 0.35, 0.25}, false)},
      {"goods_folder", folder},
      {"dish_braised", plate({0.60, 0.25, 0.12}, {0.35, 0.65, 0.30}, 6)},
      {"dish_egg_tomato", plate({0.98, 0.80, 0.25}, {0.90, 0.25, 0.18}, 5)},
      {"dish_tofu", plate({0.95, 0.90, 0.78}, {0.85, 0.20, 0.10}, 6)},
      {"dish_greens", plate({0.35, 0.65, 0.28}, {0.95, 0.85, 0.70}, 7)},
      {"dish_rice", bowl({1, 1, 1}, {0.98, 0.85, 0.35}, false)},
      {"dish_noodles", bowl({0.75, 0.40, 0.20}, {0.45, 0.22, 0.12}, true)},
      {"dish_dumplings", bowl({0.92, 0.88, 0.80}, {0.98, 0.96, 0.92}, false)},
      {"dish_soup", bowl({0.95, 0.85, 0.55}, {0.25, 0.50, 0.25}, false)},
  };
}

}  // namespace demo
