// Root of the functions: the client side of a command, through which a using component calls.
#pragma once

#include <mtsExecutionResult.h>

#include <chrono>
#include <iosfwd>

class mtsCommandBase;
class mtsGenericObject;
class mtsRemoteCallState;
class osaThreadSignal;

// A function forwards each call to the command it is bound to (not owned) and answers the
// command's result. A blocking call to a queued command waits on the thread signal that the
// required interface shares among its functions (not owned), until the provider has run the call:
//   - it answers what the call's execution answered once it ran (RESULT_SUCCEEDED, or the
//     execution's failure, such as RESULT_INVALID_INPUT_TYPE for an argument the method cannot
//     take), or the reason the provider dropped it; the provider's raise (through the interface's system event handlers) ends the wait at once, and
//     the wait also looks at the call itself in slices from QueuedCallLookFirst growing to
//     QueuedCallLookLast, so that an interface made without those handlers is not left waiting
//     out its time-out;
//   - a refused call (disabled, mailbox or queue full, no mailbox) answers at once, unchanged;
//   - a wait that outlasts GetBlockingTimeout withdraws the call and answers RESULT_UNDEFINED; when
//     the provider is already running it, the caller waits for that run to end, so the provider
//     never touches the caller's objects after the call returned;
//   - without a thread signal, void and write calls are queued without blocking and answer
//     RESULT_QUEUED, after a line on the standard error stream; a void-return or write-return call,
//     which cannot return before its result is written, is withdrawn the same way as on a time-out.
// The functions of network proxies (IsProxy) never wait: they hand RESULT_QUEUED back.
// A call to a command of another process waits for the peer's event. It also looks at the link
// every LinkCheckPeriod: once the peer is lost or the endpoint stopped, it answers
// RESULT_NETWORK_ERROR, also when no event handler of the interface would wake it (an interface
// made without the system event handlers), so that a caller never outwaits a dead peer. A
// wake-up that the endpoint still raises for the ended call is taken before the call returns, so
// that it does not end the interface's next blocking call early. A void-return or write-return
// call of that kind that times out (or has no signal) withdraws its result object from the
// endpoint, so that a value that comes later is dropped, never written into the object; one whose
// value the provider could not send (over the link's message size limit) answers the endpoint's
// failure code, RESULT_SERIALIZATION_FAILED, though its wake-up came. From
// before the call to the end of its wait the caller is counted in the command (its
// mtsRemoteCallState, through RemoteCallOf), which is not freed before the count is back to
// zero. Direction: the function layer knows the remote call only through that seam of the command
// layer; the network layer implements it.
//
// A function is used from one thread at a time (its component's); all blocking functions of one
// required interface share the signal, so that interface has one blocking call outstanding at most.
class mtsFunctionBase
{
public:
    explicit mtsFunctionBase(bool isProxy = false);
    mtsFunctionBase(const mtsFunctionBase &) = delete;
    mtsFunctionBase & operator=(const mtsFunctionBase &) = delete;
    virtual ~mtsFunctionBase();

    // unbinds; false when not bound
    virtual bool Detach(void) = 0;
    virtual bool IsValid(void) const = 0;
    virtual void ToStream(std::ostream & outputStream) const = 0;

    void SetThreadSignal(osaThreadSignal * threadSignal) {
        ThreadSignal = threadSignal;
    }
    osaThreadSignal * GetThreadSignal(void) const {
        return ThreadSignal;
    }
    bool GetIsProxy(void) const {
        return IsProxy;
    }

    // 10000 s unless set
    void SetBlockingTimeout(double seconds) {
        BlockingTimeout = seconds;
    }
    double GetBlockingTimeout(void) const {
        return BlockingTimeout;
    }

    // Waits for the signal with the blocking time-out; true when it was raised. Without a signal it
    // writes its line to the standard error stream and answers false at once.
    bool ThreadSignalWait(void) const;

protected:
    // The result of a blocking call that the command answered: a queued call is waited for (see
    // above), any other result handed back as it is. resultObject: the call's result, for the
    // void-return and write-return kinds.
    mtsExecutionResult WaitForQueuedCall(mtsCommandBase * command, mtsExecutionResult result,
                                         const mtsGenericObject * resultObject = nullptr) const;
    // The command as a call to another process, or null for a local one: a blocking call counts
    // itself in it from before the call to the end of its wait (see above).
    const mtsRemoteCallState * RemoteCallOf(const mtsCommandBase * command) const;

    // the wait of a call to a command of another process, which reports its end only through the
    // signal (see above)
    mtsExecutionResult WaitForNetworkCall(const mtsRemoteCallState * proxy, mtsExecutionResult result,
                                          const mtsGenericObject * resultObject) const;
    // the line written when there is no signal to wait on
    static void NoThreadSignal(void);

    // seconds between two looks at the link of a call to another process
    static constexpr double LinkCheckPeriod = 0.05;
    // the slices of a wait for a queued call, in seconds: each twice the one before
    static constexpr double QueuedCallLookFirst = 0.0005;
    static constexpr double QueuedCallLookLast = 0.05;
    // the bound on the wait for the endpoint's own wake-up of a call that the loss of its peer ended
    static constexpr double LostLinkWakeUpBound = 0.1;

    osaThreadSignal * ThreadSignal;
    const bool IsProxy;

private:
    enum class PeerWait { RAISED, TIMED_OUT, LINK_LOST };
    // waits on the signal (which must be set) until the deadline, looking at the link
    PeerWait WaitForPeer(const mtsRemoteCallState * proxy, std::chrono::steady_clock::time_point deadline) const;

    double BlockingTimeout;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsFunctionBase & function);
