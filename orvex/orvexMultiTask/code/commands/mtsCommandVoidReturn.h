// A command filling a result, run at once through a read callable; the caller waits for it.
#pragma once

#include <mtsCommandBase.h>

class mtsCallableReadBase;

// The callable is not owned; the result prototype (an object of the result's class, which tells
// callers and the network layer what to pass) is taken over and released with the command. The
// name-only form is for network proxies, which set both themselves.
class mtsCommandVoidReturn: public mtsCommandBase
{
public:
    explicit mtsCommandVoidReturn(const std::string & name);
    mtsCommandVoidReturn(mtsCallableReadBase * callable, const std::string & name,
                         mtsGenericObject * resultPrototype);
    ~mtsCommandVoidReturn() override;

    virtual mtsExecutionResult Execute(mtsGenericObject & result);

    void ToStream(std::ostream & outputStream) const override;
    size_t NumberOfArguments(void) const override {
        return 0;
    }
    bool Returns(void) const override {
        return true;
    }

    mtsCallableReadBase * GetCallable(void) const {
        return Callable;
    }
    const mtsGenericObject * GetResultPrototype(void) const {
        return ResultPrototype;
    }

protected:
    mtsCallableReadBase * Callable;
    mtsGenericObject * ResultPrototype;
};
