/*
 * Forwards a call with one input and one output argument to a callable, in the calling thread. The
 * two prototypes play no part in Execute: they describe the argument classes to other code, such
 * as the filtered write commands that build their output from the second one. The destructor
 * releases them, while the callable is left alone.
 */
#include "mtsCommandQualifiedRead.h"

#include <mtsCallableQualifiedReadBase.h>
#include <mtsGenericObject.h>

#include <ostream>

// Everything but the name starts null, so ToStream reports no callable until a derived class fills
// in the members.
mtsCommandQualifiedRead::mtsCommandQualifiedRead(const std::string & name):
    mtsCommandQualifiedRead(nullptr, name, nullptr, nullptr)
{}

mtsCommandQualifiedRead::mtsCommandQualifiedRead(mtsCallableQualifiedReadBase * callable, const std::string & name,
                                                 mtsGenericObject * argument1Prototype,
                                                 mtsGenericObject * argument2Prototype):
    mtsCommandBase(name),
    Callable(callable),
    Argument1Prototype(argument1Prototype),
    Argument2Prototype(argument2Prototype)
{}

// Both prototypes are this command's alone (each adder makes its own), so both go with it.
mtsCommandQualifiedRead::~mtsCommandQualifiedRead()
{
    // Prototypes that were never set are null, and deleting null does nothing, so the name-only
    // form needs no test here. A derived class that sets them must hand over heap objects it will
    // not delete itself.
    delete Argument1Prototype;
    delete Argument2Prototype;
}

mtsExecutionResult mtsCommandQualifiedRead::Execute(const mtsGenericObject & argument1, mtsGenericObject & argument2)
{
    return ExecuteCallable(Callable, argument1, argument2);
}

void mtsCommandQualifiedRead::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandQualifiedRead: ";
    if (Callable) {
        outputStream << Name << "(const " << ClassNameOf(Argument1Prototype) << "&, "
                     << ClassNameOf(Argument2Prototype) << "&) const using \"" << *Callable << '"';
        EnableStateToStream(outputStream);
    } else {
        outputStream << "not associated to a callable object";
    }
}
