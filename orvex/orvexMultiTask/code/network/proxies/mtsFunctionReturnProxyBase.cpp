#include "mtsFunctionReturnProxyBase.h"

#include <mtsGenericObject.h>
#include <mtsInterfaceRequiredProxy.h>

mtsFunctionReturnProxyBase::mtsFunctionReturnProxyBase(mtsInterfaceRequired * required):
    InterfaceRequiredProxy(dynamic_cast<mtsInterfaceRequiredProxy *>(required)),
    ResultAddress(0)
{}

mtsFunctionReturnProxyBase::~mtsFunctionReturnProxyBase() = default;

void mtsFunctionReturnProxyBase::SetResultPointer(mtsGenericObject * result)
{
    ResultPointer.reset(result);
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
