/*
 * Turns the description of one component into text and into raw bytes, and back from raw bytes.
 * Each method hands the stream to the base class first, then handles its own members, so the
 * header stays in front.
 */
#include <mtsDescriptionInterface.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsDescriptionInterface)

void mtsDescriptionInterface::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << ", Process: " << ProcessName << ", Component: " << ComponentName << ", ";
    outputStream << "Required interfaces: ";
    for (const std::string & name : InterfaceRequiredNames) {
        outputStream << name << ", ";
    }
    outputStream << "Provided interfaces: ";
    for (const std::string & name : InterfaceProvidedNames) {
        outputStream << name << ", ";
    }
}

void mtsDescriptionInterface::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, ProcessName);
    cmnSerializeRaw(outputStream, ComponentName);
    cmnSerializeRaw(outputStream, InterfaceRequiredNames);
    cmnSerializeRaw(outputStream, InterfaceProvidedNames);
}

// Nothing in this code labels a field, so the reads must keep the order of SerializeRaw. Swapping
// the two lists would still read without complaint, but would exchange required and provided
// names.
void mtsDescriptionInterface::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, ProcessName);
    cmnDeSerializeRaw(inputStream, ComponentName);
    cmnDeSerializeRaw(inputStream, InterfaceRequiredNames);
    cmnDeSerializeRaw(inputStream, InterfaceProvidedNames);
}
