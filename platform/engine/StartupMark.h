/*
 * Prints a label to stderr with the monotonic clock in milliseconds.
 */
#pragma once
#include <cstdio>
#include <ctime>
inline void StartupMark(const char* what) {
    timespec t; clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "MARK %.2f %s\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6, what);
}
