// What the six function kinds share: the bound command of their own kind, binding, and the text
// form.
#pragma once

#include <mtsCommandBase.h>
#include <mtsFunctionBase.h>

#include <mtsGenericObjectProxy.h>

#include <cmnLogger.h>

#include <ostream>
#include <type_traits>

// _commandType is the command kind the function calls. Binding replaces any earlier command;
// the kinds that warn about it give the warning text. Detaching leaves the thread signal.
template <class _commandType>
class mtsFunctionCommand: public mtsFunctionBase
{
public:
    typedef _commandType CommandType;

    // true when the command is not null
    bool Bind(CommandType * command) {
        if (Command && RebindWarning) {
            CMN_LOG_INIT_WARNING << RebindWarning << static_cast<const void *>(this) << std::endl;
        }
        Command = command;
        return Command != nullptr;
    }

    bool Detach(void) override {
        if (!IsValid()) {
            return false;
        }
        Command = nullptr;
        return true;
    }
    bool IsValid(void) const override {
        return Command != nullptr;
    }
    CommandType * GetCommand(void) const {
        return Command;
    }

    // "<class> for <command's text>", or "<class> not initialized"
    void ToStream(std::ostream & outputStream) const override {
        outputStream << ClassName;
        if (Command) {
            outputStream << " for " << *Command;
        } else {
            outputStream << " not initialized";
        }
    }

protected:
    // rebindWarning is null for the kinds that rebind without a word
    mtsFunctionCommand(const char * className, const char * rebindWarning, bool isProxy):
        mtsFunctionBase(isProxy),
        Command(nullptr),
        ClassName(className),
        RebindWarning(rebindWarning)
    {}

    // The blocking form of void and write calls; call runs the command with a blocking type.
    // Without a signal to wait on, the call is queued without blocking (see mtsFunctionBase).
    template <class _call>
    mtsExecutionResult ExecuteBlockingWith(_call call) {
        if (!Command) {
            return mtsExecutionResult::RESULT_NOT_BOUND;
        }
        if (!ThreadSignal && !IsProxy) {
            const mtsExecutionResult result = call(MTS_NOT_BLOCKING_CALL);
            if (result == mtsExecutionResult::RESULT_QUEUED) {
                NoThreadSignal();
            }
            return result;
        }
        return WaitForQueuedCall(Command, call(MTS_BLOCKING_CALL));
    }

    // Hands call the value as a generic object: a generic object as it is, a plain value behind a
    // reference proxy to the caller's variable for the time of the call (a constant one is only
    // read through it), so that nothing is copied.
    template <class _valueType, class _call>
    static mtsExecutionResult WithGenericObject(_valueType & value, _call call) {
        typedef typename std::remove_const<_valueType>::type PlainType;
        if constexpr (std::is_base_of<mtsGenericObject, PlainType>::value) {
            return call(value);
        } else {
            mtsGenericObjectProxyRef<PlainType> reference(const_cast<PlainType &>(value));
            return call(static_cast<typename std::conditional<std::is_const<_valueType>::value,
                                                              const mtsGenericObject &, mtsGenericObject &>::type>(reference));
        }
    }

    CommandType * Command;

private:
    const char * const ClassName;
    const char * const RebindWarning;
};
