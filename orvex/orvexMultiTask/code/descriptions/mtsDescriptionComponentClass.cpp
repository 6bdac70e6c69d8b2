/*
 * Prints a creatable class and moves its three strings through raw bytes, where only their order
 * tells them apart, so writer and reader must change together.
 */
#include <mtsDescriptionComponentClass.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsDescriptionComponentClass)

void mtsDescriptionComponentClass::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    // The leading comma continues the text the base began, and no end of line is added.
    outputStream << ", Class: " << ClassName << ", ArgType: " << ArgType << ", ArgTypeId: " << ArgTypeId;
}

void mtsDescriptionComponentClass::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, ClassName);
    cmnSerializeRaw(outputStream, ArgType);
    cmnSerializeRaw(outputStream, ArgTypeId);
}

void mtsDescriptionComponentClass::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, ClassName);
    cmnDeSerializeRaw(inputStream, ArgType);
    cmnDeSerializeRaw(inputStream, ArgTypeId);
}
