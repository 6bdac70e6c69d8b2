// What the function proxies of the two return kinds share: the result placeholder that the queued
// command writes into, and the handle of the remote caller's result object.
#pragma once

#include <mtsExecutionResult.h>
#include <mtsProxySerializer.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class mtsGenericObject;
class mtsInterfaceRequired;
class mtsInterfaceRequiredProxy;

// The placeholder is made by the client endpoint on the first call and reused for every later
// one; each call's result address travels with its registration in the required-interface proxy
// (RunRegistered), so a queued call's value goes back to the caller that sent it.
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
        return ResultPointer.get();
    }
    // takes ownership
    void SetResultPointer(mtsGenericObject * result);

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
    mtsInterfaceRequiredProxy * InterfaceRequiredProxy;

private:
    bool IsPending(void) const;
    void Register(void);
    void Withdraw(void);
    // the lock of the interface's return calls, or null without an interface
    std::mutex * CallsLock(void) const;

    mtsProxySerializer Serializer;
    std::unique_ptr<mtsGenericObject> ResultPointer;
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
