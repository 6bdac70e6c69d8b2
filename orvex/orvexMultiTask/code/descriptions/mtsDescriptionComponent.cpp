/*
 * Prints a component's description and moves it through raw bytes. The raw writer and reader must
 * name the four strings in the same order, since one string looks like another in the data and a
 * swap would go unnoticed. The two-name constructor leaves the class and the serialized argument
 * empty.
 */
#include <mtsDescriptionComponent.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsDescriptionComponent)

mtsDescriptionComponent::mtsDescriptionComponent(const std::string & processName, const std::string & componentName):
    ProcessName(processName),
    ComponentName(componentName)
{}

void mtsDescriptionComponent::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << ", Process: " << ProcessName << ", Class: " << ClassName << ", Name: " << ComponentName
                 << ", Constructor Arg Serialized: " << ConstructorArgSerialized.size() << " bytes";
}

void mtsDescriptionComponent::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, ProcessName);
    cmnSerializeRaw(outputStream, ClassName);
    cmnSerializeRaw(outputStream, ComponentName);
    // Already serialized once, this travels as an ordinary string, so the argument's own type need
    // not be known here.
    cmnSerializeRaw(outputStream, ConstructorArgSerialized);
}

void mtsDescriptionComponent::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, ProcessName);
    cmnDeSerializeRaw(inputStream, ClassName);
    cmnDeSerializeRaw(inputStream, ComponentName);
    cmnDeSerializeRaw(inputStream, ConstructorArgSerialized);
}
