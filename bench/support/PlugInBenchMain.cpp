// The main of the benchmarks of the plug-in: the host starts with the plug-in loaded, once, before any
// benchmark runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "src/common/ZelcorPlugIn.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string error;
  if (!ZelcorStartHost(&error)) {
    std::fprintf(stderr, "the host did not start: %s\n", error.c_str());
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
