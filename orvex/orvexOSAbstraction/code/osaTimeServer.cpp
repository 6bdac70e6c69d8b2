/*
 * Measures time as seconds since a fixed origin and converts between these and absolute times.
 * Construct chooses the counter or, when its frequency is missing or does not fit 32 bits, the
 * wall clock. SetTimeOrigin records the wall-clock origin and then has Synchronize work out which
 * counter value belongs to it, so that GetRelativeTime needs just one clock read.
 * RelativeToAbsolute and AbsoluteToRelative add and remove the origin. All state sits in a plain
 * block inside the object, reached through osaInternalsOf.
 */
#include <osaTimeServer.h>
#include <osaInternals.h>

#include <cmnAssert.h>
#include <cmnLogger.h>
#include <cmnUnits.h>

#include <cmath>
#include <ctime>
#include <type_traits>

CMN_IMPLEMENT_SERVICES(osaTimeServer)

namespace {
    struct osaTimeServerInternals {
        // wall-clock time of the origin in 100-ns units since 1601; 0: no origin
        uint64_t Origin;
        // counter value that corresponds to the origin
        int64_t CounterOrigin;
        // ticks per second; 0: the counter is not used
        uint32_t CounterFrequency;
        // Seconds per tick. It is set even when the frequency is too high for the counter to be
        // used, so CounterFrequency, not this, tells whether the counter counts.
        double CounterPeriod;
        // Not owned: copies of a server read the same clock source.
        osaClockSource * Clocks;
    };
    static_assert(std::is_trivially_copyable<osaTimeServerInternals>::value,
                  "copying a time server copies its block");

    const uint64_t UnitsPerSecond = 10000000ULL;
    const int NumberOfSamples = 30;
    const int NumberOfWarmUpReads = 10;
    // a read stops waiting for the wall clock to tick after this many tries
    const long MaximumReadsPerTick = 10000000L;

    // counter, wall clock, counter: the cost of a read is the counter difference
    struct osaClockReading {
        int64_t CounterBefore = 0;
        uint64_t SystemTime = 0;
        int64_t CounterAfter = 0;
        int32_t Cost(void) const { return static_cast<int32_t>(CounterAfter - CounterBefore); }
    };

    osaClockReading ReadClocks(osaClockSource & clocks)
    {
        osaClockReading reading;
        clocks.GetCounter(reading.CounterBefore);
        reading.SystemTime = clocks.GetSystemTime();
        clocks.GetCounter(reading.CounterAfter);
        return reading;
    }

    // reads until the low 32 bits of the wall clock differ from previousLow and the read cost
    // at most maximumCost; false, with the last read, when the clock did not tick in time
    bool ReadAfterTick(osaClockSource & clocks, uint32_t previousLow, int64_t maximumCost, osaClockReading & reading)
    {
        for (long attempt = 0; attempt < MaximumReadsPerTick; ++attempt) {
            reading = ReadClocks(clocks);
            // Only a change matters, so the low half is enough; it takes about 429 seconds to come
            // round to the same value.
            if ((static_cast<uint32_t>(reading.SystemTime) != previousLow) && (reading.Cost() <= maximumCost)) {
                return true;
            }
        }
        return false;
    }

    // counter ticks expected after the given 100-ns units, to the nearest whole tick
    int64_t ExpectedTicks(uint32_t frequency, uint64_t units)
    {
        // The product can pass 64 bits: 1000000000 ticks per second over an hour, 36000000000
        // units, is 3.6e19. The added half second of units rounds to nearest: at 3000000 ticks per
        // second, 5 units are 1.5 ticks and give 2.
        const unsigned __int128 product = static_cast<unsigned __int128>(frequency) * units + 5000000U;
        return static_cast<int64_t>(static_cast<uint64_t>(product / UnitsPerSecond));
    }

    int64_t SignedDifference(uint64_t later, uint64_t earlier)
    {
        // The unsigned subtraction wraps and the cast turns the wrap into a negative number: 5
        // minus 8 gives -3.
        return static_cast<int64_t>(later - earlier);
    }
}

unsigned int osaTimeServer::SizeOfInternals(void)
{
    return sizeof(osaTimeServerInternals);
}

osaTimeServer::osaTimeServer(void)
{
    Construct(osaClockSource::Current());
}

osaTimeServer::osaTimeServer(osaClockSource & clocks)
{
    Construct(clocks);
}

osaTimeServer::~osaTimeServer()
{
}

void osaTimeServer::Construct(osaClockSource & clocks)
{
    CMN_ASSERT(sizeof(Internals) >= SizeOfInternals());
    // Starts with no origin and the counter unused; the frequency is filled in below only once it
    // proves usable.
    osaTimeServerInternals & state = *new (Internals) osaTimeServerInternals{0, 0, 0, 0.0, &clocks};

    uint64_t frequency = 0;
    if (!clocks.GetCounterFrequency(frequency) || (frequency == 0)) {
        CMN_LOG_CLASS_INIT_ERROR << "constructor: performance counter does not exist." << std::endl;
    } else {
        state.CounterPeriod = 1.0 / static_cast<double>(frequency);
        CMN_LOG_CLASS_INIT_VERBOSE << "constructor: performance counter frequency = " << frequency
                                   << ", resolution = " << (state.CounterPeriod * 1.0e9) << " nsec." << std::endl;
        if (frequency > 0xFFFFFFFFULL) {
            CMN_LOG_CLASS_INIT_ERROR << "constructor: frequency too high -- performance counter not used." << std::endl;
        } else {
            state.CounterFrequency = static_cast<uint32_t>(frequency);
        }
    }

    // the calendar of the run-time library has to place 1970 where the wall clock does; the
    // name of the variable is the one the assertion message shows
    struct { uint64_t QuadPart; } ftime1970;
    // The fields left at zero mean January and midnight, but the day of the month counts from 1
    // and has to be set.
    std::tm epoch1601 = std::tm();
    epoch1601.tm_year = 1601 - 1900;
    epoch1601.tm_mday = 1;
    std::tm epoch1970 = std::tm();
    epoch1970.tm_year = 1970 - 1900;
    epoch1970.tm_mday = 1;
    // From 1601 to 1970 there are 369 years with 89 leap days, so 134774 days or 11644473600
    // seconds, here scaled to 100-ns units.
    ftime1970.QuadPart = static_cast<uint64_t>(timegm(&epoch1970) - timegm(&epoch1601)) * UnitsPerSecond;
    CMN_ASSERT(ftime1970.QuadPart == OSA_OFFSET_TO_1970);
}

const osaTimeServer & osaTimeServer::Process(void)
{
    // The language runs this initialiser once even when several threads arrive together, and the
    // others wait for it. The origin is set before the pointer is stored, so no caller gets a
    // server without one.
    static const osaTimeServer * const server = [] {
        osaTimeServer * const made = new osaTimeServer;
        made->SetTimeOrigin();
        return made;
    }();
    return *server;
}

void osaTimeServer::SetTimeOrigin(void)
{
    osaTimeServerInternals & state = osaInternalsOf<osaTimeServerInternals>(Internals);
    // The origin has to be stored first, because Synchronize measures its samples from it.
    state.Origin = state.Clocks->GetSystemTime();
    if (state.CounterFrequency != 0) {
        Synchronize();
    }
}

// Takes over both origins without measuring anything, so the two servers answer from the same
// calibration. A null server leaves the state as it was. A mismatch of the counters is logged and
// the values are still copied.
void osaTimeServer::SetTimeOriginFrom(const osaTimeServer * other)
{
    if (!other) {
        CMN_LOG_RUN_ERROR << "osaTimeServer: no time server to take the origin from" << std::endl;
        return;
    }
    osaTimeServerInternals & state = osaInternalsOf<osaTimeServerInternals>(Internals);
    const osaTimeServerInternals & otherState = osaInternalsOf<osaTimeServerInternals>(other->Internals);
    CMN_LOG_RUN_VERBOSE << "osaTimeServer: setting time origin from existing time server" << std::endl;
    state.Origin = otherState.Origin;
    if ((state.CounterFrequency != otherState.CounterFrequency) || (state.CounterPeriod != otherState.CounterPeriod)) {
        CMN_LOG_RUN_WARNING << "osaTimeServer: mismatch in counter frequency or resolution" << std::endl;
    }
    state.CounterOrigin = otherState.CounterOrigin;
}

bool osaTimeServer::GetTimeOrigin(osaAbsoluteTime & origin) const
{
    const osaTimeServerInternals & state = osaInternalsOf<osaTimeServerInternals>(Internals);
    // Without an origin the caller gets zeros as well as false, and the two conversions go on with
    // those zeros after logging.
    if (state.Origin == 0) {
        origin.sec = 0;
        origin.nsec = 0;
        return false;
    }
    const uint64_t sinceEpoch = state.Origin - OSA_OFFSET_TO_1970;
    origin.sec = static_cast<int32_t>(sinceEpoch / UnitsPerSecond);
    // The remainder is below 10000000 units, so the product stays under one second and fits 32
    // bits: 1234567 units are 123456700 ns.
    origin.nsec = static_cast<int32_t>((sinceEpoch % UnitsPerSecond) * 100);
    return true;
}

double osaTimeServer::GetRelativeTime(void) const
{
    const osaTimeServerInternals & state = osaInternalsOf<osaTimeServerInternals>(Internals);
    if (state.CounterFrequency != 0) {
        int64_t counter = 0;
        state.Clocks->GetCounter(counter);
        // Subtracting as integers first keeps single ticks exact; a large counter value converted
        // to double on its own could lose them.
        return static_cast<double>(counter - state.CounterOrigin) * state.CounterPeriod;
    }
    // The difference is signed because the wall clock can be set back to before the origin.
    return static_cast<double>(SignedDifference(state.Clocks->GetSystemTime(), state.Origin)) / 1.0e7;
}

osaAbsoluteTime osaTimeServer::GetAbsoluteTime(void) const
{
    osaAbsoluteTime result;
    RelativeToAbsolute(GetRelativeTime(), result);
    return result;
}

double osaTimeServer::GetAbsoluteTimeInSeconds(void) const
{
    return GetAbsoluteTime().ToSeconds();
}

void osaTimeServer::RelativeToAbsolute(double relativeTime, osaAbsoluteTime & absoluteTime) const
{
    if (!GetTimeOrigin(absoluteTime)) {
        CMN_LOG_CLASS_RUN_ERROR << "RelativeToAbsolute: time origin not valid!" << std::endl;
    }
    double whole;
    const double fraction = std::modf(relativeTime, &whole);
    const double seconds = absoluteTime.sec + whole;
    // Written as a negated test so that a NaN is refused too. The upper limit stops one short of
    // the largest value to leave room for the carry below. On refusal absoluteTime keeps the
    // origin.
    if (!(seconds >= INT32_MIN && seconds <= INT32_MAX - 1)) {
        CMN_LOG_CLASS_RUN_ERROR << "RelativeToAbsolute: time out of range: " << relativeTime << std::endl;
        return;
    }
    absoluteTime.sec = static_cast<int32_t>(seconds);
    absoluteTime.nsec += static_cast<int32_t>(fraction / cmnNanosecond);
    // An origin of 100 s and 800000000 ns plus 2.5 s gives 102 s and 1300000000 ns, which the
    // carry turns into 103 s and 300000000 ns.
    if (absoluteTime.nsec >= 1000000000) {
        absoluteTime.sec += 1;
        absoluteTime.nsec -= 1000000000;
    }
}

double osaTimeServer::AbsoluteToRelative(const osaAbsoluteTime & absoluteTime) const
{
    const osaTimeServerInternals & state = osaInternalsOf<osaTimeServerInternals>(Internals);
    osaAbsoluteTime origin;
    if (!GetTimeOrigin(origin)) {
        CMN_LOG_CLASS_RUN_ERROR << "AbsoluteToRelative: time origin not valid!" << std::endl;
    }
    // Widened before subtracting, since the difference of two 32-bit second counts may not fit 32
    // bits.
    int64_t seconds = static_cast<int64_t>(absoluteTime.sec) - origin.sec;
    int64_t nanoseconds = static_cast<int64_t>(absoluteTime.nsec) - origin.nsec;
    // Borrows a second: 103 s and 300000000 ns less 100 s and 800000000 ns is 3 s and -500000000
    // ns, which becomes 2 s and 500000000 ns, or 2.5.
    if (nanoseconds < 0) {
        seconds -= 1;
        nanoseconds += 1000000000;
    } else if (nanoseconds >= 1000000000) {
        seconds += 1;
        nanoseconds -= 1000000000;
    }
    const double result = static_cast<double>(seconds) + static_cast<double>(nanoseconds) * cmnNanosecond;

    // the same answer through the wall clock's units, for comparison in the log
    const int64_t ticks = static_cast<int64_t>(OSA_OFFSET_TO_1970) + static_cast<int64_t>(absoluteTime.sec) * 10000000LL
        + (static_cast<int64_t>(absoluteTime.nsec) + 50) / 100;
    const double second = static_cast<double>(SignedDifference(static_cast<uint64_t>(ticks), state.Origin)) / 1.0e7;
    CMN_LOG_CLASS_RUN_VERBOSE << "AbsoluteToRelative: answers = " << result << ", " << second << std::endl;
    return result;
}

double osaTimeServer::EstimateDrift(void) const
{
    const osaTimeServerInternals & state = osaInternalsOf<osaTimeServerInternals>(Internals);
    if (state.CounterFrequency == 0) {
        return 0.0;
    }
    const uint64_t start = state.Clocks->GetSystemTime();
    osaClockReading reading;
    // Waiting for a tick catches the wall clock just after it changed, so its value is not stale
    // by part of a tick. The cost limit lets a read of any cost through. If no tick comes, the
    // error is logged and the last read is used.
    if (!ReadAfterTick(*state.Clocks, static_cast<uint32_t>(start), INT32_MAX, reading)) {
        CMN_LOG_CLASS_INIT_ERROR << "EstimateDrift: the system clock does not advance" << std::endl;
    }
    const int32_t overhead = reading.Cost();
    // The wall clock was read somewhere between the two counter reads, so the middle halves the
    // worst error: 1000 and 1041 give 1020.
    const int64_t midpoint = reading.CounterBefore + overhead / 2;
    const double counterTime = static_cast<double>(midpoint - state.CounterOrigin) * state.CounterPeriod;
    const double systemTime = static_cast<double>(SignedDifference(reading.SystemTime, state.Origin)) / 1.0e7;
    CMN_LOG_CLASS_INIT_VERBOSE << "EstimateDrift: T-system = " << systemTime << ", T-corrected = " << counterTime
                               << ", diff = " << ((systemTime - counterTime) * 1.0e6) << " usec, (overhead = "
                               << overhead << ")" << std::endl;
    return systemTime - counterTime;
}

// Pairs wall-clock ticks with counter readings, computes from each pair the counter value at the
// origin, and stores the average after dropping outliers. The origin must be set beforehand. If
// the wall clock stops ticking, a single reading has to do.
void osaTimeServer::Synchronize(void)
{
    osaTimeServerInternals & state = osaInternalsOf<osaTimeServerInternals>(Internals);
    if (state.CounterFrequency == 0) {
        return;
    }
    osaClockSource & clocks = *state.Clocks;

    // Also a ceiling: if every warm-up read costs more than this, the limit for the samples is
    // still based on 10000 ticks.
    int32_t minimumCost = 10000;
    osaClockReading reading;
    for (int index = 0; index < NumberOfWarmUpReads; ++index) {
        reading = ReadClocks(clocks);
        if (reading.Cost() < minimumCost) {
            minimumCost = reading.Cost();
        }
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Synchronize: initial minimum counter difference = " << minimumCost << std::endl;

    // one sample per tick of the wall clock, each from a read that cost little, so that the
    // midpoint of the counter readings is close to the moment the wall clock was read
    uint64_t systemTimes[NumberOfSamples];
    int64_t midpoints[NumberOfSamples];
    int32_t costs[NumberOfSamples];
    int64_t sumOfCosts = 0;
    for (int index = 0; index < NumberOfSamples; ++index) {
        // With a minimum of 40 ticks, reads costing up to 120 are accepted. The old wall-clock
        // value is passed by value before the read overwrites it, so each sample has to show a
        // later tick than the one before, the first one than the last warm-up read.
        if (!ReadAfterTick(clocks, static_cast<uint32_t>(reading.SystemTime), 3 * static_cast<int64_t>(minimumCost), reading)) {
            // The same formula as for a sample below, applied to the last read alone, with no
            // averaging.
            state.CounterOrigin = reading.CounterBefore + (reading.Cost() + 1) / 2
                - ExpectedTicks(state.CounterFrequency, reading.SystemTime - state.Origin);
            CMN_LOG_CLASS_INIT_ERROR << "Synchronize: the system clock does not advance, offset from a single reading = "
                                     << static_cast<uint64_t>(state.CounterOrigin) << std::endl;
            return;
        }
        systemTimes[index] = reading.SystemTime;
        costs[index] = reading.Cost();
        midpoints[index] = reading.CounterBefore + (costs[index] + 1) / 2;
        sumOfCosts += costs[index];
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Synchronize: average counter difference = " << (sumOfCosts / 30.0) << std::endl;

    int64_t offsets[NumberOfSamples];
    int64_t sumOfOffsets = 0;
    for (int index = 0; index < NumberOfSamples; ++index) {
        // At 3000000 ticks per second, a midpoint of 8000000 taken 20000000 units, or 2 s, after
        // the origin is 6000000 ticks late, so the counter stood at 2000000 at the origin. Without
        // noise and drift all samples would agree.
        offsets[index] = midpoints[index] - ExpectedTicks(state.CounterFrequency, systemTimes[index] - state.Origin);
        sumOfOffsets += offsets[index];
        CMN_LOG_CLASS_INIT_VERBOSE << "Synchronize: data " << (index + 1) << ": delta = " << costs[index]
                                   << ", offset = " << static_cast<uint64_t>(offsets[index]) << std::endl;
    }
    // Half the divisor is added to round to nearest, for a sum that is not negative: 110 gives 125
    // / 30 = 4, where plain division would give 3.
    int64_t mean = (sumOfOffsets + NumberOfSamples / 2) / NumberOfSamples;
    double sumOfSquares = 0.0;
    for (int index = 0; index < NumberOfSamples; ++index) {
        const double deviation = static_cast<double>(offsets[index] - mean);
        sumOfSquares += deviation * deviation;
    }
    // The sample standard deviation, cut to whole ticks: 12.9 becomes 12, so a sample 12 ticks
    // from the mean is kept and one 13 away is dropped.
    const uint64_t spread = static_cast<uint64_t>(std::sqrt(sumOfSquares / (NumberOfSamples - 1)));
    CMN_LOG_CLASS_INIT_VERBOSE << "Synchronize: mean = " << mean << ", stdDev = " << spread << std::endl;

    // without the samples beyond one spread of the mean, when enough remain
    int64_t sumOfRetained = 0;
    int64_t numberRetained = 0;
    for (int index = 0; index < NumberOfSamples; ++index) {
        const int64_t deviation = offsets[index] - mean;
        if (static_cast<uint64_t>(deviation < 0 ? -deviation : deviation) <= spread) {
            sumOfRetained += offsets[index];
            ++numberRetained;
        }
    }
    // With 10 samples or fewer left, the mean of all 30 stands.
    if (numberRetained > 10) {
        mean = (sumOfRetained + numberRetained / 2) / numberRetained;
        CMN_LOG_CLASS_INIT_VERBOSE << "Synchronize: recomputing offset after removing outliers, number of samples = "
                                   << numberRetained << std::endl;
    }
    // From here on GetRelativeTime counts from this value.
    state.CounterOrigin = mean;
    CMN_LOG_CLASS_INIT_VERBOSE << "Synchronize: synchronization offset = " << static_cast<uint64_t>(mean) << std::endl;

    CMN_LOG_CLASS_INIT_DEBUG << "Synchronize: checking result:" << std::endl;
    // Logs how far each sample lies from the calibrated counter, dropped outliers included;
    // nothing here changes the result.
    for (int index = 0; index < NumberOfSamples; ++index) {
        const double systemTime = static_cast<double>(systemTimes[index] - state.Origin) / 1.0e7;
        const double counterTime = static_cast<double>(midpoints[index] - state.CounterOrigin) * state.CounterPeriod;
        CMN_LOG_CLASS_INIT_DEBUG << "    ftime = " << systemTime << ", counter = " << counterTime
                                 << "    (diff = " << ((systemTime - counterTime) * 1.0e6) << " usec)" << std::endl;
    }
}
