// Mean, standard deviation and extremes of a stream of samples, published once per interval.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <cstdint>
#include <iosfwd>
#include <string>

class osaTimeServer;

// Samples are summed as they come (constant time, nothing stored or allocated); the first Update
// later than Period seconds after the last publication publishes the interval's Avg, StdDev, Min and
// Max and starts the next interval. Times are the process time server's relative times; nothing is
// published without samples, however long the gap. Update never touches the generic header: the
// owner stamps it.
// - Min and Max of the first interval are its own samples'; every later interval starts its
//   extremes from the sample that ended the previous one (that sample's value counts only in the
//   previous interval's Avg and StdDev).
// - StdDev is the population deviation; rounding can make the variance slightly negative, which
//   counts as 0, so StdDev is never NaN.
// Raw form (84 bytes): Timestamp, StdDev, Avg, Max, Min, Period, Sum, SumOfSquares, the 4-byte
// sample count, RunningMax, RunningMin. The header flags, the time of the last publication and the
// clock stay local: a received object publishes no earlier than one Period after it was read.
class mtsIntervalStatistics: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsIntervalStatistics(void);
    mtsIntervalStatistics(const mtsIntervalStatistics & other) = default;
    mtsIntervalStatistics & operator=(const mtsIntervalStatistics & other) = default;
    ~mtsIntervalStatistics() override;

    void Update(const double & sample);

    double GetAvg(void) const {
        return Avg;
    }
    double GetStdDev(void) const {
        return StdDev;
    }
    double GetMax(void) const {
        return Max;
    }
    double GetMin(void) const {
        return Min;
    }
    double GetPeriod(void) const {
        return Period;
    }
    void SetPeriod(double period) {
        Period = period;
    }
    uint32_t GetNumberOfSamples(void) const {
        return NumberOfSamples;
    }

    // "TimeStamp: t Avg: a StdDev: s Max: M Min: m Period: p", in the stream's format.
    void ToStream(std::ostream & outputStream) const override;
    // The header's columns, then TimeStamp, Avg, StdDev, Max, Min and Period ("-TimeStamp", ...).
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

private:
    double Sum = 0.0;
    double SumOfSquares = 0.0;
    uint32_t NumberOfSamples = 0;
    double LastUpdateTime = 0.0;
    double RunningMax = 0.0;
    double RunningMin = 0.0;
    // False until the running extremes hold a sample of this stream.
    bool RunningExtremesSet = false;
    // the process's time base, read from the OS layer below (not from the managers above)
    const osaTimeServer * TimeServer;
    double Avg = 0.0;
    double StdDev = 0.0;
    double Max = 0.0;
    double Min = 0.0;
    double Period = 1.0;
};
