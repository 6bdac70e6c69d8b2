// What a caller waiting for a call to another process asks of the command it called.
#pragma once

#include <mtsExecutionResult.h>

class mtsGenericObject;

// Direction: declared here, in the command layer, and used by the functions (mtsFunctionBase);
// implemented by the network's command stand-ins (mtsCommandProxyBase). The functions thus never
// see the network layer, which fills this seam from above.
//
// A command whose queued call runs in another process is also one of these, as a local queued
// command is an mtsBlockingCallState: its caller finds it through the command. From before its
// call until it has stopped waiting for the peer's event, the caller brackets its use with
// BeginWaiting and EndWaiting, so that the command is not freed under it, and while it waits it
// looks at the link now and then.
class mtsRemoteCallState
{
public:
    // Whether the link to the peer is lost (or its endpoint stopped): a caller woken while waiting
    // then knows that its call did not finish.
    virtual bool IsLinkLost(void) const = 0;
    // A caller that stops waiting for the value of its void-return or write-return call: true when
    // nothing will be written into result for that call any more; false when the value (or the
    // loss of the link) reached it first, its wake-up already raised.
    virtual bool WithdrawWaitingResult(const mtsGenericObject & result) const = 0;
    // Once the value of a void-return or write-return call has reached its caller (its wake-up
    // taken): RESULT_SUCCEEDED when it was written into result; otherwise why not
    // (RESULT_SERIALIZATION_FAILED when the provider could not send it, e.g. over the link's
    // message size limit). Told once per call.
    virtual mtsExecutionResult TakeValueOutcome(const mtsGenericObject & result) const = 0;
    // Whether the value of the caller's waiting void-return or write-return call into result is
    // still owed: neither its return event nor the loss of the link has reached it. A caller woken
    // while its value is owed was woken by a raise that is not its own, and waits on.
    virtual bool IsValueOwed(const mtsGenericObject & result) const = 0;
    // Bracket the use of one caller; EndWaiting is its last touch of the command.
    virtual void BeginWaiting(void) const = 0;
    virtual void EndWaiting(void) const = 0;

    // One caller's use for the time of a scope; a null state counts nothing.
    class Use
    {
    public:
        explicit Use(const mtsRemoteCallState * state): State(state) {
            if (State) {
                State->BeginWaiting();
            }
        }
        Use(const Use &) = delete;
        Use & operator=(const Use &) = delete;
        ~Use() {
            if (State) {
                State->EndWaiting();
            }
        }

    private:
        const mtsRemoteCallState * const State;
    };

protected:
    ~mtsRemoteCallState() = default;
};
