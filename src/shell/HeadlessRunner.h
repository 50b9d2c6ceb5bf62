// shell::HeadlessRunner: `talvenor --headless`: runs a UI script through the
// UI driver, with no window on the desktop, writing each shot as
// SHOTS/NAME.png.
//
// Steps settle as the driver's rules say (`wait` does not, `shot` briefly);
// the first step that fails stops the run with "FILE:LINE: STEP: REASON". A
// shot taken while the app was still busy is noted on standard error.
//
// Ownership: a plain object for one run; it uses the driver it is given.
// Thread: main.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/Script.h"

namespace platform {
class UIDriver;
}

namespace shell {

class HeadlessRunner {
 public:
  HeadlessRunner(platform::UIDriver& driver, std::filesystem::path shotsFolder);

  // Runs the steps in order; the first failure's message, or none when all
  // passed. `fileName` names the script in messages.
  std::optional<std::string> run(const ParsedScript& script, const std::string& fileName);

  // Runs once, before the first step that acts as the user would (a tap,
  // typing, a swipe, an application event, a push or an address opened);
  // shots, waits and the clock's steps do not count.
  void setBeforeFirstAction(std::function<void()> hook) { beforeFirstAction_ = std::move(hook); }

  int stepsRun() const { return stepsRun_; }
  int shotsWritten() const { return shotsWritten_; }

 private:
  std::string runStep(const ScriptStep& step);  // empty: passed

  platform::UIDriver& driver_;
  std::filesystem::path shotsFolder_;
  std::string fileName_;
  std::function<void()> beforeFirstAction_;
  int stepsRun_ = 0;
  int shotsWritten_ = 0;
};

// Reads and parses the script named by `--script`, before anything else
// starts; none after reporting why on standard error (a folder, a file that
// cannot be read, a bad line: exit status 2).
std::optional<ParsedScript> loadScript(const std::filesystem::path& script);

// The rest of `talvenor --headless --script FILE --shots DIR`, once the app
// has launched: makes the shots folder, shows an empty key window when the
// app has none yet, runs the loaded script and reports on standard error.
// Returns the exit status: 0 when every step passed, 1 when a step failed, 2
// when the shots folder cannot be made. `beforeFirstAction` as above.
int runHeadlessScript(const ParsedScript& parsed, const std::filesystem::path& script,
                      const std::filesystem::path& shots,
                      std::function<void()> beforeFirstAction = {});

}  // namespace shell
