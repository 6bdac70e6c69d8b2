// What the function proxies of the two return kinds share: the result placeholder that the queued
// command writes into, and the handle of the remote caller's result object.
#pragma once

#include <mtsExecutionResult.h>
#include <mtsProxySerializer.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class mtsCommandBase;
class mtsGenericObject;
class mtsInterfaceRequired;
class mtsInterfaceRequiredProxy;

// The placeholder is made by the client endpoint on the first call and reused for every later
// one; each call's result address travels with its registration in the required-interface proxy
// (RunRegistered), so a queued call's value goes back to the caller that sent it.
//
// Ownership: the placeholders (result, and a write-return's argument) are shared with the queued
// command the function is bound to, handed over before the first call posted to it: the provider's
// thread may still run a call into them after the function has been removed with its connection
// (a disconnection, the user's process leaving or lost), and the command, which goes only once the
// provider is done with its calls, then frees them. The function itself is never touched by the
// provider's thread: the return event's handler, the only one that reads it there, is detached from
// the provider's events before the function is removed.
class mtsFunctionReturnProxyBase
{
public:
    typedef int64_t ResultAddressType;

    // required: the interface that holds the function; registrations need a required-interface
    // proxy, any other interface registers nothing
    explicit mtsFunctionReturnProxyBase(mtsInterfaceRequired * required);
    virtual ~mtsFunctionReturnProxyBase();
    mtsFunctionReturnProxyBase(const mtsFunctionReturnProxyBase &) = delete;
    mtsFunctionReturnProxyBase & operator=(const mtsFunctionReturnProxyBase &) = delete;

    mtsProxySerializer * GetSerializer(void) {
        return &Serializer;
    }
    // the name of the bound command, for lines about its calls; empty when unbound
    virtual std::string GetCommandName(void) const = 0;
    mtsGenericObject * GetResultPointer(void) const {
        return Objects->Result.get();
    }
    // takes ownership
    void SetResultPointer(mtsGenericObject * result);

    // What the last queued call of the bound command came to, once the provider's thread has taken
    // it out of its mailbox: RESULT_SUCCEEDED when it ran, the reason (RESULT_DISABLED) when it was
    // dropped unrun (the provider ending), RESULT_UNDEFINED before any; RESULT_SUCCEEDED for a
    // command that is not queued.
    virtual mtsExecutionResult GetQueuedCallOutcome(void) const = 0;

    void SetResultAddress(ResultAddressType address) {
        ResultAddress = address;
    }
    ResultAddressType GetResultAddress(void) const {
        return ResultAddress;
    }

    // Runs one call with its caller's result address: registered as pending before it runs (so
    // that the queued command's finished event always finds it), withdrawn again unless the call
    // answers RESULT_QUEUED. Calls of one required interface run through here one at a time, so
    // the registrations follow the order of the mailbox. While an earlier call of this function is
    // still pending its placeholders are in use: the call answers RESULT_ARGUMENT_QUEUE_FULL, as
    // the queued command itself would, without running.
    template <class _callType>
    mtsExecutionResult RunRegistered(ResultAddressType resultAddress, _callType call);

protected:
    mtsGenericObject * GetArgumentPlaceholder(void) const {
        return Objects->Argument.get();
    }
    void SetArgumentPlaceholder(mtsGenericObject * argument);
    // the command the function is bound to, or null
    virtual mtsCommandBase * GetBoundCommand(void) const = 0;
    // shares the placeholders with the bound command when it is a queued one
    virtual void ShareWithQueuedCommand(const std::shared_ptr<void> & objects) const = 0;

    mtsInterfaceRequiredProxy * InterfaceRequiredProxy;

private:
    bool IsPending(void) const;
    void Register(void);
    void Withdraw(void);
    // the lock of the interface's return calls, or null without an interface
    std::mutex * CallsLock(void) const;
    // hands the placeholders to the bound command, once per command (under the calls' lock)
    void ShareObjects(void);

    struct Placeholders {
        std::unique_ptr<mtsGenericObject> Result;
        std::unique_ptr<mtsGenericObject> Argument;
    };

    mtsProxySerializer Serializer;
    // made with the function; shared with the queued command it is bound to
    const std::shared_ptr<Placeholders> Objects;
    // the command the placeholders were last handed to
    const mtsCommandBase * SharedWith;
    ResultAddressType ResultAddress;
};

template <class _callType>
mtsExecutionResult mtsFunctionReturnProxyBase::RunRegistered(ResultAddressType resultAddress, _callType call)
{
    std::mutex * const callsLock = CallsLock();
    std::unique_lock<std::mutex> calls = callsLock ? std::unique_lock<std::mutex>(*callsLock)
                                                   : std::unique_lock<std::mutex>();
    if (IsPending()) {
        return mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
    }
    ShareObjects();
    ResultAddress = resultAddress;
    Register();
    mtsExecutionResult result(mtsExecutionResult::RESULT_UNDEFINED);
    try {
        result = call();
    } catch (...) {
        Withdraw();
        throw;
    }
    if (result.GetResult() != mtsExecutionResult::RESULT_QUEUED) {
        Withdraw();
    }
    return result;
}
