// The required interface of a proxy component, standing in for a remote client's required
// interface in the server component's process.
#pragma once

#include <mtsInterfaceRequired.h>

class mtsFunctionReturnProxyBase;

// Behaves as any required interface, and also remembers the return-function proxy whose
// void-return or write-return call the server component has queued and not yet run: the handler of
// "BlockingCommandReturnExecuted" takes it from here to send the result back. The client's caller
// waits for its result, so one client interface has at most one such call open.
//
// Threads: SetLastFunction runs on the endpoint thread that delivered the call, before the queued
// command can run; GetLastFunction and ResetLastFunction run on the server component's thread, in
// the return-event handler. The mailbox's hand-over orders them, so no lock guards the pointer.
// The pending function is not owned: it belongs to the proxy component's records.
class mtsInterfaceRequiredProxy: public mtsInterfaceRequired
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsInterfaceRequiredProxy(const std::string & interfaceName, mtsComponent * component, mtsMailBox * mailBox,
                              mtsRequiredType required = MTS_REQUIRED);
    ~mtsInterfaceRequiredProxy() override;

    // The caller always passes a function (asserted). A registration while another call is still
    // pending can only follow a call that never completed; it is logged and replaces the stale one,
    // since the new caller is the one waiting.
    void SetLastFunction(mtsFunctionReturnProxyBase * function);
    // the pending call's function, or null
    mtsFunctionReturnProxyBase * GetLastFunction(void) const {
        return LastFunction;
    }
    void ResetLastFunction(void) {
        LastFunction = nullptr;
    }

private:
    mtsFunctionReturnProxyBase * LastFunction;
};
