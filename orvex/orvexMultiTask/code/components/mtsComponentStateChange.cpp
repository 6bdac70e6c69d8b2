/*
 * Turns a state change message into text or raw bytes and back, each method letting the base class
 * handle its part first and then adding the process name, component name and state.
 */
#include <mtsComponentStateChange.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsComponentStateChange)

mtsComponentStateChange::mtsComponentStateChange(const std::string & processName, const std::string & componentName,
                                                 const mtsComponentState & newState):
    ProcessName(processName),
    ComponentName(componentName),
    NewState(newState)
{}

void mtsComponentStateChange::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << ", Process: " << ProcessName << ", component: " << ComponentName << ", state: " << NewState;
}

void mtsComponentStateChange::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, ProcessName);
    cmnSerializeRaw(outputStream, ComponentName);
    cmnSerializeRaw(outputStream, NewState);
}

void mtsComponentStateChange::DeSerializeRaw(std::istream & inputStream)
{
    // Must read in the order SerializeRaw writes. Swapping the two names here would still read
    // without an error, but exchange them.
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, ProcessName);
    cmnDeSerializeRaw(inputStream, ComponentName);
    // Not range checked: a number outside the life cycle is kept and prints as "unknown".
    cmnDeSerializeRaw(inputStream, NewState);
}
