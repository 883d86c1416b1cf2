// Only web addresses reach the browser, and the real opener hands the address over as one
// argument, untouched by any shell.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/web/RecordingBrowserOpener.h"
#include "engine/web/SystemBrowserOpener.h"

namespace dm {
namespace {

// Checks which addresses an opener accepts and how an accepted one reaches the external program.
// The recording opener covers the filter without starting anything. The system opener is pointed
// at a small script that writes its arguments to a file, which the test then waits for and
// compares with the address.
TEST(BrowserOpener, OpensOnlyWebAddresses) {
  // The explicit length of 25 covers the 20 characters of the address, the zero byte and "file".
  // Without it the string would end at the zero byte and become an acceptable address.
  const std::vector<std::string> refused = {
      "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/game.zip", "mailto:dev@example.com",
      "--help", "", "example.com/download", "https://example.com/\nfile:///etc/passwd",
      std::string("https://example.com/\0file", 25),
  };
  // The scheme is matched in either case, and Opened() below must return the capitals unchanged.
  const std::vector<std::string> accepted = {"http://example.com/download", "https://example.com/dl?v=2#top",
                                             "HTTPS://EXAMPLE.COM/"};
  std::vector<std::string> log;
  RecordingBrowserOpener opener([&log](const std::string& line) { log.push_back(line); });
  for (const std::string& url : refused) EXPECT_FALSE(opener.OpenUrl(url)) << url;
  for (const std::string& url : accepted) EXPECT_TRUE(opener.OpenUrl(url)) << url;
  EXPECT_EQ(opener.Opened(), accepted);
  // One line for each refusal and none for an accepted address. It is an ASSERT because log[0] is
  // read next.
  ASSERT_EQ(log.size(), refused.size());
  EXPECT_NE(log[0].find("Refused to open"), std::string::npos) << log[0];
}

class SystemBrowserOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dreadmoor-web-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // A stand-in for xdg-open that writes down the arguments it was given, one per line.
    opener = folder / "fake-xdg-open";
    // The quoted "$@" keeps each argument whole, so an address split in two would show up as two
    // lines. The temporary stream closes at the end of the statement, so the script is complete
    // before it is run.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                 (folder / "args").string() + "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The script runs as a separate process and may write its file after OpenUrl has returned, so
  // this looks every 10 ms for up to 10 seconds. It gives "" if nothing complete appears.
  std::string WaitForArguments() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream in(folder / "args");
      std::stringstream text;
      text << in.rdbuf();
      // The script ends each argument with a newline, so text without one at the end is still
      // being written.
      if (!text.str().empty() && text.str().back() == '\n') return text.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  std::filesystem::path folder;
  std::filesystem::path opener;
};

TEST_F(SystemBrowserOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
  // A shell would split this at ; & and | and would run the $(...) part, where ${IFS} stands in
  // for a space, creating a file named pwned.
  const std::string url = "https://example.com/a?b=1;touch%20x&c=$(touch${IFS}pwned)|id";
  SystemBrowserOpener browser({}, opener.string());
  ASSERT_TRUE(browser.OpenUrl(url));
  EXPECT_EQ(WaitForArguments(), url + "\n");
  // The name is relative, so this looks in the test's working directory, where a touch run by a
  // shell would have put the file.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(SystemBrowserOpenerTest, MissingOpenerIsLogged) {
  std::vector<std::string> log;
  SystemBrowserOpener browser([&log](const std::string& line) { log.push_back(line); },
                              (folder / "no-such-program").string());
  // A program that cannot be started must be known by the time OpenUrl returns, not only logged
  // later.
  EXPECT_FALSE(browser.OpenUrl("https://example.com/"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Could not start"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace dm
