/*
 * Turns the untyped pointer back into an adapter, unchecked, and forwards the call to its task,
 * answering null when either pointer is null.
 */
#include <mtsTaskFromCallbackAdapter.h>

#include <mtsTaskFromCallback.h>

CMN_IMPLEMENT_SERVICES(mtsTaskFromCallbackAdapter)

void * mtsTaskFromCallbackAdapter::Callback(void * adapter)
{
    return adapter ? static_cast<mtsTaskFromCallbackAdapter *>(adapter)->DoCallback() : nullptr;
}

void * mtsTaskFromCallbackAdapter::DoCallback(void)
{
    return Task ? Task->RunInternal(Data) : nullptr;
}
