// The function of a write command (or of a write event).
#pragma once

#include <mtsCommandWriteBase.h>
#include <mtsFunctionCommand.h>
#include <mtsGenericObjectProxy.h>

#include <type_traits>

class mtsFunctionWrite: public mtsFunctionCommand<mtsCommandWriteBase>
{
public:
    explicit mtsFunctionWrite(bool isProxy = false);
    ~mtsFunctionWrite() override;

    // without waiting; RESULT_NOT_BOUND when unbound
    mtsExecutionResult Execute(const mtsGenericObject & argument) {
        CommandType * const command = GetCommand();
        return command ? command->Execute(argument, MTS_NOT_BLOCKING_CALL) : mtsExecutionResult::RESULT_NOT_BOUND;
    }
    // waits until a queued call has run (mtsFunctionBase)
    mtsExecutionResult ExecuteBlocking(const mtsGenericObject & argument);

    // Without waiting. A generic object is passed as it is; a plain value travels in a value proxy
    // holding a copy of it.
    template <class _valueType>
    mtsExecutionResult operator()(const _valueType & value) {
        if constexpr (std::is_base_of<mtsGenericObject, _valueType>::value) {
            return Execute(value);
        } else {
            const mtsGenericObjectProxy<_valueType> proxy(value);
            return Execute(proxy);
        }
    }

    // the command's, or null when unbound
    const mtsGenericObject * GetArgumentPrototype(void) const;
};
