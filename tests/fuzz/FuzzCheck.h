#pragma once

// What the fuzz targets share: a check that aborts (so that libFuzzer keeps
// the input) naming the condition and its line.

#include <cstdio>
#include <cstdlib>

#define check(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__);            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
