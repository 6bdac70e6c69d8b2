/*
 * Accumulates samples into running sums and extremes, and turns them into published figures when
 * an Update finds the interval over. Update works on two sets of fields: the running ones change
 * with each sample, the published ones only at the end of an interval. The text output reads the
 * published set, so it shows zeros until the first publication. The raw form carries both sets,
 * which lets a receiver go on with a half-finished interval.
 */
#include <mtsIntervalStatistics.h>

#include <cmnSerializeRaw.h>
#include <osaTimeServer.h>

#include <cmath>
#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsIntervalStatistics)

mtsIntervalStatistics::mtsIntervalStatistics(void):
    TimeServer(&osaTimeServer::Process())
{
}

mtsIntervalStatistics::~mtsIntervalStatistics()
{
}

void mtsIntervalStatistics::Update(const double & sample)
{
    // Without this seeding the extremes would start from 0, and a stream of 5, 7 would publish a
    // Min of 0.
    if (!RunningExtremesSet) {
        RunningMax = sample;
        RunningMin = sample;
        RunningExtremesSet = true;
    }
    if (sample > RunningMax) {
        RunningMax = sample;
    }
    if (sample < RunningMin) {
        RunningMin = sample;
    }
    Sum += sample;
    SumOfSquares += sample * sample;
    ++NumberOfSamples;

    // Tested after the sample is counted, so the divisor below is at least 1. LastUpdateTime
    // starts at 0, so an object first updated when the clock already reads more than Period
    // publishes that single sample at once.
    if (TimeServer->GetRelativeTime() > LastUpdateTime + Period) {
        Min = RunningMin;
        Max = RunningMax;
        const double count = static_cast<double>(NumberOfSamples);
        Avg = Sum / count;
        // Mean of the squares minus square of the mean: samples 2, 4, 6 give 56 / 3 - 16 = 2.67,
        // hence a StdDev of about 1.63.
        const double variance = SumOfSquares / count - Avg * Avg;
        StdDev = (variance > 0.0) ? std::sqrt(variance) : 0.0;
        NumberOfSamples = 0;
        Sum = 0.0;
        SumOfSquares = 0.0;
        RunningMax = sample;
        RunningMin = sample;
        // The next interval runs from this publication, not from the missed deadline, so late
        // updates are not caught up.
        LastUpdateTime = TimeServer->GetRelativeTime();
    }
}

void mtsIntervalStatistics::ToStream(std::ostream & outputStream) const
{
    outputStream << "TimeStamp: " << Timestamp() << " Avg: " << Avg << " StdDev: " << StdDev
                 << " Max: " << Max << " Min: " << Min << " Period: " << Period;
}

// Both branches must keep the same column order, or the values end up under the wrong headings.
void mtsIntervalStatistics::ToStreamRaw(std::ostream & outputStream, const char delimiter,
                                        bool headerOnly, const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    if (headerOnly) {
        outputStream << headerPrefix << "-TimeStamp" << delimiter << headerPrefix << "-Avg" << delimiter
                     << headerPrefix << "-StdDev" << delimiter << headerPrefix << "-Max" << delimiter
                     << headerPrefix << "-Min" << delimiter << headerPrefix << "-Period";
    } else {
        outputStream << Timestamp() << delimiter << Avg << delimiter << StdDev << delimiter
                     << Max << delimiter << Min << delimiter << Period;
    }
}

// DeSerializeRaw reads by position: a field added or moved here must change there too. StdDev goes
// before Avg, unlike in the text output.
void mtsIntervalStatistics::SerializeRaw(std::ostream & outputStream) const
{
    cmnSerializeRaw(outputStream, Timestamp());
    cmnSerializeRaw(outputStream, StdDev);
    cmnSerializeRaw(outputStream, Avg);
    cmnSerializeRaw(outputStream, Max);
    cmnSerializeRaw(outputStream, Min);
    cmnSerializeRaw(outputStream, Period);
    cmnSerializeRaw(outputStream, Sum);
    cmnSerializeRaw(outputStream, SumOfSquares);
    cmnSerializeRaw(outputStream, NumberOfSamples);
    cmnSerializeRaw(outputStream, RunningMax);
    cmnSerializeRaw(outputStream, RunningMin);
}

void mtsIntervalStatistics::DeSerializeRaw(std::istream & inputStream)
{
    cmnDeSerializeRaw(inputStream, Timestamp());
    cmnDeSerializeRaw(inputStream, StdDev);
    cmnDeSerializeRaw(inputStream, Avg);
    cmnDeSerializeRaw(inputStream, Max);
    cmnDeSerializeRaw(inputStream, Min);
    cmnDeSerializeRaw(inputStream, Period);
    cmnDeSerializeRaw(inputStream, Sum);
    cmnDeSerializeRaw(inputStream, SumOfSquares);
    cmnDeSerializeRaw(inputStream, NumberOfSamples);
    // With a count of 0 the next Update overwrites both extremes, so the sample carried over from
    // the sender's last publication does not enter the receiver's next interval.
    cmnDeSerializeRaw(inputStream, RunningMax);
    cmnDeSerializeRaw(inputStream, RunningMin);
    // The sender's extremes are this stream's once it has counted samples into them.
    RunningExtremesSet = (NumberOfSamples > 0);
    LastUpdateTime = TimeServer->GetRelativeTime();
}
