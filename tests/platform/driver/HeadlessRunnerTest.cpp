// `talvenor --headless`: scripts run through the UI driver, shots written,
// and the first failing step reported with its place and reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"

namespace fs = std::filesystem;

namespace {

// Each test builds a small window, parses a script and lets the runner play it through the driver,
// then examines the returned failure, the step count and the shots on disk. An empty result means
// that the script passed; otherwise it holds the script's name, the line and the reason. The last
// test goes one level higher, through loading and running a script file, where the outcome is an
// exit status and a message on stderr.
class HeadlessRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test and emptied first, so a shot left by an earlier
    // run can neither satisfy nor break a check.
    folder_ =
        platform::AppFolders::tmp() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  // A log-in screen: the button shows a welcome a second after it is tapped.
  std::shared_ptr<UIWindow> loginScreen() {
    auto window = UIView::make<UIWindow>();
    window->setBackgroundColor(UIColor::whiteColor());
    auto field = UIView::make<UITextField>(CGRect{{20, 100}, {335, 30}});
    field->setPlaceholder("学号");
    window->addSubview(field);
    auto welcome = UIView::make<UILabel>(CGRect{{20, 200}, {335, 30}});
    welcome->setHidden(true);
    window->addSubview(welcome);
    auto login = UIButton::buttonWithType(UIButtonType::System);
    login->setFrame({{20, 150}, {335, 40}});
    login->setTitle("登录", UIControlState::Normal);
    // The button keeps this action and the run loop keeps the delayed one. Weak pointers stop
    // either from holding the views alive, and the delayed step does nothing if they are gone.
    std::weak_ptr<UILabel> weakWelcome = welcome;
    std::weak_ptr<UITextField> weakField = field;
    login->addAction(UIControlEvents::TouchUpInside, [weakWelcome, weakField](UIControl&) {
      // The delay of a second means the welcome is not there right after the tap, so a script has
      // to wait for it.
      platform::RunLoop::main().schedule(1, [weakWelcome, weakField] {
        auto w = weakWelcome.lock();
        auto f = weakField.lock();
        if (!w || !f) return;
        w->setText("欢迎，" + f->text());
        w->setHidden(false);
      });
    });
    window->addSubview(login);
    // The driver works on the screen's window, so it is made key and visible before any step runs.
    window->makeKeyAndVisible();
    return window;
  }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path file = folder_ / name;
    EXPECT_TRUE(platform::writeFileAtomically(file, text));
    return file;
  }

  fs::path folder_;
};

TEST_F(HeadlessRunnerTest, RunsEveryStepAndWritesTheShots) {
  auto window = loginScreen();
  // The comment line is not a step, so these ten lines make nine steps. The wait allows three
  // seconds for a welcome that needs one.
  const auto script = shell::parseScript(
      "# log in and look\n"
      "tap \"学号\"\n"
      "type \"2024001\"\n"
      "tap \"登录\"\n"
      "wait \"欢迎，2024001\" 3\n"
      "shot welcome\n"
      "swipe up\n"
      "advance 2\n"
      "background\n"
      "foreground\n");
  ASSERT_FALSE(script.error);
  platform::UIDriver driver;
  // The shots folder does not exist yet; the runner has to create it.
  shell::HeadlessRunner runner(driver, folder_ / "shots");
  // The second argument is only the name that a failure message starts with, and no such file is
  // read.
  const auto failure = runner.run(script, "login.txt");
  EXPECT_FALSE(failure) << *failure;
  EXPECT_EQ(runner.stepsRun(), 9);
  EXPECT_EQ(runner.shotsWritten(), 1);
  std::string bytes;
  ASSERT_TRUE(platform::readFile(folder_ / "shots" / "welcome.png", bytes));
  auto shot = UIImage::imageWithData(bytes);
  ASSERT_TRUE(shot);
  // The window is 375 points wide and the shot has two pixels per point, which gives 750.
  EXPECT_EQ(shot->pixelWidth(), 750);
}

TEST_F(HeadlessRunnerTest, TheFirstFailingStepStopsTheRunWithItsPlaceAndReason) {
  auto window = loginScreen();
  const auto script = shell::parseScript(
      "tap \"登录\"\n"
      "\n"
      "tap \"注册\"\n"
      "shot never\n");
  platform::UIDriver driver;
  shell::HeadlessRunner runner(driver, folder_);
  const auto failure = runner.run(script, "login.txt");
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "login.txt:3: tap \"注册\": no visible view shows \u201c注册\u201d");
  EXPECT_EQ(runner.stepsRun(), 2);
  // The step after the failure never ran, so it left no shot.
  EXPECT_FALSE(fs::exists(folder_ / "never.png"));
}

TEST_F(HeadlessRunnerTest, APointStepTapsAMaskThatShowsNoText) {
  auto window = loginScreen();
  // A dimmed mask that goes away when tapped, as the kit's sheets' masks do.
  auto mask = UIView::make<UIView>(window->bounds());
  // The mask is added after the button and covers the whole window, so a tap on the button can
  // only work once the mask is gone.
  mask->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
  mask->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      std::weak_ptr<NSObject>(mask), [](UIGestureRecognizer& r) {
        // The mask goes only when the tap has ended, not at any earlier state of the recogniser.
        if (r.state() == UIGestureRecognizerState::Ended) r.view()->removeFromSuperview();
      }));
  window->addSubview(mask);
  // The first point is the centre of the 375 by 667 window and hits the mask. The named tap can
  // then reach the button, and the last point lies outside because 400 is more than 375.
  const auto script = shell::parseScript(
      "tap @187.5,333.5\n"
      "tap \"登录\"\n"
      "wait \"欢迎\" 3\n"
      "tap @400,10\n");
  ASSERT_FALSE(script.error);
  platform::UIDriver driver;
  shell::HeadlessRunner runner(driver, folder_);
  const auto failure = runner.run(script, "mask.txt");
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "mask.txt:4: tap @400,10: (400, 10) lies outside the window (375 × 667)");
  // All four steps count, including the last one, which failed.
  EXPECT_EQ(runner.stepsRun(), 4);
  EXPECT_FALSE(mask->superview());
}

TEST_F(HeadlessRunnerTest, APressHoldsTheFingerSoLongPressesBeginThenLiftsItInside) {
  auto window = loginScreen();
  // The handlers change these counters by reference, so both must outlive the run.
  int longPresses = 0, upInside = 0;
  auto bubble = UIView::make<UILabel>(CGRect{{20, 300}, {200, 40}});
  bubble->setText("长按我");
  bubble->setAccessibilityIdentifier("bubble");
  // As in UIKit, a label ignores touches until this is set, and its recogniser would never see the
  // press.
  bubble->setUserInteractionEnabled(true);
  auto press = std::make_shared<UILongPressGestureRecognizer>();
  press->addTarget(bubble, [&](UIGestureRecognizer& r) {
    // A held finger goes through several states, and counting only the beginning gives one per
    // hold.
    if (r.state() == UIGestureRecognizerState::Began) ++longPresses;
  });
  bubble->addGestureRecognizer(press);
  window->addSubview(bubble);
  auto hold = UIButton::buttonWithType(UIButtonType::System);
  hold->setFrame({{20, 400}, {335, 40}});
  hold->setTitle("按住说话", UIControlState::Normal);
  hold->addAction(UIControlEvents::TouchUpInside, [&](UIControl&) { ++upInside; });
  window->addSubview(hold);

  // The tap must not count as a long press, while the press with the default time and the one of
  // 0.6 seconds must. The identifier step finds the same label without its text. The last press
  // holds the button for two seconds and must end in an ordinary touch inside it.
  const auto script = shell::parseScript(
      "tap \"长按我\"\n"
      "press \"长按我\"\n"
      "press #bubble 0.6\n"
      "press \"按住说话\" 2\n");
  ASSERT_FALSE(script.error);
  platform::UIDriver driver;
  shell::HeadlessRunner runner(driver, folder_);
  const auto failure = runner.run(script, "press.txt");
  EXPECT_FALSE(failure) << *failure;
  EXPECT_EQ(longPresses, 2) << "a tap is no long press; both holds are";
  EXPECT_EQ(upInside, 1) << "the finger comes up inside";
}

TEST_F(HeadlessRunnerTest, TheWholeRunAnswersWithAnExitStatus) {
  struct Case {
    const char* script;  // null: no such file; empty: a folder
    int status;
    const char* says;
  };
  // Status 2 stands for a script that cannot be used: missing, a folder, or with a line that does
  // not parse. Status 1 stands for a script that ran and failed, and 0 for one that passed.
  const Case cases[] = {
      {nullptr, 2, "cannot read the script"},
      {"", 2, "is a folder, not a script"},
      {"shot first\nfrobnicate\n", 2, "script.txt:2: "},
      {"shot empty\n", 0, "1 steps passed, 1 shots"},
      {"wait \"欢迎\" 0.5\n", 1,
       "script.txt:1: wait \"欢迎\": \u201c欢迎\u201d did not show within 0.5 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script ? c.script : "(missing)");
    // Each run starts from a fresh application, so the one left by the previous case is ended
    // first.
    platform::endSharedObjectForTesting<UIApplication>();
    // Null selects a file that was never written, and an empty string selects the test's own
    // folder.
    const fs::path file = !c.script    ? folder_ / "missing.txt"
                          : !*c.script ? folder_
                                       : write("script.txt", c.script);
    // The capture starts before the load, because a script that cannot be read is reported there
    // and never reaches the run.
    testing::internal::CaptureStderr();
    const auto loaded = shell::loadScript(file);
    const int status = loaded ? shell::runHeadlessScript(*loaded, file, folder_ / "shots") : 2;
    // Reading the output also ends the capture, which lets the next case begin its own.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  // The stand-in screen is an empty white window of the screen's size.
  std::string bytes;
  ASSERT_TRUE(platform::readFile(folder_ / "shots" / "empty.png", bytes));
  auto shot = UIImage::imageWithData(bytes);
  ASSERT_TRUE(shot);
  // The height is 667 points at two pixels each.
  EXPECT_EQ(shot->pixelHeight(), 1334);
  // Only the first byte of the first pixel is read, and in white it is 255.
  EXPECT_EQ(shot->pixels()[0], 255);
}

}  // namespace
