// Root of every command: a name, an enable flag and a text form.
#pragma once

#include <mtsExecutionResult.h>

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>

class mtsGenericObject;

// Passed to every void and write Execute. A direct command has run when Execute returns and
// ignores it; a queued command stores it, so that the caller may wait for its call to be run.
enum mtsBlockingType {
    MTS_BLOCKING_CALL = 0,
    MTS_NOT_BLOCKING_CALL = 1
};

// A command is a named entry point of a provided interface. Each kind adds Execute, with its own
// arguments, as its first virtual operation after Returns; NumberOfArguments and Returns tell the
// kinds apart. A disabled command answers RESULT_DISABLED and runs nothing; the flag may be turned
// at any time from any thread, and the next Execute sees it. Commands are never copied.
class mtsCommandBase
{
public:
    // named "??"
    mtsCommandBase(void);
    explicit mtsCommandBase(const std::string & name);
    mtsCommandBase(const mtsCommandBase &) = delete;
    mtsCommandBase & operator=(const mtsCommandBase &) = delete;
    virtual ~mtsCommandBase();

    // the ToStream text
    virtual std::string ToString(void) const;
    virtual void ToStream(std::ostream & outputStream) const = 0;
    virtual size_t NumberOfArguments(void) const = 0;
    virtual bool Returns(void) const = 0;

    const std::string & GetName(void) const {
        return Name;
    }
    void Enable(void) {
        EnableFlag.store(true, std::memory_order_relaxed);
    }
    void Disable(void) {
        EnableFlag.store(false, std::memory_order_relaxed);
    }
    bool IsEnabled(void) const {
        return EnableFlag.load(std::memory_order_relaxed);
    }
    bool IsDisabled(void) const {
        return !IsEnabled();
    }

protected:
    // " currently enabled" or " currently disabled", as every text form ends
    void EnableStateToStream(std::ostream & outputStream) const;
    // the registered class name of a prototype, "undefined" while it is not set
    static const std::string & ClassNameOf(const mtsGenericObject * prototype);
    // the answer of a command built without the callable or command it runs: logged, not OK
    mtsExecutionResult NothingToRun(void) const;
    // what every direct command answers: disabled, nothing to run (when it is not ready), or the
    // answer of call()
    template <class _callType>
    mtsExecutionResult ExecuteIf(bool ready, _callType call) const {
        if (!IsEnabled()) {
            return mtsExecutionResult::RESULT_DISABLED;
        }
        if (!ready) {
            return NothingToRun();
        }
        return call();
    }
    template <class _callableType, class... _argumentTypes>
    mtsExecutionResult ExecuteCallable(_callableType * callable, _argumentTypes &... arguments) const {
        return ExecuteIf(callable != nullptr, [&] { return callable->Execute(arguments...); });
    }

    std::string Name;

private:
    std::atomic<bool> EnableFlag;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsCommandBase & command);
