/*
 * sigwait needs its signals blocked beforehand, so the constructor blocks them and Wait then
 * collects one.
 */
#include <osaStopSignals.h>

#include <pthread.h>

osaStopSignals::osaStopSignals(void)
{
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGINT);
    sigaddset(&Signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
}

int osaStopSignals::Wait(void) const
{
    int received = 0;
    sigwait(&Signals, &received);
    return received;
}
