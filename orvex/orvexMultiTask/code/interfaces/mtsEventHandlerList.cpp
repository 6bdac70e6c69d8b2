/*
 * Gives the handler list its text and raw forms. Only the generic header and the provided
 * interface's slot pass through the stream, in the same order both ways, so the entries stay local
 * to the object.
 */
#include <mtsEventHandlerList.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsEventHandlerList)

mtsEventHandlerList::mtsEventHandlerList(mtsInterfaceProvided * provided):
    Provided(provided)
{}

void mtsEventHandlerList::ToStream(std::ostream & outputStream) const
{
    outputStream << "EventHandlerList (ToStream not implemented)\n";
}

void mtsEventHandlerList::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, Provided);
    CMN_LOG_CLASS_RUN_WARNING << "SerializeRaw not implemented" << std::endl;
}

void mtsEventHandlerList::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    // Must mirror the single slot written after the header.
    cmnDeSerializeRaw(inputStream, Provided);
    CMN_LOG_CLASS_RUN_WARNING << "DeSerializeRaw not implemented" << std::endl;
}
