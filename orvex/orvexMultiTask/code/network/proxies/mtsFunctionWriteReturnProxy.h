// The function, in the process of a server component, that runs a remote client's write-return calls.
#pragma once

#include <mtsFunctionReturnProxyBase.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsGenericObject.h>

#include <memory>

// With the proxy flag, as the void-return proxy, plus the argument placeholder into which each
// call's argument text is read: made on the first call and reused, as a queued call keeps a
// pointer to it until its command has run.
class mtsFunctionWriteReturnProxy: public mtsFunctionWriteReturn, public mtsFunctionReturnProxyBase
{
public:
    explicit mtsFunctionWriteReturnProxy(mtsInterfaceRequired * required):
        mtsFunctionWriteReturn(true),
        mtsFunctionReturnProxyBase(required)
    {}
    ~mtsFunctionWriteReturnProxy() override = default;

    using mtsFunctionReturnProxyBase::GetSerializer;

    std::string GetCommandName(void) const override {
        const auto * command = GetCommand();
        return command ? command->GetName() : std::string();
    }

    mtsGenericObject * GetArgumentPointer(void) const {
        return ArgumentPointer.get();
    }
    // takes ownership
    void SetArgumentPointer(mtsGenericObject * argument) {
        ArgumentPointer.reset(argument);
    }

private:
    std::unique_ptr<mtsGenericObject> ArgumentPointer;
};
