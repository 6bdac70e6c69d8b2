/*
  A time in whole seconds and nanoseconds since 1970-01-01 00:00:00 UTC, both signed 32-bit;
  also the type in which periods are given.
*/
#pragma once

#include <cstdint>

class osaAbsoluteTime
{
public:
    int32_t sec;
    int32_t nsec;

    osaAbsoluteTime(void): sec(0), nsec(0) {}
    osaAbsoluteTime(int32_t seconds, int32_t nanoseconds): sec(seconds), nsec(nanoseconds) {}

    double ToSeconds(void) const;

    // sec = floor(seconds), nsec in [0, 10^9); false, leaving the time unchanged, when the
    // seconds are not a number or do not fit in 32 bits
    bool FromSeconds(double seconds);
};
