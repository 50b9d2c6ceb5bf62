// shell::FirstHomeFrame: for the start-up benchmark (bench/startup), the
// moment the home page can first be seen. With TALVENOR_REPORT_FIRST_FRAME=1
// in the environment, a headless run draws the screen as soon as a cell of
// the home page's grid is on it (launch slide or carousel still running or
// not, as a display would show it), then prints one line on standard error:
// "first home frame at monotonic N ns", N read from CLOCK_MONOTONIC, which
// the benchmark compares with its own reading at exec. Without the variable
// nothing is watched or drawn. The line ends with the main thread's
// processor time until then: ", main thread cpu N ns".
//
// Ownership: main holds it for the run. Thread: main (it watches the main
// run loop's events).
#pragma once

#include <cstdint>
#include <memory>

namespace shell {

class FirstHomeFrame {
 public:
  // None unless the environment asks for the report.
  static std::unique_ptr<FirstHomeFrame> watchIfAsked();
  ~FirstHomeFrame();
  FirstHomeFrame(const FirstHomeFrame&) = delete;
  FirstHomeFrame& operator=(const FirstHomeFrame&) = delete;

  // Looks at once as well: the grid may already show after the launch.
  void check();

 private:
  FirstHomeFrame();
  // The windows' change counts together: a look is due when they moved.
  std::uint64_t windowsChange() const;

  int observer_ = 0;
  std::uint64_t checkedChange_ = 0;
  bool reported_ = false;
  bool checkPosted_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace shell
