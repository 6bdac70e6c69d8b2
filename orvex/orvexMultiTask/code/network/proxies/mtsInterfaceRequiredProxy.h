// The required interface of a proxy component, standing in for a remote client's required
// interface in the server component's process.
#pragma once

#include <mtsInterfaceRequired.h>

#include <cstdint>
#include <deque>
#include <mutex>

class mtsFunctionReturnProxyBase;

// Behaves as any required interface, and also keeps the void-return and write-return calls that
// the server component has queued and not yet finished, oldest first, each with the result
// address its caller sent. The server component runs its queued commands, and raises
// "BlockingCommandReturnExecuted" after each, in mailbox order; the handler of that event takes
// the oldest pending call from here to send its result back.
//
// Threads: the client endpoint's dispatch threads register and withdraw calls, the server
// component's thread takes them; PendingLock guards the list. ReturnCallLock is held by a return
// call from its registration until it is queued or withdrawn (mtsFunctionReturnProxyBase), so
// that registrations follow mailbox order, and by the return-event handler while it takes a call
// and reads its placeholder. Functions are not owned: they belong to the proxy component.
class mtsInterfaceRequiredProxy: public mtsInterfaceRequired
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef int64_t ResultAddressType;

    struct PendingCall {
        mtsFunctionReturnProxyBase * Function;
        ResultAddressType ResultAddress;
    };

    mtsInterfaceRequiredProxy(const std::string & interfaceName, mtsComponent * component, mtsMailBox * mailBox,
                              mtsRequiredType required = MTS_REQUIRED);
    ~mtsInterfaceRequiredProxy() override;

    // Appends a pending call; the function is never null (asserted).
    void SetLastFunction(mtsFunctionReturnProxyBase * function, ResultAddressType resultAddress = 0);
    // the oldest pending call's function, or null
    mtsFunctionReturnProxyBase * GetLastFunction(void) const;
    // drops the oldest pending call, if any
    void ResetLastFunction(void);
    // Takes the oldest pending call; false when none is pending.
    bool TakeLastFunction(PendingCall & call);
    // Removes the newest pending call of that function and address (a call that was not queued).
    void WithdrawFunction(mtsFunctionReturnProxyBase * function, ResultAddressType resultAddress);
    // whether a call of that function is still pending
    bool IsPending(const mtsFunctionReturnProxyBase * function) const;

    std::mutex & ReturnCallLock(void) {
        return ReturnCalls;
    }

private:
    mutable std::mutex PendingLock;
    std::deque<PendingCall> Pending;
    std::mutex ReturnCalls;
};
