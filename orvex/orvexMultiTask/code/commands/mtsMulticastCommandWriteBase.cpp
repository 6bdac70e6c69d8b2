/*
 * Keeps the observers of an event with a payload and hands that payload to each of them.
 * AddCommand first brings the observer's argument prototype in line with the event's, then lists
 * it; a subclass's Execute checks the payload's class and goes on to CallObservers.
 */
#include "mtsMulticastCommandWriteBase.h"

#include <mtsGenericObject.h>

#include <cmnAssert.h>
#include <cmnClassServicesBase.h>
#include <cmnLogger.h>

#include <ostream>

mtsMulticastCommandWriteBase::mtsMulticastCommandWriteBase(const std::string & name):
    mtsCommandWriteBase(name)
{}

mtsMulticastCommandWriteBase::~mtsMulticastCommandWriteBase() = default;

void mtsMulticastCommandWriteBase::AddCommand(mtsCommandWriteBase * observer)
{
    if (!observer) {
        return;
    }
    const mtsGenericObject * eventPrototype = this->GetArgumentPrototype();
    const mtsGenericObject * observerPrototype = observer->GetArgumentPrototype();
    if (observerPrototype) {
        CMN_ASSERT(this->GetArgumentPrototype());
        cmnClassServicesBase * services = eventPrototype->Services();
        // Services are compared by address, so a prototype of a derived class that has its own
        // services is refused too.
        if (observerPrototype->Services() != services) {
            CMN_LOG_INIT_ERROR << "Class mtsMulticastCommandWriteBase: AddCommand: command argument types don't match"
                               << std::endl;
            return;
        }
        // the observer's prototype is its own object, handed out read-only
        services->Create(const_cast<mtsGenericObject *>(observerPrototype), *eventPrototype);
    } else if (eventPrototype) {
        // With no prototype on either side, neither branch runs and the observer is listed as it
        // is.
        cmnGenericObject * copy = eventPrototype->Services()->Create(*eventPrototype);
        mtsGenericObject * prototype = dynamic_cast<mtsGenericObject *>(copy);
        if (!prototype) {
            // Reached when creation or the cast gave null; deleting a null copy does nothing.
            delete copy;
        }
        observer->SetArgumentPrototype(prototype);
    }
    // Listed last, so a raise on another thread cannot reach an observer whose prototype is still
    // being set.
    Commands.Add(observer);
}

bool mtsMulticastCommandWriteBase::RemoveCommand(mtsCommandWriteBase * observer)
{
    return Commands.Remove(observer);
}

mtsExecutionResult mtsMulticastCommandWriteBase::CallObservers(const mtsGenericObject & payload)
{
    Commands.ForEach([&payload](mtsCommandWriteBase * observer) {
        observer->Execute(payload, MTS_NOT_BLOCKING_CALL);
    });
    return mtsExecutionResult::RESULT_SUCCEEDED;
}

void mtsMulticastCommandWriteBase::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsMulticastCommandWrite: \"" << Name << '"';
    Commands.ToStream(outputStream);
}
