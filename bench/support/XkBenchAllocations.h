#pragma once

// The number of heap allocations this program has made: every call of
// malloc, calloc, realloc, aligned_alloc, memalign, posix_memalign and
// operator new (Qt containers and the standard library reach the heap
// through these). A program that calls this links in the counting versions
// beside it.
long long XkBenchAllocations();

// Whether every heap route above is counted exactly once: makes one
// allocation through each and compares the count. A benchmark that reports
// an allocation count calls this first and refuses to run without it.
bool XkBenchAllocationsCountEveryRoute();
