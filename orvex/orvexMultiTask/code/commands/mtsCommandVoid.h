// A command without argument or result, run at once through a void callable.
#pragma once

#include <mtsCommandBase.h>

class mtsCallableVoidBase;

// The callable is not owned. Built without one (the multicast command and the network proxies,
// which run their own Execute), the plain Execute runs nothing and answers a failure.
class mtsCommandVoid: public mtsCommandBase
{
public:
    // named "??", no callable
    mtsCommandVoid(void);
    mtsCommandVoid(mtsCallableVoidBase * callable, const std::string & name);
    ~mtsCommandVoid() override;

    // the blocking type is for queued forms; the call has run when this returns
    virtual mtsExecutionResult Execute(mtsBlockingType blocking);

    void ToStream(std::ostream & outputStream) const override;
    size_t NumberOfArguments(void) const override {
        return 0;
    }
    bool Returns(void) const override {
        return false;
    }

    mtsCallableVoidBase * GetCallable(void) const {
        return Callable;
    }

protected:
    mtsCallableVoidBase * Callable;
};
