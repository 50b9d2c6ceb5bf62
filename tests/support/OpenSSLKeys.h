// OpenSSLKeys: keys (and reference signatures) that the openssl
// command-line tool makes once for a test suite, in a scratch folder of
// their own, so what the app signs is checked against an independent
// signer.
//
//   static void SetUpTestSuite() { keys_.make("talvenor-rsa", "openssl genrsa -out k.pem 2048"); }
//   static void TearDownTestSuite() { keys_.remove(); }
//   void SetUp() override {
//     if (keys_.toolMissing()) GTEST_SKIP() << "the openssl command-line tool is not available";
//     ASSERT_TRUE(keys_.ready()) << "the openssl tool could not make the test keys in "
//                                << keys_.folder();
//   }
//   static inline test_support::OpenSSLKeys keys_;
//
// Ownership: a suite's static member. Thread: main.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class OpenSSLKeys {
 public:
  // Runs the shell line `commands` in a fresh folder `prefix`-XXXXXX under
  // the temporary one; ready() once every command succeeded.
  void make(const std::string& prefix, const std::string& commands) {
    toolMissing_ = std::system("openssl version > /dev/null 2>&1") != 0;
    if (toolMissing_) return;
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) return;
    folder_ = name;
    const std::string line = "cd '" + name + "' && " + commands;
    ready_ = std::system(("(" + line + ") > /dev/null 2>&1").c_str()) == 0;
  }
  void remove() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    folder_.clear();
    ready_ = false;
  }

  bool toolMissing() const { return toolMissing_; }
  bool ready() const { return ready_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path path(const char* name) const { return folder_ / name; }

 private:
  bool toolMissing_ = false;
  bool ready_ = false;
  std::filesystem::path folder_;
};

}  // namespace test_support
