/*
 * Reads the list of picture names left by an earlier start, has a thread preload them, and
 * meanwhile records the names this start asks for. The observer is a plain function, so the
 * recording is reached through a file-level pointer that start sets and the destructor clears. The
 * destructor also writes the new list, which closes the circle for the next start.
 */
#include "shell/LaunchPictures.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/graphics/UIImage.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The recording: main thread only (the observer is called there alone).
struct Recording {
  Clock::time_point until;
  std::vector<std::string> names;
};
Recording* gRecording = nullptr;

// Names keep the order of their first request, which is the order the next start decodes them in.
// Once the list is full or the time is up, further names are dropped.
void noteName(const std::string& name) {
  Recording* recording = gRecording;
  // A name with a line break in it would read back as two.
  if (!recording || recording->names.size() >= LaunchPictures::kMostNames ||
      !LaunchPictures::isPlainName(name) || Clock::now() > recording->until) {
    return;
  }
  if (std::find(recording->names.begin(), recording->names.end(), name) == recording->names.end()) {
    recording->names.push_back(name);
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size() && lines.size() < LaunchPictures::kMostNames) {
    // The last line may lack its line break: in "a\nb" the second search finds nothing, the end
    // becomes 3, and "b" is still read.
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    std::string line = text.substr(begin, end - begin);
    if (LaunchPictures::isPlainName(line)) lines.push_back(std::move(line));
    begin = end + 1;
  }
  return lines;
}

std::string textOf(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += name + '\n';
  return text;
}

}  // namespace

fs::path launchPicturesFile() {
  return platform::AppFolders::caches() / "launch-pictures.txt";
}

LaunchPictures::LaunchPictures(fs::path file) : file_(std::move(file)) {}

bool LaunchPictures::isPlainName(const std::string& name) {
  return !name.empty() && name.size() <= kMostNameBytes &&
         name.find_first_of(std::string_view("/\n\0", 3)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::unique_ptr<LaunchPictures> LaunchPictures::start(fs::path file, double screenScale) {
  std::unique_ptr<LaunchPictures> pictures(new LaunchPictures(std::move(file)));
  if (!platform::readRegularFile(pictures->file_, pictures->read_, kMostListBytes)) {
    // Bytes from a failed read must neither be decoded nor be compared with the new list at the
    // end.
    pictures->read_.clear();
  }
  auto names = linesOf(pictures->read_);
  if (!names.empty()) {
    pictures->decoder_ =
        std::jthread([names = std::move(names), screenScale](const std::stop_token& stop) {
          for (const auto& name : names) {
            // Names are preloaded one per call so that a stop request is noticed between pictures.
            if (stop.stop_requested()) return;
            UIImage::preloadNamed({name}, screenScale);
          }
        });
  }
  gRecording = new Recording{Clock::now() + kRecordFor, {}};
  UIImage::setNamedRequestObserver(&noteName);
  return pictures;
}

LaunchPictures::~LaunchPictures() {
  // Asked early so the thread can wind down during the write; the join comes when the member is
  // destroyed, after this body.
  decoder_.request_stop();
  UIImage::setNamedRequestObserver(nullptr);
  const std::unique_ptr<Recording> recording(std::exchange(gRecording, nullptr));
  const std::string text = textOf(recording->names);
  // A start that asked for no picture leaves the earlier list in place.
  if (!recording->names.empty() && text != read_) {
    platform::PrivateFiles::writeAtomically(file_, text);
  }
}

void LaunchPictures::finishDecodingForTesting() {
  if (decoder_.joinable()) decoder_.join();
}

std::vector<std::string> LaunchPictures::recorded() const {
  return gRecording ? gRecording->names : std::vector<std::string>{};
}

}  // namespace shell
