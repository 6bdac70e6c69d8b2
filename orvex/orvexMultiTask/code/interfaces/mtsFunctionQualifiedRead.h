// The function of a qualified read command: runs at once in the caller's thread, never waits.
#pragma once

#include <mtsCommandQualifiedRead.h>
#include <mtsFunctionCommand.h>

class mtsFunctionQualifiedRead: public mtsFunctionCommand<mtsCommandQualifiedRead>
{
public:
    mtsFunctionQualifiedRead(void);
    ~mtsFunctionQualifiedRead() override;

    // RESULT_NOT_BOUND when unbound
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
    const mtsGenericObject * GetArgument1Prototype(void) const;
    const mtsGenericObject * GetArgument2Prototype(void) const;
};
