// The peak of the bytes that the pooled heaps hold from the system, for measuring a
// compilation's memory (benchmarks, tests of the heap); kept apart from heap.h so that
// the compiler proper does not depend on it.
#pragma once

#include <cstddef>

// The most bytes that heap_system_bytes() reached since the last heap_reset_system_peak
// (or the start of the process).
size_t heap_system_peak_bytes();
// Starts the peak again from what the heaps hold now.
void heap_reset_system_peak();
