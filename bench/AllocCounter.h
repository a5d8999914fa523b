#pragma once
// Counts heap allocations in the benchmark binary. The global operator new/delete replacements
// live in AllocCounter.cpp, once for the whole binary; benchmarks read the count before and after
// the measured loop and report the difference per iteration.
//
//   uint64_t before = velmora::bench::allocationCount();
//   for (auto _ : state) work();
//   state.counters["allocs_per_iter"] = velmora::bench::allocationsPerIteration(before, state);

#include <benchmark/benchmark.h>

#include <cstdint>

namespace velmora::bench {

// Allocations made through operator new since the program started.
uint64_t allocationCount();
// The same, made by the calling thread only (a frame's own, without a writer thread's).
uint64_t thisThreadAllocationCount();

// (allocations since `before`) / iterations, as an average counter.
inline benchmark::Counter allocationsPerIteration(uint64_t before, const benchmark::State& state) {
    const double n = static_cast<double>(allocationCount() - before);
    return benchmark::Counter(state.iterations() ? n / static_cast<double>(state.iterations()) : 0);
}

}  // namespace velmora::bench
