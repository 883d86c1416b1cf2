// The windowed tests run on a virtual X display of their own with Mesa's software renderer,
// whoever starts them (CTest, a developer at a desktop): the program restarts itself under
// scripts/run-windowed.sh, except to list its cases.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
  if (!listing && !std::getenv("DREADMOOR_ON_VIRTUAL_DISPLAY")) {
    setenv("DREADMOOR_ON_VIRTUAL_DISPLAY", "1", 1);
    std::vector<char*> args{const_cast<char*>(DREADMOOR_RUN_WINDOWED)};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(DREADMOOR_RUN_WINDOWED, args.data());
    std::perror("window_tests: cannot start " DREADMOOR_RUN_WINDOWED);
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
