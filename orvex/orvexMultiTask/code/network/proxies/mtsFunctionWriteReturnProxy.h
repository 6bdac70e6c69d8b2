// The function, in the process of a server component, that runs a remote client's write-return calls.
#pragma once

#include <mtsCommandQueuedWriteReturn.h>
#include <mtsFunctionReturnProxyBase.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsGenericObject.h>

#include <memory>

// With the proxy flag, as the void-return proxy, plus the argument placeholder into which each
// call's argument text is read: made on the first call and reused, as a queued call keeps a
// pointer to it until its command has run; shared with the queued command as the result's is.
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
        return GetArgumentPlaceholder();
    }
    // takes ownership
    void SetArgumentPointer(mtsGenericObject * argument) {
        SetArgumentPlaceholder(argument);
    }
    mtsExecutionResult GetQueuedCallOutcome(void) const override {
        const auto * queued = dynamic_cast<const mtsCommandQueuedWriteReturn *>(GetCommand());
        return queued ? queued->GetBlockingCallOutcome() : mtsExecutionResult(mtsExecutionResult::RESULT_SUCCEEDED);
    }

protected:
    mtsCommandBase * GetBoundCommand(void) const override {
        return GetCommand();
    }
    void ShareWithQueuedCommand(const std::shared_ptr<void> & objects) const override {
        if (auto * queued = dynamic_cast<mtsCommandQueuedWriteReturn *>(GetCommand())) {
            queued->KeepCallObjects(objects);
        }
    }
};
