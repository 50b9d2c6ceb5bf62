/*
 * Turns a view, a window or a finished image into a pass or fail against a stored PNG. The view
 * and window entry points only draw, then hand their image to matchesSnapshot, which passes it
 * through PNG, loads the reference and either records or compares. Both modes count differences
 * with compareImages, recording with no tolerance at all. Mode and folders come from the
 * environment on each call, so no state is kept between calls. Failures come back as a result with
 * a message.
 */
#include "support/Snapshot.h"
#include "platform/graphics/PNGFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIWindow.h"
#include "support/RendererTestApi.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool recording() {
  const char* flag = std::getenv("UPDATE_SNAPSHOTS");
  // Unset, empty and "0" all mean compare; any other value, even "false", records.
  return flag && *flag && std::strcmp(flag, "0") != 0;
}

fs::path failureFolder() {
  if (const char* out = std::getenv("TALVENOR_SNAPSHOT_OUTPUT"); out && *out) return out;
  std::error_code ec;
  return fs::current_path(ec) / "snapshot-failures";
}

// Through PNG and back, so the picture compares as its file would: PNG keeps
// colours unpremultiplied, and the trip can move a faint pixel by one.
std::shared_ptr<UIImage> asStored(const UIImage& image) {
  const std::string bytes = platform::fastPNGBytes(image);
  return bytes.empty() ? nullptr : UIImage::imageWithData(bytes, image.scale());
}

std::shared_ptr<UIImage> readPicture(const fs::path& path) {
  std::error_code ec;
  // With the error code, a missing file is a plain null rather than an exception.
  if (!fs::is_regular_file(path, ec)) return nullptr;
  std::string bytes;
  if (!readFile(path, bytes)) return nullptr;
  return UIImage::imageWithData(bytes);
}

std::string sizeText(const UIImage& image) {
  return std::to_string(image.pixelWidth()) + "×" + std::to_string(image.pixelHeight());
}

}  // namespace

ImageDifference compareImages(const UIImage& actual, const UIImage& expected,
                              int channelTolerance) {
  ImageDifference result;
  result.sameSize = actual.pixelWidth() == expected.pixelWidth() &&
                    actual.pixelHeight() == expected.pixelHeight();
  // The counts stay zero and diff stays null here, so a caller must look at sameSize before it
  // trusts differingPixels. The loop below also relies on equal sizes, as it indexes both buffers
  // by the length of one.
  if (!result.sameSize) return result;
  const auto& a = actual.pixels();
  const auto& e = expected.pixels();
  std::vector<std::uint8_t> diff(e.size());
  for (std::size_t i = 0; i + 3 < e.size(); i += 4) {
    int largest = 0;
    // The bytes are promoted to int before the subtraction, so 3 - 5 gives -2 and abs gives 2,
    // with no wrap-around.
    for (std::size_t c = 0; c < 4; ++c) largest = std::max(largest, std::abs(a[i + c] - e[i + c]));
    result.largestChannelDifference = std::max(result.largestChannelDifference, largest);
    if (largest > channelTolerance) {
      ++result.differingPixels;
      diff[i] = 255, diff[i + 1] = 0, diff[i + 2] = 0, diff[i + 3] = 255;
    } else {
      // The reference, faded towards white, so the red stands out in context.
      const int grey = (e[i] + e[i + 1] + e[i + 2]) / 3 + (255 - e[i + 3]);
      // Stays within 170 to 255: opaque black gives 170, opaque white 170 + 85 = 255. A fully
      // transparent pixel has grey 0 + 255 and so also turns white.
      const auto faded = static_cast<std::uint8_t>(170 + std::min(255, grey) / 3);
      diff[i] = diff[i + 1] = diff[i + 2] = faded;
      diff[i + 3] = 255;
    }
  }
  result.diff = std::make_shared<UIImage>(expected.pixelWidth(), expected.pixelHeight(),
                                          std::move(diff), expected.scale());
  return result;
}

fs::path snapshotFolder() {
  const char* source = std::getenv("TALVENOR_TEST_SOURCE_DIR");
  if (!source || !*source) return {};
  return fs::path(source) / "tests" / "snapshots";
}

SnapshotResult matchesSnapshot(const UIImage& image, const std::string& name,
                               SnapshotTolerance tolerance) {
  const fs::path folder = snapshotFolder();
  // An empty folder would make the reference a relative path, looked up in the working directory.
  if (folder.empty()) {
    return {false, "TALVENOR_TEST_SOURCE_DIR is not set, so the references cannot be found"};
  }
  const fs::path reference = folder / (name + ".png");
  auto actual = asStored(image);
  if (!actual) return {false, "the picture of " + name + " cannot be encoded"};
  auto expected = readPicture(reference);

  if (recording()) {
    if (expected) {
      // The caller's tolerance is not used here: a picture one channel step off is recorded again,
      // even if a comparison would accept it. An identical one leaves its file untouched.
      const auto difference = compareImages(*actual, *expected);
      if (difference.sameSize && difference.differingPixels == 0) {
        return {true, "unchanged " + reference.string()};
      }
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!platform::writeFastPNG(*actual, reference))
      return {false, "cannot record " + reference.string()};
    return {true, "recorded " + reference.string()};
  }

  std::ostringstream why;
  // Keeps its null diff when there is no reference, so the failure path below then writes the
  // actual picture alone.
  ImageDifference difference;
  if (!expected) {
    why << "no reference " << reference.string() << " (record it with UPDATE_SNAPSHOTS=1)";
  } else {
    difference = compareImages(*actual, *expected, tolerance.channel);
    const double pixels = static_cast<double>(actual->pixelWidth()) * actual->pixelHeight();
    // The cast rounds the allowance down: 30×50 pixels at a share of 0.001 give 1.5, so one pixel
    // may differ and two fail.
    if (difference.sameSize &&
        difference.differingPixels <= static_cast<long>(tolerance.share * pixels)) {
      return {true, {}};
    }
    if (!difference.sameSize) {
      why << name << " is " << sizeText(*actual) << ", its reference " << sizeText(*expected);
    } else {
      why << name << ": " << difference.differingPixels << " of " << static_cast<long>(pixels)
          << " pixels differ (by up to " << difference.largestChannelDifference << ")";
    }
  }

  const fs::path out = failureFolder();
  std::error_code ec;
  fs::create_directories(out, ec);
  const fs::path actualFile = out / (name + ".actual.png");
  // A failed write only drops the path from the message; the reason for the mismatch is still
  // reported.
  if (platform::writeFastPNG(*actual, actualFile))
    why << "; actual picture: " << actualFile.string();
  if (difference.diff) {
    const fs::path diffFile = out / (name + ".diff.png");
    if (platform::writeFastPNG(*difference.diff, diffFile))
      why << "; differences: " << diffFile.string();
  }
  return {false, why.str()};
}

SnapshotResult viewMatchesSnapshot(UIView& view, const std::string& name,
                                   SnapshotTolerance tolerance) {
  Renderer renderer;
  // The white colour's temporary pointer lives until this whole statement ends, so the raw pointer
  // stays valid during the drawing.
  auto image = platform::RendererTestApi(renderer).renderView(view, UIColor::whiteColor().get());
  if (!image) return {false, name + ": the view has no area to draw"};
  return matchesSnapshot(*image, name, tolerance);
}

SnapshotResult windowMatchesSnapshot(UIWindow& window, const std::string& name,
                                     SnapshotTolerance tolerance) {
  Renderer renderer;
  auto image = renderer.renderWindow(window);
  if (!image) return {false, name + ": the window has no area to draw"};
  return matchesSnapshot(*image, name, tolerance);
}

}  // namespace platform
