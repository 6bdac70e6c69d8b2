// The function of a void-return command: every call waits for the result.
#pragma once

#include <mtsCommandVoidReturn.h>
#include <mtsFunctionCommand.h>

class mtsFunctionVoidReturn: public mtsFunctionCommand<mtsCommandVoidReturn>
{
public:
    explicit mtsFunctionVoidReturn(bool isProxy = false);
    ~mtsFunctionVoidReturn() override;

    // blocking (mtsFunctionBase); RESULT_NOT_BOUND when unbound
    virtual mtsExecutionResult Execute(mtsGenericObject & result);
    mtsExecutionResult operator()(mtsGenericObject & result) {
        return Execute(result);
    }

    // the command's, or null when unbound
    const mtsGenericObject * GetResultPrototype(void) const;
};
