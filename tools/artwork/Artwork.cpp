// Draws the app's pictures, in one flat style with the app's colours, as
// "name@2x.png" at scale 2:  talvenor-artwork <resources folder>. A name
// that carries its own scale ("name@3x") is drawn at that scale into
// "name@3x.png", the file the app asks for by that exact name.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Artwork.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "resources";
  std::filesystem::create_directories(out);
  std::vector<artwork::Picture> all;
  for (auto family :
       {artwork::kitPictures,        artwork::imagePictures,  artwork::framePictures,
        artwork::accountPictures,    artwork::homePictures,   artwork::paymentPictures,
        artwork::schedulePictures,   artwork::chatPictures,   artwork::chatBarPictures,
        artwork::chatScreenPictures, artwork::forumPictures,  artwork::campusPictures,
        artwork::emojiPictures,      artwork::mapPictures,    artwork::bathCardPictures,
        artwork::repairPictures,     artwork::shopPictures,   artwork::personalPictures,
        artwork::chatCellPictures,   artwork::launchPictures, artwork::servicePictures}) {
    auto pictures = family();
    all.insert(all.end(), pictures.begin(), pictures.end());
  }
  for (const auto& p : all) {
    const bool ownScale = p.name.ends_with("@3x");
    const int scale = ownScale ? 3 : 2;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width * scale, p.height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    p.draw(cr, p.width, p.height);
    cairo_destroy(cr);
    const std::filesystem::path path = out / (p.name + (ownScale ? ".png" : "@2x.png"));
    std::filesystem::create_directories(path.parent_path());  // names may hold a folder
    const std::string file = path.string();
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "talvenor-artwork: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  if (!artwork::writeEmojiPropertyLists(out)) {
    std::fprintf(stderr, "talvenor-artwork: cannot write the emoji tables\n");
    return 1;
  }
  return 0;
}
