/*
  The time base of a process: fixes a time origin (the wall-clock time when the origin is set)
  and answers the seconds elapsed since it from the high-resolution counter, calibrated once
  against the wall clock; converts between such relative times and absolute times.

  Without a usable counter every time comes from the wall clock. The read operations only read
  the server and take no lock: set the origin before other threads read it. A copy answers the
  same times as its original.
*/
#pragma once

#include <osaAbsoluteTime.h>
#include <osaClockSource.h>

#include <cmnGenericObject.h>
#include <cmnClassRegisterMacros.h>

class osaTimeServer: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    // origin, counter origin, counter frequency and period, and the clocks read
    alignas(8) char Internals[64];

    static unsigned int SizeOfInternals(void);
    void Construct(osaClockSource & clocks);

public:
    // reads the current clock source (the platform's unless replaced)
    osaTimeServer(void);
    // reads the given clocks, which must outlive the server and its copies
    explicit osaTimeServer(osaClockSource & clocks);
    ~osaTimeServer() override;

    void SetTimeOrigin(void);
    void SetTimeOriginFrom(const osaTimeServer * other);
    bool GetTimeOrigin(osaAbsoluteTime & origin) const;

    double GetRelativeTime(void) const;
    osaAbsoluteTime GetAbsoluteTime(void) const;
    double GetAbsoluteTimeInSeconds(void) const;

    void RelativeToAbsolute(double relativeTime, osaAbsoluteTime & absoluteTime) const;
    double AbsoluteToRelative(const osaAbsoluteTime & absoluteTime) const;

    // seconds by which the wall clock runs ahead of the calibrated counter; 0 without counter
    double EstimateDrift(void) const;

    // finds the counter value that belongs to the origin
    void Synchronize(void);

    // The time base of the whole process, which the local manager answers and state tables and
    // interval statistics read: made on the clocks current then, with its origin set, by whichever
    // thread asks first; never set again nor destroyed, so every reader shares one origin for the
    // life of the process. Scripted clocks are installed before it is first asked for.
    // Direction: the task library reads its time from here; this layer knows nothing of it.
    static const osaTimeServer & Process(void);
};
