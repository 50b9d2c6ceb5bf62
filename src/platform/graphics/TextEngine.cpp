#include "platform/graphics/TextEngine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Markup.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/graphics/UIFont.h"

namespace platform::textengine {
namespace {

// The only fonts text is ever drawn with. Another installed font must not
// change a measurement, so the configuration accepts these files alone.
constexpr const char* kPinnedFontFiles[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

// The colour emoji font is a bitmap font (no outlines) with one large strike; without this
// rule it would draw at that strike's size whatever size was asked for. The
// rule scales a bitmap font's glyphs by asked size / strike size.
constexpr const char* kRules = R"(
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="matrix" mode="assign">
      <matrix>
        <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
        <double>0</double>
        <double>0</double>
        <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
      </matrix>
    </edit>
  </match>
)";

std::string xmlText(const std::string& text) {
  return markup::escape(text, markup::Dialect::XML);
}

// The pinned files' folders, read through fontconfig's caches: the system's
// (fc-cache keeps it for installed fonts), else the app's own under
// Library/Caches, written at the first start and read at every later one. So
// a start reads a cache instead of opening each face of each font file; the
// accept rules then keep the pinned files alone.
std::string configurationText() {
  std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n";
  std::vector<std::string> folders;
  for (const char* file : kPinnedFontFiles) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
      text += "  <dir>" + xmlText(folder) + "</dir>\n";
    }
  }
  text += "  <cachedir>" + xmlText((AppFolders::caches() / "fontconfig").string()) +
          "</cachedir>\n  <cachedir>/var/cache/fontconfig</cachedir>\n";
  // Files are chosen by name (globs), then their faces by family (patterns).
  // Each CJK collection holds ten faces (the regional and monospaced forms)
  // with the same characters; text asks for the Simplified Chinese one, so
  // the others could only be fallbacks that cover nothing it lacks. Yet
  // every face fontconfig knows is sorted, its characters merged, for each
  // new font size a screen uses (milliseconds a size with all 21 faces), so
  // they are left out.
  text += "  <selectfont>\n    <rejectfont><glob>*</glob><pattern></pattern></rejectfont>\n";
  text += "    <acceptfont>\n";
  for (const char* file : kPinnedFontFiles) {
    text += "      <glob>" + xmlText(file) + "</glob>\n";
  }
  for (const char* family : {kSystemFamily, kEmojiFamily}) {
    text += "      <pattern><patelt name=\"family\"><string>" + xmlText(family) +
            "</string></patelt></pattern>\n";
  }
  text += "    </acceptfont>\n  </selectfont>\n";
  text += kRules;
  text += "</fontconfig>\n";
  return text;
}

FcConfig* makePinnedConfig() {
  FcConfig* made = FcConfigCreate();
  const std::string text = configurationText();
  // fontconfig writes its cache files with modes of its own (0644 in 0755
  // folders); under the home nothing is readable by others, so its folder is
  // ours and what it wrote there is narrowed at once.
  const auto cacheFolder = AppFolders::caches() / "fontconfig";
  PrivateFiles::createDirectories(cacheFolder);
  if (!FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(text.c_str()),
                                      FcTrue) ||
      !FcConfigBuildFonts(made)) {
    platform::log("fonts: the font configuration did not load");
  }
  PrivateFiles::narrowTree(cacheFolder);
  // A file missing from the folders (or the accept rules) is reported by name.
  FcFontSet* fonts = FcConfigGetFonts(made, FcSetSystem);
  for (const char* file : kPinnedFontFiles) {
    bool found = false;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
      FcChar8* name = nullptr;
      found = FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &name) == FcResultMatch &&
              std::strcmp(reinterpret_cast<const char*>(name), file) == 0;
    }
    if (!found) platform::log(std::string("fonts: cannot load ") + file);
  }
  // Anything else in the process that asks fontconfig (cairo's own
  // substitution, a web view) sees the same pinned fonts.
  FcConfigSetCurrent(made);
  return made;
}

// The configuration lives to the end of the process: fonts drawn until then
// (cairo's caches among them) keep references into its font caches.
FcConfig* pinnedConfig() {
  static FcConfig* const pinned = makePinnedConfig();
  return pinned;
}

cairo_font_options_t* makeFontOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  return options;
}

struct ThreadText {
  GObjectPtr<PangoFontMap> fontMap;
  GObjectPtr<PangoContext> context;

  ThreadText() {
    // First the pinned configuration becomes the process's own: a new font
    // map initialises fontconfig, which would otherwise read the system's.
    FcConfig* config = pinnedConfig();
    fontMap.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap.get()), config);
    // Pango makes contexts of its own from the font map (a font's metrics
    // are measured in one): at the map's resolution they ask for the same
    // font sets as ours, which fontconfig then sorts once, not once per
    // resolution.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap.get()), 72);
    context.reset(pango_font_map_create_context(fontMap.get()));
    pango_cairo_context_set_resolution(context.get(), 72);
    pango_cairo_context_set_font_options(context.get(), fontOptions());
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
    pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
  }
};

}  // namespace

const cairo_font_options_t* fontOptions() {
  static const cairo_font_options_t* options = makeFontOptions();
  return options;
}

PangoContext* threadContext() {
  thread_local ThreadText text;
  return text.context.get();
}

FontDescriptionPtr fontDescription(const UIFont& font) {
  FontDescriptionPtr d(pango_font_description_new());
  pango_font_description_set_family(d.get(), font.familyName().c_str());
  pango_font_description_set_weight(d.get(),
                                    font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d.get(), PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d.get(), std::max(1.0, font.pointSize()) * PANGO_SCALE);
  return d;
}

std::string validUtf8(std::string_view text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return std::string(text);
  }
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

Utf16Map::Utf16Map(std::string_view utf8) : byteLength_(utf8.size()) {
  byteAt_.reserve(utf8.size() + 1);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    width = std::min(width, utf8.size() - i);
    byteAt_.push_back(i);
    if (width == 4) byteAt_.push_back(i);  // a surrogate pair in UTF-16
    i += width;
  }
  byteAt_.push_back(utf8.size());
}

std::size_t Utf16Map::byteOffset(std::size_t utf16Index) const {
  return byteAt_[std::min(utf16Index, byteAt_.size() - 1)];
}

std::size_t Utf16Map::utf16Index(std::size_t byteOffset) const {
  if (byteOffset >= byteLength_) return utf16Length();
  auto it = std::lower_bound(byteAt_.begin(), byteAt_.end(), byteOffset);
  if (*it != byteOffset) --it;  // inside a character: back to its start
  while (it != byteAt_.begin() && *(it - 1) == *it) --it;
  return static_cast<std::size_t>(it - byteAt_.begin());
}

}  // namespace platform::textengine
