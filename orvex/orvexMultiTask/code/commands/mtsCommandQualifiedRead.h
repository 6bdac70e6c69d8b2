// A command reading its first argument and filling its second, run at once in the caller's thread
// through a qualified read callable.
#pragma once

#include <mtsCommandBase.h>

class mtsCallableQualifiedReadBase;

// The callable is not owned; both prototypes (input, then output) are taken over and released
// with the command. Never queued, as reads. The name-only form is for network proxies, which set
// callable and prototypes themselves.
class mtsCommandQualifiedRead: public mtsCommandBase
{
public:
    explicit mtsCommandQualifiedRead(const std::string & name);
    mtsCommandQualifiedRead(mtsCallableQualifiedReadBase * callable, const std::string & name,
                            mtsGenericObject * argument1Prototype, mtsGenericObject * argument2Prototype);
    ~mtsCommandQualifiedRead() override;

    virtual mtsExecutionResult Execute(const mtsGenericObject & argument1, mtsGenericObject & argument2);

    void ToStream(std::ostream & outputStream) const override;
    size_t NumberOfArguments(void) const override {
        return 2;
    }
    bool Returns(void) const override {
        return false;
    }

    mtsCallableQualifiedReadBase * GetCallable(void) const {
        return Callable;
    }
    const mtsGenericObject * GetArgument1Prototype(void) const {
        return Argument1Prototype;
    }
    const mtsGenericObject * GetArgument2Prototype(void) const {
        return Argument2Prototype;
    }

protected:
    mtsCallableQualifiedReadBase * Callable;
    mtsGenericObject * Argument1Prototype;
    mtsGenericObject * Argument2Prototype;
};
