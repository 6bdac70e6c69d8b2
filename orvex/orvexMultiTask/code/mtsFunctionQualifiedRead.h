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

    // the command's, or null when unbound
    const mtsGenericObject * GetArgument1Prototype(void) const;
    const mtsGenericObject * GetArgument2Prototype(void) const;
};
