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

    // Typed: each of argument and result is a generic object or a plain value (see
    // WithGenericObject); a plain result is written into the caller's variable.
    template <class _argumentType, class _resultType>
    mtsExecutionResult operator()(const _argumentType & argument, _resultType & result) {
        return WithGenericObject(argument, [&](const mtsGenericObject & argumentObject) {
            return WithGenericObject(result, [&](mtsGenericObject & resultObject) {
                return Execute(argumentObject, resultObject);
            });
        });
    }

    // the command's, or null when unbound
    const mtsGenericObject * GetArgumentPrototype(void) const;
    const mtsGenericObject * GetResultPrototype(void) const;
};
