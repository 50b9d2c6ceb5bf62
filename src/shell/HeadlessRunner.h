// shell::HeadlessRunner: `talvenor --headless`: runs a UI script through the
// UI driver, with no window on the desktop, writing each shot as
// SHOTS/NAME.png.
//
// Each step waits for the app to settle first (the driver's rule); the first
// step that fails stops the run with "FILE:LINE: STEP: REASON".
//
// Ownership: a plain object for one run; it uses the driver it is given.
// Thread: main.
#pragma once

#include <filesystem>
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

  int stepsRun() const { return stepsRun_; }
  int shotsWritten() const { return shotsWritten_; }

 private:
  std::string runStep(const ScriptStep& step);  // empty: passed

  platform::UIDriver& driver_;
  std::filesystem::path shotsFolder_;
  int stepsRun_ = 0;
  int shotsWritten_ = 0;
};

// The whole of `talvenor --headless --script FILE --shots DIR`: reads and
// parses the script, shows an empty key window when the app has none yet,
// runs the script and reports on standard error. Returns the exit status:
// 0 when every step passed, 1 when a step failed, 2 when the script cannot be
// read or parsed.
int runHeadlessScript(const std::filesystem::path& script, const std::filesystem::path& shots);

}  // namespace shell
