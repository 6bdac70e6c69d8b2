/*
 * Reads the time from the current clock source and turns it into seconds or local date and time
 * strings. The string functions share one path: they clear the result, LocalTimeOf splits the
 * seconds into calendar fields and milliseconds, and Format prints them, so a time that cannot be
 * split leaves the string empty. osaGetTime reads the counter instead of the wall clock, so its
 * seconds suit measuring intervals and not the string functions.
 */
#include <osaGetTime.h>
#include <osaClockSource.h>

#include <cmnLogger.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {
    // the fields of a local time, milliseconds included
    struct osaLocalTime {
        std::tm Calendar;
        int Milliseconds;
    };

    // the calendar second is the time truncated to a whole second, the milliseconds are the
    // truncated thousandths of what is left
    bool LocalTimeOf(const char * caller, double seconds, osaLocalTime & local)
    {
        // The negated test also catches NaN, and the bound lies below 2^63 (about 9.22e18), so the
        // cast to int64_t cannot overflow.
        if (!(std::fabs(seconds) < 9.0e18)) {
            CMN_LOG_RUN_ERROR << caller << ": time is not a local date: " << seconds << std::endl;
            return false;
        }
        const std::time_t calendarSecond = static_cast<std::time_t>(static_cast<int64_t>(seconds));
        // localtime_r fills the caller's own structure, so threads formatting at once do not share
        // a buffer; it gives null when the year does not fit.
        if (!localtime_r(&calendarSecond, &local.Calendar)) {
            CMN_LOG_RUN_ERROR << caller << ": time is not a local date: " << seconds << std::endl;
            return false;
        }
        // Truncated, not rounded: 12.3456 gives 345, so the value never reaches 1000.
        local.Milliseconds = static_cast<int>((seconds - std::trunc(seconds)) * 1000.0);
        return true;
    }

    // whole seconds since 1970 of the current wall clock
    double Now(void)
    {
        const uint64_t now = osaClockSource::Current().GetSystemTime();
        // The division is done on integers, so the fraction is gone before the conversion:
        // 15999999 units past 1970 give 1.0.
        return static_cast<double>(static_cast<int64_t>(now - OSA_OFFSET_TO_1970) / 10000000LL);
    }

    // the fields in order: year, month, day, hour, minute, second, milliseconds
    template <class... _argumentTypes>
    void Format(std::string & result, const char * format, _argumentTypes... arguments)
    {
        char buffer[128];
        const int length = std::snprintf(buffer, sizeof(buffer), format, arguments...);
        // snprintf answers the length the full text needs, even if it was cut, so each format must
        // stay below the buffer's 128 characters. A negative answer, an error, gives an empty
        // string.
        result.assign(buffer, (length > 0) ? static_cast<std::size_t>(length) : 0);
    }

    void FormatDateTime(std::string & result, const osaLocalTime & local, char delimiter, bool withMilliseconds)
    {
        const std::tm & t = local.Calendar;
        // The calendar counts years from 1900 and months from 0: 110 and 2 stand for March 2010.
        const int year = t.tm_year + 1900;
        const int month = t.tm_mon + 1;
        // With milliseconds, ':' gives "2010-03-05 07:08:09:250" and '-' gives
        // "2010-03-05-07-08-09-250".
        if (delimiter == ':') {
            if (withMilliseconds) {
                Format(result, "%d-%02d-%02d %02d:%02d:%02d:%03d", year, month, t.tm_mday, t.tm_hour, t.tm_min,
                       t.tm_sec, local.Milliseconds);
            } else {
                Format(result, "%d-%02d-%02d %02d:%02d:%02d", year, month, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
            }
        } else if (withMilliseconds) {
            Format(result, "%d%c%02d%c%02d%c%02d%c%02d%c%02d%c%03d", year, delimiter, month, delimiter, t.tm_mday,
                   delimiter, t.tm_hour, delimiter, t.tm_min, delimiter, t.tm_sec, delimiter, local.Milliseconds);
        } else {
            Format(result, "%d%c%02d%c%02d%c%02d%c%02d%c%02d", year, delimiter, month, delimiter, t.tm_mday,
                   delimiter, t.tm_hour, delimiter, t.tm_min, delimiter, t.tm_sec);
        }
    }
}

double osaGetTime(void)
{
    osaClockSource & clocks = osaClockSource::Current();
    uint64_t frequency = 0;
    // A frequency of zero counts as no counter, since it is the divisor below.
    if (!clocks.GetCounterFrequency(frequency) || (frequency == 0)) {
        CMN_LOG_INIT_ERROR << "No performance counter available" << std::endl;
        return 0.0;
    }
    int64_t counter = 0;
    if (!clocks.GetCounter(counter)) {
        CMN_LOG_INIT_ERROR << "No performance counter available" << std::endl;
        return 0.0;
    }
    // Both are converted before dividing, which keeps the fraction: 2500000000 ticks at 1000000000
    // per second give 2.5.
    return static_cast<double>(counter) / static_cast<double>(frequency);
}

void osaGetDateTimeString(std::string & result, char delimiter)
{
    result.clear();
    osaLocalTime local;
    if (LocalTimeOf("osaGetDateTimeString", Now(), local)) {
        FormatDateTime(result, local, delimiter, false);
    }
}

void osaGetDateTimeStringMilliseconds(std::string & result, double seconds, char delimiter)
{
    result.clear();
    osaLocalTime local;
    if (LocalTimeOf("osaGetDateTimeStringMilliseconds", seconds, local)) {
        FormatDateTime(result, local, delimiter, true);
    }
}

void osaGetTimeString(std::string & result, double seconds, char delimiter)
{
    result.clear();
    osaLocalTime local;
    if (LocalTimeOf("osaGetTimeString", seconds, local)) {
        const std::tm & t = local.Calendar;
        Format(result, "%02d%c%02d%c%02d%c%03d", t.tm_hour, delimiter, t.tm_min, delimiter, t.tm_sec, delimiter,
               local.Milliseconds);
    }
}

void osaGetDateString(std::string & result, double seconds, char delimiter)
{
    result.clear();
    osaLocalTime local;
    if (LocalTimeOf("osaGetDateString", seconds, local)) {
        const std::tm & t = local.Calendar;
        // The delimiter ':' has no special case here, unlike in FormatDateTime: the default gives
        // "2010:03:05".
        Format(result, "%d%c%02d%c%02d", t.tm_year + 1900, delimiter, t.tm_mon + 1, delimiter, t.tm_mday);
    }
}

void osaGetHourMinuteSecondString(std::string & result)
{
    result.clear();
    osaLocalTime local;
    if (LocalTimeOf("osaGetHourMinuteSecondString", Now(), local)) {
        const std::tm & t = local.Calendar;
        Format(result, "%02d%s%02d%s%02d", t.tm_hour, ":", t.tm_min, ":", t.tm_sec);
    }
}
