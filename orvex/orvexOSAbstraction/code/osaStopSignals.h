#pragma once

#include <signal.h>

// The stop signals of a program (SIGINT and SIGTERM), taken by one thread with Wait. Made first in
// main, before any thread starts: the mask is blocked in the calling thread, so every thread made
// after it inherits it and none is interrupted by a stop.
class osaStopSignals
{
public:
    osaStopSignals(void);
    // Blocks until a stop signal arrives; answers its number.
    int Wait(void) const;
    const sigset_t & Set(void) const { return Signals; }

private:
    sigset_t Signals;
};
