/*
 * Keeps the program's one server factory pointer, atomic so that threads may set and read it
 * concurrently.
 */
#include <mtsManagerProxyServerBase.h>

#include <atomic>

namespace {
    std::atomic<mtsManagerProxyServerBase::FactoryType> Factory(nullptr);
}

void mtsManagerProxyServerBase::SetFactory(FactoryType factory)
{
    Factory = factory;
}

mtsManagerProxyServerBase::FactoryType mtsManagerProxyServerBase::GetFactory(void)
{
    return Factory.load();
}
