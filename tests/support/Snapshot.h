// Snapshot tests: a view or a window drawn and compared with a reference
// picture, tests/snapshots/NAME.png under the source folder that CTest names
// in TALVENOR_TEST_SOURCE_DIR.
//
// Exact by default; a tolerance lets each colour channel differ by a little
// and a share of pixels differ by more. With UPDATE_SNAPSHOTS=1 in the
// environment the pictures are recorded as the new references instead. A
// mismatch writes NAME.actual.png and NAME.diff.png (differing pixels red
// over a faded reference) into $TALVENOR_SNAPSHOT_OUTPUT, else
// ./snapshot-failures (the test's build folder under CTest), and the message
// says where.
//
// Free functions; main thread (they draw views).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class UIImage;
class UIView;
class UIWindow;

namespace platform {

struct SnapshotTolerance {
  int channel = 0;   // 0–255: a channel differing by no more counts as equal
  double share = 0;  // 0–1: the share of pixels that may still differ
};

struct SnapshotResult {
  bool matched = false;
  std::string message;  // why not, where the pictures went; or what was recorded

  explicit operator bool() const { return matched; }
};

// How two pictures differ, pixel by pixel (premultiplied RGBA).
struct ImageDifference {
  bool sameSize = false;
  long differingPixels = 0;  // beyond the channel tolerance
  int largestChannelDifference = 0;
  std::shared_ptr<UIImage> diff;  // red where they differ; none when the sizes differ
};
ImageDifference compareImages(const UIImage& actual, const UIImage& expected,
                              int channelTolerance = 0);

// tests/snapshots under $TALVENOR_TEST_SOURCE_DIR; empty when it is not set.
std::filesystem::path snapshotFolder();

// `image` against NAME.png.
SnapshotResult matchesSnapshot(const UIImage& image, const std::string& name,
                               SnapshotTolerance tolerance = {});
// The view alone over white, at the screen's scale.
SnapshotResult viewMatchesSnapshot(UIView& view, const std::string& name,
                                   SnapshotTolerance tolerance = {});
// The window as the screen shows it.
SnapshotResult windowMatchesSnapshot(UIWindow& window, const std::string& name,
                                     SnapshotTolerance tolerance = {});

}  // namespace platform
