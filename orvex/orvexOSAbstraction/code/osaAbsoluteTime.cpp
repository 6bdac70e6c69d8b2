/*
 * Converts between a pair of whole seconds and nanoseconds and one double of seconds.
 */
#include <osaAbsoluteTime.h>

#include <cmath>

double osaAbsoluteTime::ToSeconds(void) const
{
    return sec + nsec * 1e-9;
}

bool osaAbsoluteTime::FromSeconds(double seconds)
{
    const double whole = std::floor(seconds);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(whole >= INT32_MIN && whole <= INT32_MAX)) {
        return false;
    }
    int64_t newSec = static_cast<int64_t>(whole);
    // For -1.25 the floor is -2, which leaves 0.75 and so 750000000 nanoseconds.
    int64_t newNsec = static_cast<int64_t>((seconds - whole) * 1e9);
    // a fraction a hair below one second can round up to a full 10^9
    if (newNsec >= 1000000000) {
        newNsec -= 1000000000;
        newSec += 1;
    }
    if (newSec > INT32_MAX) {
        return false;
    }
    sec = static_cast<int32_t>(newSec);
    nsec = static_cast<int32_t>(newNsec);
    return true;
}
