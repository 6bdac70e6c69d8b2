/*
 * Builds, prints and transfers a request that pairs a process with a library, the base class part
 * preceding the two names in every form.
 */
#include <mtsDescriptionLoadLibrary.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsDescriptionLoadLibrary)

mtsDescriptionLoadLibrary::mtsDescriptionLoadLibrary(const std::string & processName, const std::string & libraryName):
    ProcessName(processName),
    LibraryName(libraryName)
{}

void mtsDescriptionLoadLibrary::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << ", Process: " << ProcessName << ", library: " << LibraryName;
}

void mtsDescriptionLoadLibrary::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, ProcessName);
    cmnSerializeRaw(outputStream, LibraryName);
}

void mtsDescriptionLoadLibrary::DeSerializeRaw(std::istream & inputStream)
{
    // The header must be consumed before the names, because SerializeRaw put it first; otherwise
    // its bytes would be taken for the start of ProcessName.
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, ProcessName);
    cmnDeSerializeRaw(inputStream, LibraryName);
}
