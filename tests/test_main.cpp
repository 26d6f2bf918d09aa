// The test programs' main: GoogleTest's, and before the process ends a wait
// until none of its threads is still starting (see starting_threads.h). The
// exit code stays the tests' own; a crash during a test still ends the run.
#include "starting_threads.h"

#include <gtest/gtest.h>

#include <stdio.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  int Result = RUN_ALL_TESTS();
  if (!WaitUntilThreadsStarted())
    fprintf(stderr, "a thread of this program was still starting when it ended\n");
  fflush(nullptr);
  return Result;
}
