// The main of the benchmarks of the host alone: the host starts without plug-ins.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "host/services/Application.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string error;
  if (!Application::Start({}, &error)) {
    std::fprintf(stderr, "the host did not start: %s\n", error.c_str());
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
