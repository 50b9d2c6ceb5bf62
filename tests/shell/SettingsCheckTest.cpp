// The start-up's check of the settings file: a missing file means defaults,
// a good one passes, and every kind of mistake stops the app with one line
// naming the file, the key and what was expected; the real program exits 2.
#include "shell/SettingsCheck.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"

namespace {

namespace fs = std::filesystem;
using shell::checkSettingsFile;

// The scratch folder shared by these tests, under the app's tmp. The tests can run in either order
// because each keeps to its own file names; `missing.json` in particular must never be written.
fs::path folder() {
  return platform::AppFolders::tmp() / "settings-check";
}

// Creates the folder first, since an ofstream does not make missing directories. An existing file
// is truncated, which lets the loops below reuse one name. The stream is a temporary, closed at
// the end of its statement, so the contents are on disk before the path is returned.
fs::path write(const std::string& name, const std::string& contents) {
  fs::create_directories(folder());
  const auto path = folder() / name;
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

TEST(SettingsCheck, NoFileMeansDefaultsAndGoodFilesPass) {
  EXPECT_FALSE(checkSettingsFile((folder() / "missing.json").string()).error);
  // Here the parent folder is absent too, which must still count as a missing file and not as an
  // unreadable one.
  EXPECT_FALSE(checkSettingsFile("/nonexistent-folder/settings.json").error);

  // Must exist before the loop, because the last good case names it as the source of its phrase.
  const auto secretFile = write("phrase.txt", "a-long-enough-phrase\n");
  // Several values sit on a limit or show what is tolerated: `screenScale` 3 and `networkStatus` 0
  // are the ends of their ranges, "12345678" is exactly the 8 bytes a phrase needs, and 1024.0
  // passes as a whole number although it is written with a fraction. `payNotifyServerURL` has no
  // final slash, so the rule for `serverBaseURL` does not extend to it.
  const std::vector<std::string> good = {
      "{}",
      R"({"serverBaseURL": ""})",
      R"({"serverBaseURL": "https://campus.example.edu/ugw-web/",
          "webServerURL": "http://127.0.0.1:8080/", "payNotifyServerURL": "https://pay.example.edu",
          "storePageURL": "itms-apps://store/app/1", "systemVersion": "9.3",
          "deviceModel": "iPhone8,1", "screenWidth": 320, "screenHeight": 568.5,
          "screenScale": 3, "replyCacheMaxBytes": 1048576, "networkStatus": 0,
          "maxReplyBytes": 1024.0, "cameraAvailable": false, "shortTimeSlices": true, "trustedCAFile": "/etc/ca.pem",
          "pinnedPublicKey": "sha256//AAAA=", "reachabilityHostName": "campus.example.edu",
          "networkInterface": "eth0", "imagePickerFolder": "/tmp", "paymentPartner": "p",
          "paymentSeller": "s", "paymentPrivateKeyFile": "/k.pem", "chatPassword": "",
          "listDigestSalt": "salt"})",
      R"({"deviceKeyPhrase": "12345678"})",
      R"({"deviceKeyPhrase": {"file": ")" + secretFile.string() + R"("}})",
  };
  for (const auto& contents : good) {
    SCOPED_TRACE(contents);
    const auto check = checkSettingsFile(write("good.json", contents).string());
    // The dereference is safe on success: gtest evaluates the streamed message only when the
    // expectation fails, and then `error` holds a value.
    EXPECT_FALSE(check.error) << *check.error;
    // Also proves that every key in the list above is a known one, since an unknown key would
    // leave a warning.
    EXPECT_TRUE(check.warnings.empty());
  }
}

TEST(SettingsCheck, EachMistakeIsOneLineNamingTheFileTheKeyAndWhatWasExpected) {
  struct Case {
    std::string contents;
    std::string key;       // the key the line names; empty for the file as a whole
    std::string expected;  // part of what the line says was expected
  };
  // Many rows lie just past a limit: "tiny-pw" is 7 bytes where 8 are needed, and `networkStatus`
  // 3 follows the highest allowed 2. The javascript row needs the `x` delimiter because its text
  // contains `)"`, which would end a plain raw string.
  const std::vector<Case> cases = {
      {"not json", "", "expected a JSON object"},
      {"", "", "expected a JSON object"},
      {"[1, 2]", "", "expected a JSON object of settings, got a list"},
      {R"("https://campus.example.edu/ugw-web/")", "", "got text"},
      {R"({"serverBaseURL": 42})", "serverBaseURL", "an http or https address"},
      {R"({"serverBaseURL": "ftp://campus.example.edu/ugw-web/"})", "serverBaseURL",
       "not an address of the scheme \"ftp\""},
      {R"({"serverBaseURL": "file:///etc/ugw-web/"})", "serverBaseURL", "http or https"},
      {R"({"serverBaseURL": "campus.example.edu/ugw-web/"})", "serverBaseURL",
       "not text that is not an address"},
      {R"({"serverBaseURL": "https://campus edu/ugw-web/"})", "serverBaseURL",
       "not a malformed address"},
      {R"({"serverBaseURL": "https://campus.example.edu/ugw-web"})", "serverBaseURL",
       "not an address that does not end in \"/\""},
      {R"x({"webServerURL": "javascript:alert(1)"})x", "webServerURL", "http or https"},
      {R"({"payNotifyServerURL": null})", "payNotifyServerURL", "not null"},
      {R"({"screenWidth": "375"})", "screenWidth", "a number from 200 to 2048, not text"},
      {R"({"screenWidth": 0})", "screenWidth", "a number from 200 to 2048"},
      {R"({"screenHeight": -667})", "screenHeight", "not a number (-667)"},
      {R"({"screenHeight": 1e300})", "screenHeight", "a number from 200 to 2048"},
      {R"({"screenScale": 0.5})", "screenScale", "a number from 1 to 3"},
      {R"({"maxReplyBytes": -5})", "maxReplyBytes", "a whole number from 1 to 1073741824"},
      {R"({"maxReplyBytes": 1.5})", "maxReplyBytes", "a whole number"},
      {R"({"replyCacheMaxBytes": 0})", "replyCacheMaxBytes", "a whole number"},
      {R"({"networkStatus": 3})", "networkStatus", "a whole number from 0 to 2"},
      {R"({"cameraAvailable": "yes"})", "cameraAvailable", "true or false"},
      {R"({"shortTimeSlices": 1})", "shortTimeSlices", "true or false"},
      {R"({"systemVersion": 9.3})", "systemVersion", "text, not a number (9.3)"},
      {R"({"deviceKeyPhrase": "tiny-pw"})", "deviceKeyPhrase", "at least 8 bytes, or"},
      {R"({"deviceKeyPhrase": {"file": "/nonexistent/phrase"}})", "deviceKeyPhrase",
       "a file that cannot be read"},
      {R"({"chatPassword": {"path": "/secret-path"}})", "chatPassword", "naming a readable file"},
      {R"({"chatPassword": ["secret-in-a-list"]})", "chatPassword", "not a list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    const auto path = write("bad.json", c.contents).string();
    const auto check = checkSettingsFile(path);
    // Stops the whole test, not just this row, because the next line dereferences the error.
    ASSERT_TRUE(check.error);
    const std::string& line = *check.error;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
    // `rfind` with position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(line.rfind("settings file " + path + ": ", 0), 0u) << line;
    if (!c.key.empty()) {
      EXPECT_NE(line.find("\"" + c.key + "\" must be "), std::string::npos) << line;
    }
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    // Refused text must not be echoed, as it may be a password or phrase; numbers and an address's
    // scheme may be. Every line is searched for all four words, and since the line includes the
    // file's path, the scratch folder's path must not contain them either.
    for (const char* secret : {"tiny-pw", "secret-in-a-list", "alert", "secret-path"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

TEST(SettingsCheck, AFileThatCannotBeReadStopsTheStart) {
  // A directory under the file's name exists but cannot be read as a file, whatever the user's
  // permissions, so it differs from the missing file that passes.
  fs::create_directories(folder() / "a-folder.json");
  const auto check = checkSettingsFile((folder() / "a-folder.json").string());
  ASSERT_TRUE(check.error);
  EXPECT_NE(check.error->find("cannot be read"), std::string::npos) << *check.error;
}

TEST(SettingsCheck, UnknownKeysAreWarnedAboutOneLineEach) {
  const auto check = checkSettingsFile(write("unknown.json", R"({"serverURL": "x", "screenWidht": 1,
                                                  "systemVersion": "9.3"})")
                                           .string());
  EXPECT_FALSE(check.error);
  ASSERT_EQ(check.warnings.size(), 2u);
  // The warnings come in key order, not file order: "screenWidht" sorts before "serverURL"
  // although it is written second, as nlohmann::json keeps object keys sorted.
  EXPECT_NE(check.warnings[0].find("unknown key \"screenWidht\""), std::string::npos);
  EXPECT_NE(check.warnings[1].find("unknown key \"serverURL\""), std::string::npos);
}

// The program itself, with a bad file: status 2 and the line, before it
// starts a server or opens anything.
TEST(SettingsCheck, TheProgramRefusesABadFileWithStatusTwo) {
  const auto settings = write("program.json", R"({"serverBaseURL": 8080})");
  const auto script = write("program.script", "shot home\n");
  // Only named here, not created, so a `Library` folder inside it would be the work of a program
  // that got past the check.
  const auto home = folder() / "program-home";
  // The quotes keep paths with spaces whole, and `2>&1` is needed because `popen` captures
  // standard output alone.
  const std::string command = "TALVENOR_CONFIG='" + settings.string() + "' TALVENOR_HOME='" +
                              home.string() + "' '" + TALVENOR_BINARY + "' --headless --script '" +
                              script.string() + "' --shots '" + (folder() / "shots").string() +
                              "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string output;
  std::array<char, 512> buffer{};
  // Reads to the end before `pclose` waits for the program, so it cannot block on a full pipe.
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), n);
  }
  const int status = ::pclose(pipe);
  // The exit code is meaningful only after a normal exit, hence the check before `WEXITSTATUS`.
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 2) << output;
  // Compares the entire output, so any additional line on either stream fails the test.
  EXPECT_EQ(output, "talvenor: settings file " + settings.string() +
                        ": \"serverBaseURL\" must be an http or https address ending in \"/\" "
                        "(like \"https://campus.example.edu/ugw-web/\"), or empty for the demo "
                        "server, not a number (8080)\n");
  EXPECT_FALSE(fs::exists(home / "Library")) << "nothing was started";
}

}  // namespace
