// The function of a write-return command: every call waits for the result.
#pragma once

#include <mtsCommandWriteReturn.h>
#include <mtsFunctionCommand.h>

class mtsFunctionWriteReturn: public mtsFunctionCommand<mtsCommandWriteReturn>
{
public:
    explicit mtsFunctionWriteReturn(bool isProxy = false);
    ~mtsFunctionWriteReturn() override;

    // blocking (mtsFunctionBase); RESULT_NOT_BOUND when unbound
    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result);
    mtsExecutionResult operator()(const mtsGenericObject & argument, mtsGenericObject & result) {
        return Execute(argument, result);
    }

    // the command's, or null when unbound
    const mtsGenericObject * GetArgumentPrototype(void) const;
    const mtsGenericObject * GetResultPrototype(void) const;
};
