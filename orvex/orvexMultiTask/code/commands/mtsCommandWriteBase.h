// Root of the write commands: one argument, described by an argument prototype.
#pragma once

#include <mtsCommandBase.h>

// The prototype tells callers and the network layer what to pass. This base only keeps the
// pointer: the classes that make their own prototype release it, the queued forms share their
// actual command's.
class mtsCommandWriteBase: public mtsCommandBase
{
public:
    // named "??", no prototype
    mtsCommandWriteBase(void);
    explicit mtsCommandWriteBase(const std::string & name);
    ~mtsCommandWriteBase() override;

    virtual mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) = 0;
    virtual const mtsGenericObject * GetArgumentPrototype(void) const;
    // stores the pointer, nothing more
    virtual void SetArgumentPrototype(mtsGenericObject * argumentPrototype);

    size_t NumberOfArguments(void) const override {
        return 1;
    }
    bool Returns(void) const override {
        return false;
    }

protected:
    mtsGenericObject * ArgumentPrototype;
};
