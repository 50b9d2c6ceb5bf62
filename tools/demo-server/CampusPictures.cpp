/*
 * Draws the two bus timetables with cairo: a coloured title band, a ruled table of departures and
 * a closing note. Both pictures share one drawing routine and differ in title, band colour and
 * rows, which their lambdas pass when called. The table grows downwards with its rows and the note
 * follows it, while the picture's height stays fixed.
 */
#include "CampusPictures.h"

#include <string>

namespace demo {
namespace {

struct Colour {
  double r, g, b;
};

void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// x and y give the left end of the baseline, not the top of the letters. The line must be UTF-8,
// as cairo's text calls expect.
void text(cairo_t* cr, const std::string& line, double x, double y, double size, Colour c,
          bool bold = false) {
  cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  setColour(cr, c);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, line.c_str());
}

struct Departure {
  const char* time;
  const char* from;
  const char* to;
};

void drawTimetable(cairo_t* cr, int w, int h, const std::string& title, Colour band,
                   const std::vector<Departure>& departures) {
  const Colour ink{0.15, 0.15, 0.15}, grey{0.55, 0.55, 0.55}, white{1, 1, 1};
  setColour(cr, {0.97, 0.97, 0.95});
  cairo_paint(cr);
  setColour(cr, band);
  cairo_rectangle(cr, 0, 0, w, 180);
  cairo_fill(cr);
  text(cr, "北华理工大学", 50, 75, 34, white);
  text(cr, title, 50, 140, 48, white, true);

  const double top = 240, rowHeight = 70, left = 50, right = w - 50;
  const double columns[] = {left + 20, left + 230, left + 450};
  text(cr, "发车时间", columns[0], top, 30, ink, true);
  text(cr, "始发站", columns[1], top, 30, ink, true);
  text(cr, "终点站", columns[2], top, 30, ink, true);
  cairo_set_line_width(cr, 2);
  // Runs once more than there are departures: the extra pass draws the closing rule and leaves
  // before a row is read.
  for (std::size_t i = 0; i <= departures.size(); ++i) {
    const double y = top + 25 + rowHeight * static_cast<double>(i);
    setColour(cr, i == 0 ? ink : Colour{0.8, 0.8, 0.8});
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, right, y);
    cairo_stroke(cr);
    if (i == departures.size()) break;
    const double baseline = y + 47;
    if (i % 2 == 1) {
      setColour(cr, {0.93, 0.95, 0.97});
      // The rule is 2 wide and centred on y, so the shading starts at y + 1 and ends 1 short of
      // the next one. It must come before the row's text, which it would cover.
      cairo_rectangle(cr, left, y + 1, right - left, rowHeight - 2);
      cairo_fill(cr);
    }
    text(cr, departures[i].time, columns[0], baseline, 32, band, true);
    text(cr, departures[i].from, columns[1], baseline, 30, ink);
    text(cr, departures[i].to, columns[2], baseline, 30, ink);
  }
  // Eight departures put the note at 240 + 25 + 560 + 80 = 905 and its second line at 955. Eleven
  // would put that line at 1165, below a picture 1100 high.
  const double note = top + 25 + rowHeight * static_cast<double>(departures.size()) + 80;
  text(cr, "节假日停运，请提前五分钟到站候车。", left, note, 28, grey);
  text(cr, "校园服务中心", left, note + 50, 28, grey);
  (void)h;
}

}  // namespace

std::vector<ForumPicture> campusPictures() {
  return {
      {"bus_timetable_1", 750, 1100,
       [](cairo_t* cr, int w, int h) {
         drawTimetable(cr, w, h, "主校区—南校区 班车时刻", {0.13, 0.45, 0.78},
                       {{"07:10", "主校区东门", "南校区北门"},
                        {"08:20", "主校区东门", "南校区北门"},
                        {"10:00", "主校区东门", "南校区北门"},
                        {"12:10", "南校区北门", "主校区东门"},
                        {"14:00", "主校区东门", "南校区北门"},
                        {"17:30", "南校区北门", "主校区东门"},
                        {"19:00", "主校区东门", "南校区北门"},
                        {"21:40", "南校区北门", "主校区东门"}});
       }},
      {"bus_timetable_2", 750, 1100,
       [](cairo_t* cr, int w, int h) {
         drawTimetable(cr, w, h, "校园—地铁站 接驳班车", {0.16, 0.62, 0.38},
                       {{"06:50", "主校区西门", "学院路地铁站"},
                        {"07:30", "主校区西门", "学院路地铁站"},
                        {"08:10", "学院路地铁站", "主校区西门"},
                        {"12:00", "主校区西门", "学院路地铁站"},
                        {"17:20", "学院路地铁站", "主校区西门"},
                        {"18:40", "主校区西门", "学院路地铁站"},
                        {"22:00", "学院路地铁站", "主校区西门"}});
       }},
  };
}

}  // namespace demo
