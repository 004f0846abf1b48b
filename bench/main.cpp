// The one entry point of the micro-benchmark binary; the benchmarks live in the other files.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
