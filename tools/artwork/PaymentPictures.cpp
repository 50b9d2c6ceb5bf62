// Payments: the payment-password sheet's box and the dot that stands for
// one typed digit. The box is stretched to a sixth of the row, the dot to
// half a box, so the dot's own disc sits small in a clear square.
#include "Artwork.h"

namespace artwork {

namespace {

// White with a light grey edge; neighbouring boxes share their edges.
void passwordBox(cairo_t* cr, double w, double h) {
  colour(cr, kWhite);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  colour(cr, kLight);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
}

void digitDot(cairo_t* cr, double w, double h) {
  constexpr Rgb kBlack{0, 0, 0};
  cairo_translate(cr, w * 0.3, h * 0.3);
  dot(cr, w * 0.4, h * 0.4, kBlack);
}

}  // namespace

std::vector<Picture> paymentPictures() {
  return {
      {"mine_Paymentpassword", 50, 50, passwordBox},
      {"黑点", 28, 28, digitDot},
  };
}

}  // namespace artwork
