/*
 * Runs a filter and then a write command back to back inside the caller's Execute. The filter
 * writes into one output object made by the constructor, and the actual command receives that same
 * object by reference. Each call therefore overwrites the values of the call before it, and the
 * object lives until the destructor.
 */
#include "mtsCommandFilteredWrite.h"

#include <mtsCommandQualifiedRead.h>
#include <mtsGenericObject.h>

#include <cmnClassServicesBase.h>

#include <ostream>

mtsCommandFilteredWrite::mtsCommandFilteredWrite(mtsCommandQualifiedRead * filter,
                                                 mtsCommandWriteBase * actualCommand):
    mtsCommandWriteBase(actualCommand ? actualCommand->GetName() : std::string("??")),
    ActualCommand(actualCommand),
    Filter(filter),
    FilterOutput(CreateFilterOutput(filter))
{}

mtsGenericObject * mtsCommandFilteredWrite::CreateFilterOutput(const mtsCommandQualifiedRead * filter)
{
    const mtsGenericObject * outputPrototype = filter ? filter->GetArgument2Prototype() : nullptr;
    if (!outputPrototype) {
        return nullptr;
    }
    // The class services create the object, so its class is the prototype's run-time class, which
    // this code never has to name.
    cmnGenericObject * output = outputPrototype->Services()->Create();
    mtsGenericObject * filterOutput = dynamic_cast<mtsGenericObject *>(output);
    if (!filterOutput) {
        // An object of another class family cannot serve as output and is released here, as nobody
        // else holds it. If Create gave null, the cast gives null too and the delete does nothing.
        delete output;
    }
    return filterOutput;
}

mtsCommandFilteredWrite::~mtsCommandFilteredWrite()
{
    delete FilterOutput;
}

mtsExecutionResult mtsCommandFilteredWrite::Execute(const mtsGenericObject & argument, mtsBlockingType blocking)
{
    // The lambda dereferences all three pointers, so the condition has to cover each; a filter
    // without a second prototype leaves FilterOutput null even though Filter is set.
    return ExecuteIf(Filter && ActualCommand && FilterOutput, [&] {
        const mtsExecutionResult filterResult = Filter->Execute(argument, *FilterOutput);
        if (!filterResult.IsOK()) {
            return filterResult;
        }
        return ActualCommand->Execute(*FilterOutput, blocking);
    });
}

const mtsGenericObject * mtsCommandFilteredWrite::GetArgumentPrototype(void) const
{
    return Filter ? Filter->GetArgument1Prototype() : nullptr;
}

void mtsCommandFilteredWrite::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandFilteredWrite: ";
    if (ActualCommand) {
        const std::string & argumentClass = ClassNameOf(GetArgumentPrototype());
        outputStream << Name << "(const " << argumentClass << " & , " << argumentClass << " &) using "
                     << *ActualCommand << '"';
        EnableStateToStream(outputStream);
    } else {
        outputStream << "not associated to a command";
    }
}
