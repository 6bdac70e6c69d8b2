/*
 * Keeps the pending return calls in a queue that is filled at the back before a call runs and
 * emptied from the front as results are taken. A call that was not queued after all is removed
 * from the back. Each step takes PendingLock for itself, so two steps in a row are not one atomic
 * step.
 */
#include <mtsInterfaceRequiredProxy.h>

#include <cmnAssert.h>

#include <algorithm>

CMN_IMPLEMENT_SERVICES(mtsInterfaceRequiredProxy)

mtsInterfaceRequiredProxy::mtsInterfaceRequiredProxy(const std::string & interfaceName, mtsComponent * component,
                                                     mtsMailBox * mailBox, mtsRequiredType required):
    mtsInterfaceRequired(interfaceName, component, mailBox, required)
{
}

mtsInterfaceRequiredProxy::~mtsInterfaceRequiredProxy()
{
}

void mtsInterfaceRequiredProxy::SetLastFunction(mtsFunctionReturnProxyBase * function, ResultAddressType resultAddress)
{
    CMN_ASSERT(function != nullptr);
    std::lock_guard<std::mutex> lock(PendingLock);
    Pending.push_back({function, resultAddress});
}

mtsFunctionReturnProxyBase * mtsInterfaceRequiredProxy::GetLastFunction(void) const
{
    std::lock_guard<std::mutex> lock(PendingLock);
    return Pending.empty() ? nullptr : Pending.front().Function;
}

void mtsInterfaceRequiredProxy::ResetLastFunction(void)
{
    PendingCall unused;
    TakeLastFunction(unused);
}

// Reads and removes the entry under one lock, which GetLastFunction followed by ResetLastFunction
// would not do. The caller's struct is left untouched when nothing is pending.
bool mtsInterfaceRequiredProxy::TakeLastFunction(PendingCall & call)
{
    std::lock_guard<std::mutex> lock(PendingLock);
    if (Pending.empty()) {
        return false;
    }
    call = Pending.front();
    Pending.pop_front();
    return true;
}

void mtsInterfaceRequiredProxy::WithdrawFunction(mtsFunctionReturnProxyBase * function, ResultAddressType resultAddress)
{
    std::lock_guard<std::mutex> lock(PendingLock);
    const auto found = std::find_if(Pending.rbegin(), Pending.rend(), [&](const PendingCall & call) {
        return call.Function == function && call.ResultAddress == resultAddress;
    });
    if (found != Pending.rend()) {
        // The base of a reverse iterator lies one element further on: with A, B, C pending and B
        // found, found.base() is C and next(found).base() is B.
        Pending.erase(std::next(found).base());
    }
}

bool mtsInterfaceRequiredProxy::IsPending(const mtsFunctionReturnProxyBase * function) const
{
    std::lock_guard<std::mutex> lock(PendingLock);
    return std::any_of(Pending.begin(), Pending.end(),
                       [function](const PendingCall & call) { return call.Function == function; });
}
