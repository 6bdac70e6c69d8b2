// A command reading an argument and filling a result, run at once through a write-return
// callable; the caller waits for it.
#pragma once

#include <mtsCommandBase.h>

class mtsCallableWriteReturnBase;

// The callable is not owned; both prototypes are taken over and released with the command. The
// name-only form is for network proxies, which set all three themselves.
class mtsCommandWriteReturn: public mtsCommandBase
{
public:
    explicit mtsCommandWriteReturn(const std::string & name);
    mtsCommandWriteReturn(mtsCallableWriteReturnBase * callable, const std::string & name,
                          mtsGenericObject * argumentPrototype, mtsGenericObject * resultPrototype);
    ~mtsCommandWriteReturn() override;

    virtual mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result);

    void ToStream(std::ostream & outputStream) const override;
    size_t NumberOfArguments(void) const override {
        return 1;
    }
    bool Returns(void) const override {
        return true;
    }

    mtsCallableWriteReturnBase * GetCallable(void) const {
        return Callable;
    }
    const mtsGenericObject * GetArgumentPrototype(void) const {
        return ArgumentPrototype;
    }
    const mtsGenericObject * GetResultPrototype(void) const {
        return ResultPrototype;
    }

protected:
    mtsCallableWriteReturnBase * Callable;
    mtsGenericObject * ArgumentPrototype;
    mtsGenericObject * ResultPrototype;
};
