/*
 * Keeps one pointer to the return call still open on this interface, set when a call arrives and
 * read back when its result is sent.
 */
#include <mtsInterfaceRequiredProxy.h>

#include <cmnAssert.h>

CMN_IMPLEMENT_SERVICES(mtsInterfaceRequiredProxy)

mtsInterfaceRequiredProxy::mtsInterfaceRequiredProxy(const std::string & interfaceName, mtsComponent * component,
                                                     mtsMailBox * mailBox, mtsRequiredType required):
    mtsInterfaceRequired(interfaceName, component, mailBox, required),
    LastFunction(nullptr)
{
}

mtsInterfaceRequiredProxy::~mtsInterfaceRequiredProxy()
{
}

void mtsInterfaceRequiredProxy::SetLastFunction(mtsFunctionReturnProxyBase * function)
{
    CMN_ASSERT(function != nullptr);
    // ResetLastFunction clears the pointer, so a non-null value means the previous call was never
    // reset.
    if (LastFunction) {
        CMN_LOG_CLASS_RUN_ERROR << "SetLastFunction: a return call was still pending on \"" << GetName()
                                << "\"; it is given up for the new one" << std::endl;
    }
    LastFunction = function;
}
