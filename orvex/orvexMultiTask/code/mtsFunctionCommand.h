// What the six function kinds share: the bound command of their own kind, binding, and the text
// form.
#pragma once

#include <mtsCommandBase.h>
#include <mtsFunctionBase.h>

#include <cmnLogger.h>

#include <ostream>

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

    CommandType * Command;

private:
    const char * const ClassName;
    const char * const RebindWarning;
};
