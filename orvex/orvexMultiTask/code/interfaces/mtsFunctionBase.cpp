#include "mtsFunctionBase.h"

#include <mtsBlockingCallState.h>
#include <mtsCommandBase.h>
#include <mtsRemoteCallState.h>

#include <osaThreadSignal.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

mtsFunctionBase::mtsFunctionBase(bool isProxy):
    ThreadSignal(nullptr),
    IsProxy(isProxy),
    BlockingTimeout(10000.0)
{}

mtsFunctionBase::~mtsFunctionBase() = default;

void mtsFunctionBase::NoThreadSignal(void)
{
    std::cerr << "mtsFunctionBase::ThreadSignalWait: no thread signal available, function will not block!" << std::endl;
}

bool mtsFunctionBase::ThreadSignalWait(void) const
{
    if (!ThreadSignal) {
        NoThreadSignal();
        return false;
    }
    return ThreadSignal->Wait(BlockingTimeout);
}

mtsExecutionResult mtsFunctionBase::WaitForQueuedCall(mtsCommandBase * command, mtsExecutionResult result,
                                                      const mtsGenericObject * resultObject) const
{
    if ((result != mtsExecutionResult::RESULT_QUEUED) || IsProxy) {
        return result;
    }
    mtsBlockingCallState * call = dynamic_cast<mtsBlockingCallState *>(command);
    if (!call) {
        return WaitForNetworkCall(dynamic_cast<const mtsRemoteCallState *>(command), result, resultObject);
    }
    if (!ThreadSignal) {
        NoThreadSignal();
    }
    typedef std::chrono::steady_clock clock;
    const std::chrono::duration<double> timeout(ThreadSignal ? BlockingTimeout : 0.0);
    const clock::time_point deadline = clock::now() + std::chrono::duration_cast<clock::duration>(timeout);
    // A raise that finds the call unfinished was left by an earlier call: wait on. Without a raise
    // (no system event handlers) the look at the end of a slice finds the call finished.
    double slice = QueuedCallLookFirst;
    while (!call->BlockingCallFinished()) {
        const double remaining = std::chrono::duration<double>(deadline - clock::now()).count();
        if (remaining > 0.0) {
            ThreadSignal->Wait(std::min(remaining, slice));
            slice = std::min(2.0 * slice, QueuedCallLookLast);
            continue;
        }
        if (call->WithdrawBlockingCall()) {
            return mtsExecutionResult::RESULT_UNDEFINED;
        }
        // The provider is running the call now; it ends soon.
        if (ThreadSignal) {
            ThreadSignal->Wait(0.001);
        } else {
            std::this_thread::yield();
        }
    }
    return call->GetBlockingCallOutcome();
}

const mtsRemoteCallState * mtsFunctionBase::RemoteCallOf(const mtsCommandBase * command) const
{
    return IsProxy ? nullptr : dynamic_cast<const mtsRemoteCallState *>(command);
}

mtsFunctionBase::PeerWait mtsFunctionBase::WaitForPeer(const mtsRemoteCallState * proxy,
                                                      std::chrono::steady_clock::time_point deadline) const
{
    typedef std::chrono::steady_clock clock;
    for (;;) {
        const double remaining = std::chrono::duration<double>(deadline - clock::now()).count();
        if (remaining <= 0.0) {
            return PeerWait::TIMED_OUT;
        }
        if (ThreadSignal->Wait(proxy ? std::min(remaining, LinkCheckPeriod) : remaining)) {
            return PeerWait::RAISED;
        }
        if (proxy && proxy->IsLinkLost()) {
            return PeerWait::LINK_LOST;
        }
    }
}

mtsExecutionResult mtsFunctionBase::WaitForNetworkCall(const mtsRemoteCallState * proxy, mtsExecutionResult result,
                                                       const mtsGenericObject * resultObject) const
{
    // a command that reports its completion only through the signal (a network proxy's)
    if (!ThreadSignal) {
        NoThreadSignal();
    }
    typedef std::chrono::steady_clock clock;
    const clock::time_point deadline =
        clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(BlockingTimeout));
    PeerWait end = ThreadSignal ? WaitForPeer(proxy, deadline) : PeerWait::TIMED_OUT;
    // A raise that leaves this call's value owed was left by another call (one that gave up, or
    // whose end came twice): only the call's own value, or the loss of the link, ends its wait.
    while ((end == PeerWait::RAISED) && proxy && resultObject && proxy->IsValueOwed(*resultObject)) {
        end = WaitForPeer(proxy, deadline);
    }
    if (end == PeerWait::LINK_LOST) {
        // A result object still in the endpoint's table is taken back (no wake-up is owed for it);
        // otherwise the endpoint's wake-up, raised when the interface observes the system events,
        // is taken: at once for a result call (the endpoint raised it before it let go of the
        // object), within a short bound for a blocking void or write call.
        if (!resultObject || !proxy->WithdrawWaitingResult(*resultObject)) {
            ThreadSignal->Wait(resultObject ? 0.0 : LostLinkWakeUpBound);
        }
        return mtsExecutionResult::RESULT_NETWORK_ERROR;
    }
    if (end == PeerWait::TIMED_OUT) {
        if (!resultObject) {
            return ThreadSignal ? mtsExecutionResult::RESULT_UNDEFINED : result;
        }
        if (!proxy || proxy->WithdrawWaitingResult(*resultObject)) {
            return mtsExecutionResult::RESULT_UNDEFINED;
        }
        // The value came as the wait ended: the wake-up it raised is taken here, so that it does
        // not end the interface's next blocking call early.
        if (ThreadSignal) {
            ThreadSignal->Wait(0.0);
        }
    }
    // a network command whose link went down was woken without finishing
    if (proxy && proxy->IsLinkLost()) {
        return mtsExecutionResult::RESULT_NETWORK_ERROR;
    }
    // a value that did not come is the call's failure, though its wake-up came
    return (proxy && resultObject) ? proxy->TakeValueOutcome(*resultObject) : mtsExecutionResult::RESULT_SUCCEEDED;
}

std::ostream & operator<<(std::ostream & outputStream, const mtsFunctionBase & function)
{
    function.ToStream(outputStream);
    return outputStream;
}
