/*
 * Makes an event from a prototype object alone: the constructor clones it through its class
 * services, and Execute compares each payload's run-time type with that clone before passing it to
 * the observers.
 */
#include "mtsMulticastCommandWriteGeneric.h"

#include <mtsGenericObject.h>

#include <cmnClassServicesBase.h>
#include <cmnLogger.h>

#include <typeinfo>

mtsMulticastCommandWriteGeneric::mtsMulticastCommandWriteGeneric(const std::string & name,
                                                                 const mtsGenericObject & argumentPrototype):
    mtsMulticastCommandWriteBase(name)
{
    cmnGenericObject * copy = argumentPrototype.Services()->Create(argumentPrototype);
    ArgumentPrototype = dynamic_cast<mtsGenericObject *>(copy);
    // ArgumentPrototype stays null here, which Execute tests for.
    if (!ArgumentPrototype) {
        delete copy;
        CMN_LOG_INIT_ERROR << "mtsMulticastCommandWriteGeneric: unable to copy the argument prototype of class "
                           << argumentPrototype.Services()->GetName() << " for event \"" << name << "\""
                           << std::endl;
    }
}

mtsMulticastCommandWriteGeneric::~mtsMulticastCommandWriteGeneric()
{
    delete ArgumentPrototype;
}

mtsExecutionResult mtsMulticastCommandWriteGeneric::Execute(const mtsGenericObject & argument, mtsBlockingType)
{
    // The null test must come first, since typeid of a dereferenced null pointer throws. A payload
    // derived from the prototype's class has another typeid and is refused.
    if (!ArgumentPrototype || (typeid(argument) != typeid(*ArgumentPrototype))) {
        return mtsExecutionResult::RESULT_INVALID_INPUT_TYPE;
    }
    return CallObservers(argument);
}
