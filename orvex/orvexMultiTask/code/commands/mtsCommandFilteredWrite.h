// A write command that runs a filter on its argument and hands the filter's output to another
// write command.
#pragma once

#include <mtsCommandWriteBase.h>

class mtsCommandQualifiedRead;

// The filter (a qualified read) always runs at once, in the caller's thread; the actual command
// then gets the filter's output and the caller's blocking type, and may itself be queued (it
// copies the output before it answers). A filter answer that is not OK is returned as it is and
// the actual command does not run. Callers pass what the filter takes: the argument prototype is
// the filter's first one. Neither the filter nor the actual command is owned; the filter's output,
// a default object of the class of the filter's second prototype, is.
class mtsCommandFilteredWrite: public mtsCommandWriteBase
{
public:
    // named after the actual command
    mtsCommandFilteredWrite(mtsCommandQualifiedRead * filter, mtsCommandWriteBase * actualCommand);
    ~mtsCommandFilteredWrite() override;

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override;
    const mtsGenericObject * GetArgumentPrototype(void) const override;

    void ToStream(std::ostream & outputStream) const override;

    mtsCommandWriteBase * GetActualCommand(void) const {
        return ActualCommand;
    }
    mtsCommandQualifiedRead * GetFilter(void) const {
        return Filter;
    }

    // a new default object of the class of the filter's second prototype, owned by the caller;
    // null without filter or prototype (the queued form makes its output the same way)
    static mtsGenericObject * CreateFilterOutput(const mtsCommandQualifiedRead * filter);

private:
    mtsCommandWriteBase * ActualCommand;
    mtsCommandQualifiedRead * Filter;
    mtsGenericObject * FilterOutput;
};
