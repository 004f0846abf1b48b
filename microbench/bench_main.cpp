// The entry point of the micro-benchmarks; the benchmark files register themselves.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
