#pragma once

// The number of times operator new has run in this program. A program that
// calls this links in the counting operator new beside it.
long long XkBenchAllocations();
