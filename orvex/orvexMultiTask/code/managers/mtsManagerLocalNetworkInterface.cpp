// The network layer's way to its process's local manager: the one place where the contract meets
// the concrete manager, so that no network file includes it.
#include <mtsManagerLocalNetworkInterface.h>

#include <mtsManagerLocal.h>

mtsManagerLocalNetworkInterface * mtsManagerLocalNetworkInterface::GetProcessManager(void)
{
    return mtsManagerLocal::GetInstance();
}

mtsManagerLocalNetworkInterface * mtsManagerLocalNetworkInterface::GetSafeProcessManager(void)
{
    return mtsManagerLocal::GetSafeInstance();
}
