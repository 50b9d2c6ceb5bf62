#include "shell/LaunchPictures.h"

#include <algorithm>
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

void noteName(const std::string& name) {
  Recording* recording = gRecording;
  // A name with a line break in it would read back as two.
  if (!recording || recording->names.size() >= LaunchPictures::kMostNames ||
      name.find('\n') != std::string::npos || Clock::now() > recording->until) {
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
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    if (end > begin) lines.push_back(text.substr(begin, end - begin));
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

std::unique_ptr<LaunchPictures> LaunchPictures::start(fs::path file, double screenScale) {
  std::unique_ptr<LaunchPictures> pictures(new LaunchPictures(std::move(file)));
  platform::readFile(pictures->file_, pictures->read_);
  auto names = linesOf(pictures->read_);
  if (!names.empty()) {
    pictures->decoder_ = std::jthread(
        [names = std::move(names), screenScale] { UIImage::preloadNamed(names, screenScale); });
  }
  gRecording = new Recording{Clock::now() + kRecordFor, {}};
  UIImage::setNamedRequestObserver(&noteName);
  return pictures;
}

LaunchPictures::~LaunchPictures() {
  UIImage::setNamedRequestObserver(nullptr);
  const std::unique_ptr<Recording> recording(std::exchange(gRecording, nullptr));
  const std::string text = textOf(recording->names);
  if (!recording->names.empty() && text != read_) {
    platform::PrivateFiles::writeAtomically(file_, text);
  }
}

std::vector<std::string> LaunchPictures::recorded() const {
  return gRecording ? gRecording->names : std::vector<std::string>{};
}

}  // namespace shell
