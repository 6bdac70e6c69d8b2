#include <mtsEndUserInterfaceArg.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsEndUserInterfaceArg)

namespace {
    // The name of the interface asked, "???" for none. The provided-interface class is not part of
    // the library yet: until it is, its name cannot be asked for.
    std::string InterfaceName(const mtsInterfaceProvided * interface)
    {
        if (interface) {
            CMN_LOG_RUN_WARNING << "mtsInterfaceProvided::GetName: not built yet" << std::endl;
        }
        return "???";
    }
}

void mtsEndUserInterfaceArg::ToStream(std::ostream & outputStream) const
{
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
