/*
  A wake-up signal that one thread raises and another waits on with a time-out. It auto-resets:
  a successful wait consumes the raise, a raise with nobody waiting stays pending for the next
  wait, raises do not count up, and one raise releases at most one waiter.
*/
#pragma once

#include <osaThreadId.h>

#include <iosfwd>
#include <memory>

class osaThreadSignal
{
    struct Internals;
    std::unique_ptr<Internals> Block;

public:
    typedef void (*CallbackType)(void);

    // a time-out of this many milliseconds waits without limit
    static const unsigned int WaitWithoutLimit = 0xFFFFFFFFu;

    osaThreadSignal(void);
    ~osaThreadSignal();
    osaThreadSignal(const osaThreadSignal &) = delete;
    osaThreadSignal & operator=(const osaThreadSignal &) = delete;

    void Raise(void);

    // true when the signal was raised within the time-out; false when the time-out elapsed or
    // the wait failed
    bool Wait(double timeoutInSeconds = 10000.0);

    // the time-out in whole milliseconds: seconds x 1000 truncated toward zero to a 64-bit
    // count, of which the low 32 bits are kept (so -1 ms becomes WaitWithoutLimit)
    static unsigned int TimeoutInMilliseconds(double timeoutInSeconds);

    void ToStream(std::ostream & outputStream) const;

    // process-wide: around each wait made by the given thread, call the pre- and post-wait
    // functions, when both are set; register them before any thread waits
    static void SetWaitCallbacks(const osaThreadId & threadId, CallbackType preWait, CallbackType postWait);
};

inline std::ostream & operator<<(std::ostream & outputStream, const osaThreadSignal & signal)
{
    signal.ToStream(outputStream);
    return outputStream;
}
