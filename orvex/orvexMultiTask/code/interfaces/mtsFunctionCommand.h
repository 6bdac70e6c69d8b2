// What the six function kinds share: the bound command of their own kind, binding, and the text
// form.
#pragma once

#include <mtsCommandBase.h>
#include <mtsFunctionBase.h>
#include <mtsRemoteCallState.h>

#include <mtsGenericObjectProxy.h>

#include <cmnLogger.h>

#include <atomic>
#include <ostream>
#include <type_traits>

// _commandType is the command kind the function calls. Binding replaces any earlier command;
// the kinds that warn about it give the warning text. Detaching leaves the thread signal.
// A function may be called from one thread while another binds or detaches it (a manager
// component detaches the functions of a component whose user thread keeps calling): the command
// pointer is published with release and read once per call with acquire, so a caller sees either
// no command or a whole one, never a pointer read twice across a detach. The command itself
// outlives the binding (its provided interface owns it). On common processors the acquire load is a
// plain load, so calls cost what they did.
template <class _commandType>
class mtsFunctionCommand: public mtsFunctionBase
{
public:
    typedef _commandType CommandType;

    // true when the command is not null
    bool Bind(CommandType * command) {
        if (Command.exchange(command, std::memory_order_acq_rel) && RebindWarning) {
            CMN_LOG_INIT_WARNING << RebindWarning << static_cast<const void *>(this) << std::endl;
        }
        return command != nullptr;
    }

    bool Detach(void) override {
        return Command.exchange(nullptr, std::memory_order_acq_rel) != nullptr;
    }
    bool IsValid(void) const override {
        return GetCommand() != nullptr;
    }
    CommandType * GetCommand(void) const {
        return Command.load(std::memory_order_acquire);
    }

    // "<class> for <command's text>", or "<class> not initialized"
    void ToStream(std::ostream & outputStream) const override {
        outputStream << ClassName;
        if (CommandType * const command = GetCommand()) {
            outputStream << " for " << *command;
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

    // The blocking form of void and write calls; call(command, blocking) runs the bound command.
    // Without a signal to wait on, the call is queued without blocking (see mtsFunctionBase).
    template <class _call>
    mtsExecutionResult ExecuteBlockingWith(_call call) {
        CommandType * const command = GetCommand();
        if (!command) {
            return mtsExecutionResult::RESULT_NOT_BOUND;
        }
        if (!ThreadSignal && !IsProxy) {
            const mtsExecutionResult result = call(*command, MTS_NOT_BLOCKING_CALL);
            if (result == mtsExecutionResult::RESULT_QUEUED) {
                NoThreadSignal();
            }
            return result;
        }
        const mtsRemoteCallState::Use counted(RemoteCallOf(command));
        return WaitForQueuedCall(command, call(*command, MTS_BLOCKING_CALL));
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

private:
    std::atomic<CommandType *> Command;
    const char * const ClassName;
    const char * const RebindWarning;
};
