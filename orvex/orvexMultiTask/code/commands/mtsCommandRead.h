// A command filling an object, run at once in the caller's thread through a read callable.
#pragma once

#include <mtsCommandBase.h>

class mtsCallableReadBase;

// The callable is not owned; the prototype of the object the read fills is taken over and
// released with the command. Reads are never queued: they run alongside the provider's thread and
// rely on what they read (a state table) being safe for that. The name-only form is for network
// proxies, which set callable and prototype themselves.
class mtsCommandRead: public mtsCommandBase
{
public:
    explicit mtsCommandRead(const std::string & name);
    mtsCommandRead(mtsCallableReadBase * callable, const std::string & name, mtsGenericObject * argumentPrototype);
    ~mtsCommandRead() override;

    virtual mtsExecutionResult Execute(mtsGenericObject & argument);
    virtual const mtsGenericObject * GetArgumentPrototype(void) const;

    void ToStream(std::ostream & outputStream) const override;
    size_t NumberOfArguments(void) const override {
        return 1;
    }
    bool Returns(void) const override {
        return false;
    }

    mtsCallableReadBase * GetCallable(void) const {
        return Callable;
    }

protected:
    mtsCallableReadBase * Callable;
    mtsGenericObject * ArgumentPrototype;
};
