/*
 * Turns interface descriptions into flat lists of prefixed names, and strips the prefix again.
 * Every Append function pairs one description field per kind with that kind's prefix and hands
 * both to AppendElements, which gets the bare name through NameOf and pushes the joined text.
 * Nothing is cleared or sorted, so several calls can build up one list.
 */
#include <mtsInterfaceElementNames.h>

// Case tells kinds apart: "V) " and "v) " differ only in it. Every prefix must stay three
// characters long, because NameProper cuts by count.
const char * const mtsInterfaceElementNames::PrefixVoid = "V) ";
const char * const mtsInterfaceElementNames::PrefixWrite = "W) ";
const char * const mtsInterfaceElementNames::PrefixRead = "R) ";
const char * const mtsInterfaceElementNames::PrefixQualifiedRead = "Q) ";
const char * const mtsInterfaceElementNames::PrefixVoidReturn = "v) ";
const char * const mtsInterfaceElementNames::PrefixWriteReturn = "w) ";

namespace {
    // Chosen over the template below when the element is itself a string, which has no Name
    // member.
    const std::string & NameOf(const std::string & name)
    {
        return name;
    }

    template <class _elementType>
    const std::string & NameOf(const _elementType & element)
    {
        return element.Name;
    }

    template <class _elementType>
    void AppendElements(const std::vector<_elementType> & elements, const char * prefix,
                        std::vector<std::string> & names)
    {
        for (const _elementType & element : elements) {
            // NameOf returns a std::string, so the plus joins text: "R) " and "GetPose" give "R)
            // GetPose".
            names.push_back(prefix + NameOf(element));
        }
    }
}

void mtsInterfaceElementNames::AppendCommands(const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                              std::vector<std::string> & names)
{
    AppendElements(description.CommandsVoid, PrefixVoid, names);
    AppendElements(description.CommandsWrite, PrefixWrite, names);
    AppendElements(description.CommandsRead, PrefixRead, names);
    AppendElements(description.CommandsQualifiedRead, PrefixQualifiedRead, names);
    AppendElements(description.CommandsVoidReturn, PrefixVoidReturn, names);
    AppendElements(description.CommandsWriteReturn, PrefixWriteReturn, names);
}

void mtsInterfaceElementNames::AppendEventGenerators(const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                     std::vector<std::string> & names)
{
    // Events share the command prefixes, so an event and a command of one name give identical
    // text; only the list tells them apart.
    AppendElements(description.EventsVoid, PrefixVoid, names);
    AppendElements(description.EventsWrite, PrefixWrite, names);
}

void mtsInterfaceElementNames::AppendFunctions(const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                               std::vector<std::string> & names)
{
    AppendElements(description.FunctionVoidNames, PrefixVoid, names);
    AppendElements(description.FunctionWriteNames, PrefixWrite, names);
    AppendElements(description.FunctionReadNames, PrefixRead, names);
    AppendElements(description.FunctionQualifiedReadNames, PrefixQualifiedRead, names);
    AppendElements(description.FunctionVoidReturnNames, PrefixVoidReturn, names);
    AppendElements(description.FunctionWriteReturnNames, PrefixWriteReturn, names);
}

void mtsInterfaceElementNames::AppendEventHandlers(const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                   std::vector<std::string> & names)
{
    AppendElements(description.EventHandlersVoid, PrefixVoid, names);
    AppendElements(description.EventHandlersWrite, PrefixWrite, names);
}

std::string mtsInterfaceElementNames::NameProper(const std::string & prefixedName)
{
    // The size test also keeps substr from throwing on texts under three characters. "V) Stop"
    // gives "Stop"; the prefix itself is not checked.
    return (prefixedName.size() > 3) ? prefixedName.substr(3) : std::string();
}
