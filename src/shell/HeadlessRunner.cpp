/*
 * Loads a UI script, plays its steps through the driver and turns the outcome into messages and an
 * exit status. loadScript refuses a script with a bad line before any step can run.
 * runHeadlessScript then prepares the shots folder and a key window, and hands the steps to a
 * runner, which stops at the first failure. Within the runner an empty reason means that a step
 * passed, and the counters feed the closing summary.
 */
#include "shell/HeadlessRunner.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

namespace fs = std::filesystem;

namespace shell {
namespace {

platform::UIDriver::Direction directionOf(const std::string& word) {
  using D = platform::UIDriver::Direction;
  if (word == "left") return D::Left;
  if (word == "right") return D::Right;
  if (word == "up") return D::Up;
  // The script parser lets only four direction words through, so what is left here is "down".
  return D::Down;
}

void report(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

HeadlessRunner::HeadlessRunner(platform::UIDriver& driver, fs::path shotsFolder)
    : driver_(driver), shotsFolder_(std::move(shotsFolder)) {}

std::optional<std::string> HeadlessRunner::run(const ParsedScript& script,
                                               const std::string& fileName) {
  fileName_ = fileName;
  for (const auto& step : script.steps) {
    // Counted before it runs, so a failing step is included: a failure at the third step leaves
    // the count at 3.
    ++stepsRun_;
    if (auto reason = runStep(step); !reason.empty()) {
      return fileName + ":" + std::to_string(step.line) + ": " + describeStep(step) + ": " + reason;
    }
  }
  return std::nullopt;
}

std::string HeadlessRunner::runStep(const ScriptStep& step) {
  using K = ScriptStep::Kind;
  const bool acts = step.kind != K::Shot && step.kind != K::Wait && step.kind != K::Advance;
  // The hook is taken out of the member before it is called, so later steps find it empty and it
  // runs once. It runs ahead of the step itself, even if that step then fails.
  if (acts && beforeFirstAction_) std::exchange(beforeFirstAction_, nullptr)();
  platform::DriverResult result;
  switch (step.kind) {
    case K::Tap:
      // The parser fills either the id or the text, so an empty id means that the target was given
      // as quoted text.
      result = step.id.empty() ? driver_.tap(step.text) : driver_.tapId(step.id);
      break;
    case K::Type:
      result = driver_.type(step.text);
      break;
    case K::Clear:
      result = driver_.clearText();
      break;
    case K::Swipe:
      result = driver_.swipe(directionOf(step.text), step.id);
      break;
    case K::Wait:
      result = driver_.waitForText(step.text, step.seconds);
      break;
    case K::Shot: {
      std::string stillBusy;
      // The extension is appended to the name as text, so a shot named "a.b" becomes "a.b.png".
      // The parser admits no slash in a name, which keeps the file inside the shots folder.
      result = driver_.shot(shotsFolder_ / (step.text + ".png"), &stillBusy);
      if (result) ++shotsWritten_;
      // A busy app does not fail the shot: the picture counts as written and only a note goes out.
      if (result && !stillBusy.empty()) {
        report(fileName_ + ":" + std::to_string(step.line) + ": " + describeStep(step) +
               ": taken while busy: " + stillBusy);
      }
      break;
    }
    case K::Advance:
      driver_.passTime(step.seconds);
      break;
    case K::Background:
      result = driver_.enterBackground();
      break;
    case K::Foreground:
      result = driver_.enterForeground();
      break;
    case K::Push:
      result = driver_.deliverRemoteNotification(step.text);
      break;
    case K::Open:
      result = driver_.openURL(step.text);
      break;
    case K::TapPoint:
      result = driver_.tapAt(CGPoint{step.x, step.y});
      break;
    case K::Press:
      result = step.id.empty() ? driver_.press(step.text, step.seconds)
                               : driver_.pressId(step.id, step.seconds);
      break;
  }
  return result.failure;
}

std::optional<ParsedScript> loadScript(const fs::path& script) {
  // The error code overloads report trouble through ec instead of throwing, so a bad path ends in
  // a message.
  std::error_code ec;
  if (fs::is_directory(script, ec)) {
    report(script.string() + ": is a folder, not a script");
    return std::nullopt;
  }
  std::string source;
  if (!fs::exists(script, ec) || !platform::readFile(script, source)) {
    report(script.string() + ": cannot read the script");
    return std::nullopt;
  }
  ParsedScript parsed = parseScript(source);
  // Steps before the bad line were parsed too, but the whole script is dropped here.
  if (parsed.error) {
    report(script.string() + ":" + std::to_string(parsed.error->line) + ": " +
           parsed.error->message);
    return std::nullopt;
  }
  return parsed;
}

int runHeadlessScript(const ParsedScript& parsed, const fs::path& script, const fs::path& shots,
                      std::function<void()> beforeFirstAction) {
  std::error_code ec;
  fs::create_directories(shots, ec);
  // A folder that already exists is no error, so repeated runs can share one.
  if (ec || !fs::is_directory(shots)) {
    report(shots.string() + ": cannot make the shots folder");
    return 2;
  }

  // Until the app shows windows of its own, an empty screen stands in.
  std::shared_ptr<UIWindow> standIn;
  if (!UIApplication::sharedApplication()->keyWindow()) {
    standIn = UIView::make<UIWindow>();
    standIn->setBackgroundColor(UIColor::whiteColor());
    standIn->makeKeyAndVisible();
  }

  // The runner keeps a reference to the driver, so the driver is declared first and destroyed
  // last.
  platform::UIDriver driver;
  HeadlessRunner runner(driver, shots);
  runner.setBeforeFirstAction(std::move(beforeFirstAction));
  if (auto failure = runner.run(parsed, script.string())) {
    report(*failure);
    return 1;
  }
  report(script.string() + ": " + std::to_string(runner.stepsRun()) + " steps passed, " +
         std::to_string(runner.shotsWritten()) + " shots in " + shots.string());
  return 0;
}

}  // namespace shell
