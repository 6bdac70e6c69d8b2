/*
 * Backs the calls made through RunRegistered with their placeholders, their pending registration
 * and their lock. Where the constructor's cast finds no required-interface proxy, CallsLock gives
 * null, IsPending stays false, and Register and Withdraw do nothing, so a call simply runs.
 */
#include "mtsFunctionReturnProxyBase.h"

#include <mtsGenericObject.h>
#include <mtsInterfaceRequiredProxy.h>

mtsFunctionReturnProxyBase::mtsFunctionReturnProxyBase(mtsInterfaceRequired * required):
    InterfaceRequiredProxy(dynamic_cast<mtsInterfaceRequiredProxy *>(required)),
    Objects(std::make_shared<Placeholders>()),
    SharedWith(nullptr),
    ResultAddress(0)
{}

// The placeholders stay while the command they were handed to holds them.
mtsFunctionReturnProxyBase::~mtsFunctionReturnProxyBase() = default;

void mtsFunctionReturnProxyBase::SetResultPointer(mtsGenericObject * result)
{
    // Frees any earlier placeholder, so it must not be replaced while a queued call still points
    // to it.
    Objects->Result.reset(result);
}

void mtsFunctionReturnProxyBase::SetArgumentPlaceholder(mtsGenericObject * argument)
{
    Objects->Argument.reset(argument);
}

void mtsFunctionReturnProxyBase::ShareObjects(void)
{
    const mtsCommandBase * command = GetBoundCommand();
    // RunRegistered comes here before it runs the call, so the command holds the placeholders
    // before it can be queued. SharedWith is only compared, never dereferenced.
    if (command && (command != SharedWith)) {
        ShareWithQueuedCommand(Objects);
        SharedWith = command;
    }
}

bool mtsFunctionReturnProxyBase::IsPending(void) const
{
    return InterfaceRequiredProxy && InterfaceRequiredProxy->IsPending(this);
}

void mtsFunctionReturnProxyBase::Register(void)
{
    if (InterfaceRequiredProxy) {
        InterfaceRequiredProxy->SetLastFunction(this, ResultAddress);
    }
}

void mtsFunctionReturnProxyBase::Withdraw(void)
{
    if (InterfaceRequiredProxy) {
        InterfaceRequiredProxy->WithdrawFunction(this, ResultAddress);
    }
}

std::mutex * mtsFunctionReturnProxyBase::CallsLock(void) const
{
    return InterfaceRequiredProxy ? &InterfaceRequiredProxy->ReturnCallLock() : nullptr;
}
