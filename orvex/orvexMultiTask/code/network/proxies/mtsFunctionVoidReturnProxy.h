// The function, in the process of a server component, that runs a remote client's void-return calls.
#pragma once

#include <mtsFunctionReturnProxyBase.h>
#include <mtsFunctionVoidReturn.h>

// With the proxy flag: a queued call answers RESULT_QUEUED at once and its value goes back later
// with the return event (mtsCommandVoidProxyForReturnEvent).
class mtsFunctionVoidReturnProxy: public mtsFunctionVoidReturn, public mtsFunctionReturnProxyBase
{
public:
    explicit mtsFunctionVoidReturnProxy(mtsInterfaceRequired * required):
        mtsFunctionVoidReturn(true),
        mtsFunctionReturnProxyBase(required)
    {}
    ~mtsFunctionVoidReturnProxy() override = default;

    using mtsFunctionReturnProxyBase::GetSerializer;

    std::string GetCommandName(void) const override {
        const auto * command = GetCommand();
        return command ? command->GetName() : std::string();
    }
};
