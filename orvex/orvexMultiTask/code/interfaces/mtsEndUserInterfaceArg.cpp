/*
 * Carries a per-user interface request and its answer as text and in raw form. Writing and reading
 * go through the generic header, the user name, then the original and the per-user interface, so
 * the two methods must keep the same order.
 */
#include <mtsEndUserInterfaceArg.h>

#include <mtsInterfaceProvided.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsEndUserInterfaceArg)

namespace {
    // The name of the interface asked, "???" for none.
    std::string InterfaceName(const mtsInterfaceProvided * interface)
    {
        return interface ? interface->GetName() : "???";
    }
}

void mtsEndUserInterfaceArg::ToStream(std::ostream & outputStream) const
{
    // Only the original interface is followed, for its name; the copy is merely tested against
    // null.
    outputStream << "EndUserInterface to " << InterfaceName(OriginalInterface)
                 << (EndUserInterface ? " valid" : " invalid") << " for client" << UserName << '\n';
}

void mtsEndUserInterfaceArg::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, UserName);
    cmnSerializeRaw(outputStream, OriginalInterface);
    cmnSerializeRaw(outputStream, EndUserInterface);
}

void mtsEndUserInterfaceArg::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, UserName);
    cmnDeSerializeRaw(inputStream, OriginalInterface);
    cmnDeSerializeRaw(inputStream, EndUserInterface);
}
