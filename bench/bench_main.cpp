// The main of every benchmark program: registers the types of the libraries it links (the header is
// made by inkbike_bench), then runs the benchmarks.
#include <benchmark/benchmark.h>

#include "inkbike_linked_types.h"

int main(int argc, char** argv) {
  RegisterLinkedTypes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
