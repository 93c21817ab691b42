/*
 * Readies GoogleTest and the host before any test runs; a failed host start exits with status 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/common/ZelcorPlugIn.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string error;
  if (!ZelcorStartHost(&error)) {
    std::fprintf(stderr, "the host did not start: %s\n", error.c_str());
    return 2;
  }
  return RUN_ALL_TESTS();
}
