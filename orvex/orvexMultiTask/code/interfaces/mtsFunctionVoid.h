// The function of a void command (or of a void event).
#pragma once

#include <mtsCommandVoid.h>
#include <mtsFunctionCommand.h>

class mtsFunctionVoid: public mtsFunctionCommand<mtsCommandVoid>
{
public:
    explicit mtsFunctionVoid(bool isProxy = false);
    ~mtsFunctionVoid() override;

    // without waiting; RESULT_NOT_BOUND when unbound
    mtsExecutionResult Execute(void) {
        CommandType * const command = GetCommand();
        return command ? command->Execute(MTS_NOT_BLOCKING_CALL) : mtsExecutionResult::RESULT_NOT_BOUND;
    }
    mtsExecutionResult operator()(void) {
        return Execute();
    }
    // waits until a queued call has run (mtsFunctionBase)
    mtsExecutionResult ExecuteBlocking(void);
};
