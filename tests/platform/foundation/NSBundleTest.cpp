// The package's resources by name and type: a file in the resources folder
// is found (as a path and as an escaped file address the web view reads
// back), a missing one or a name that leads out of the folder is not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"

namespace {

// Gives each test a resources folder of its own and points the environment variable at it, putting
// the former value back afterwards.
class NSBundleTest : public testing::Test {
 protected:
  void SetUp() override {
    // The blank and the non-ASCII characters in the name make the address test exercise escaping,
    // and the process id keeps parallel runs apart. "sub.html" is made as a directory, so a name
    // that matches but is no file can be tried.
    folder = std::filesystem::temp_directory_path() /
             ("talvenor-bundle-test " + std::to_string(::getpid()) + " 资源");
    std::filesystem::create_directories(folder / "sub.html");
    std::ofstream(folder / "page.html") << "<p>x</p>";
    std::ofstream(folder / "plain") << "x";
    std::ofstream(folder.parent_path() / "outside.html") << "x";
    if (const char* old = std::getenv("TALVENOR_RESOURCES")) saved = old;
    ::setenv("TALVENOR_RESOURCES", folder.c_str(), 1);
  }
  void TearDown() override {
    if (saved.empty()) {
      ::unsetenv("TALVENOR_RESOURCES");
    } else {
      ::setenv("TALVENOR_RESOURCES", saved.c_str(), 1);
    }
    // The error_code overloads keep a failed cleanup from throwing. outside.html lies next to the
    // folder, so it needs a removal of its own.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::remove(folder.parent_path() / "outside.html", ec);
  }
  std::filesystem::path folder;
  std::string saved;
};

TEST_F(NSBundleTest, FindsOnlyFilesInTheResourcesFolder) {
  const auto& bundle = NSBundle::mainBundle();
  EXPECT_EQ(bundle.pathForResource("page", "html"), (folder / "page.html").string());
  EXPECT_EQ(bundle.pathForResource("plain", ""), (folder / "plain").string());

  const auto url = bundle.URLForResource("page", "html");
  ASSERT_TRUE(url);
  // Finding the prefix at position 0 means an empty host followed by an absolute path.
  EXPECT_EQ(url->rfind("file:///", 0), 0u) << *url;
  EXPECT_EQ(url->find(' '), std::string::npos) << "blanks are escaped";
  const auto address = NSURL::URLWithString(*url);
  ASSERT_TRUE(address) << *url;
  EXPECT_EQ(address->fileSystemPath(), (folder / "page.html").string());

  struct Case {
    const char* name;
    const char* type;
  };
  // "../outside" names a file that SetUp did create, so nullopt there comes from leaving the
  // folder, not from absence. "sub" matches a directory, and "page" without a type must not fall
  // back to page.html.
  const Case missing[] = {{"absent", "html"}, {"page", "htm"},        {"page", ""},
                          {"sub", "html"},    {"", "html"},           {"..", "html"},
                          {".", ""},          {"../outside", "html"}, {"page", "html/.."}};
  for (const auto& c : missing) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.type);
    EXPECT_EQ(bundle.pathForResource(c.name, c.type), std::nullopt);
    EXPECT_EQ(bundle.URLForResource(c.name, c.type), std::nullopt);
  }
}

}  // namespace
