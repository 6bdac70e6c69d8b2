// The function of a read command: runs at once in the caller's thread, never waits.
#pragma once

#include <mtsCommandRead.h>
#include <mtsFunctionCommand.h>
#include <mtsGenericObjectProxy.h>

#include <type_traits>

class mtsFunctionRead: public mtsFunctionCommand<mtsCommandRead>
{
public:
    mtsFunctionRead(void);
    ~mtsFunctionRead() override;

    // RESULT_NOT_BOUND when unbound
    mtsExecutionResult Execute(mtsGenericObject & result);

    // A generic object is filled as it is; a plain value (of a registered value proxy) is filled in
    // place through a reference proxy around the caller's variable, for the time of the call.
    template <class _valueType>
    mtsExecutionResult operator()(_valueType & value) {
        return WithGenericObject(value, [this](mtsGenericObject & result) {
            return Execute(result);
        });
    }

    // the command's, or null when unbound
    const mtsGenericObject * GetArgumentPrototype(void) const;
};
