// The function, in the process of a server component, that runs a remote client's void-return calls.
#pragma once

#include <mtsCommandQueuedVoidReturn.h>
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
    mtsExecutionResult GetQueuedCallOutcome(void) const override {
        const auto * queued = dynamic_cast<const mtsCommandQueuedVoidReturn *>(GetCommand());
        return queued ? queued->GetBlockingCallOutcome() : mtsExecutionResult(mtsExecutionResult::RESULT_SUCCEEDED);
    }

protected:
    mtsCommandBase * GetBoundCommand(void) const override {
        return GetCommand();
    }
    void ShareWithQueuedCommand(const std::shared_ptr<void> & objects) const override {
        if (auto * queued = dynamic_cast<mtsCommandQueuedVoidReturn *>(GetCommand())) {
            queued->KeepCallObjects(objects);
        }
    }
};
