/*
 * Supplies the raw encoders, text forms and template instances behind the registered description
 * values. One member list per structure feeds a macro that generates its writer and its reader,
 * and both pass through a shared pair of variadic helpers. An interface description therefore
 * encodes its vectors through the foundation, which returns to the generated functions for each
 * element. The last macro registers the proxies and compiles their templates here.
 */
#include <mtsDescriptionProxy.h>

#include <cmnSerializeRaw.h>
#include <cmnThrow.h>

#include <ostream>
#include <string>

namespace {
    // Writes and reads the given members of a structure in order, each with the foundation's encoder
    // of its type (strings, bools and vectors; a vector of elements comes back here through the
    // element's own pair), then tests the stream once for the whole structure.
    template <class _structure, class... _members>
    void SerializeMembers(std::ostream & outputStream, const _structure & data, const char * name,
                          _members _structure::*... members)
    {
        (::cmnSerializeRaw(outputStream, data.*members), ...);
        // One test after all members is enough, because a stream's failure state stays set until
        // it is cleared: a failed write of the first member is still visible here.
        if (outputStream.fail()) {
            cmnThrowMessage(std::string("cmnSerializeRaw(") + name + ": Error occured with std::ostream::write");
        }
    }

    // The fold over the comma operator runs strictly left to right, so the members are filled in
    // the order of the argument list. Data is changed in place, with no temporary copy to restore
    // if a later member fails.
    template <class _structure, class... _members>
    void DeSerializeMembers(std::istream & inputStream, _structure & data, const char * name,
                            _members _structure::*... members)
    {
        (::cmnDeSerializeRaw(inputStream, data.*members), ...);
        // fail() reports failbit and badbit but not eofbit alone, so reaching the end of the input
        // is not in itself an error here.
        if (inputStream.fail()) {
            cmnThrowMessage(std::string("cmnDeSerializeRaw(") + name + ": Error occured with std::istream::read");
        }
    }
}

// The structure's name as its error texts give it, then its members in raw order.
#define MTS_INTERFACE_COMMON_RAW_IMPLEMENT(type, ...) \
    void mtsInterfaceCommon::cmnSerializeRaw(std::ostream & outputStream, const type & data) \
    { \
        SerializeMembers(outputStream, data, #type, __VA_ARGS__); \
    } \
    void mtsInterfaceCommon::cmnDeSerializeRaw(std::istream & inputStream, type & data) \
    { \
        DeSerializeMembers(inputStream, data, #type, __VA_ARGS__); \
    }

using namespace mtsInterfaceCommon;

// The order of the member pointers is the raw format. Reader and writer come from the same list
// and cannot drift apart, but both processes must be built with the same order, and a member
// missing from the list is silently not transferred. For example, a provided description with a
// single void command is written as InterfaceName, a count of 1, that command's Name, then seven
// counts of 0 for the remaining vectors.
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(CommandVoidElement, &CommandVoidElement::Name)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(CommandWriteElement, &CommandWriteElement::Name,
                                   &CommandWriteElement::ArgumentPrototypeSerialized)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(CommandReadElement, &CommandReadElement::Name,
                                   &CommandReadElement::ArgumentPrototypeSerialized)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(CommandQualifiedReadElement, &CommandQualifiedReadElement::Name,
                                   &CommandQualifiedReadElement::Argument1PrototypeSerialized,
                                   &CommandQualifiedReadElement::Argument2PrototypeSerialized)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(CommandVoidReturnElement, &CommandVoidReturnElement::Name,
                                   &CommandVoidReturnElement::ResultPrototypeSerialized)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(CommandWriteReturnElement, &CommandWriteReturnElement::Name,
                                   &CommandWriteReturnElement::ArgumentPrototypeSerialized,
                                   &CommandWriteReturnElement::ResultPrototypeSerialized)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(EventVoidElement, &EventVoidElement::Name)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(EventWriteElement, &EventWriteElement::Name,
                                   &EventWriteElement::ArgumentPrototypeSerialized)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(InterfaceProvidedDescription, &InterfaceProvidedDescription::InterfaceName,
                                   &InterfaceProvidedDescription::CommandsVoid,
                                   &InterfaceProvidedDescription::CommandsWrite,
                                   &InterfaceProvidedDescription::CommandsRead,
                                   &InterfaceProvidedDescription::CommandsQualifiedRead,
                                   &InterfaceProvidedDescription::CommandsVoidReturn,
                                   &InterfaceProvidedDescription::CommandsWriteReturn,
                                   &InterfaceProvidedDescription::EventsVoid,
                                   &InterfaceProvidedDescription::EventsWrite)
MTS_INTERFACE_COMMON_RAW_IMPLEMENT(InterfaceRequiredDescription, &InterfaceRequiredDescription::InterfaceName,
                                   &InterfaceRequiredDescription::FunctionVoidNames,
                                   &InterfaceRequiredDescription::FunctionWriteNames,
                                   &InterfaceRequiredDescription::FunctionReadNames,
                                   &InterfaceRequiredDescription::FunctionQualifiedReadNames,
                                   &InterfaceRequiredDescription::FunctionVoidReturnNames,
                                   &InterfaceRequiredDescription::FunctionWriteReturnNames,
                                   &InterfaceRequiredDescription::EventHandlersVoid,
                                   &InterfaceRequiredDescription::EventHandlersWrite,
                                   &InterfaceRequiredDescription::IsRequired)
#undef MTS_INTERFACE_COMMON_RAW_IMPLEMENT

std::ostream & mtsInterfaceCommon::operator<<(std::ostream & outputStream, const InterfaceProvidedDescription & description)
{
    // Empty vectors are printed too, as 0, so the line always has the same eight counts. Two void
    // commands and one write event give "Commands Void(2) Write(0)" at the start and "Events
    // Void(0) Write(1)" at the end.
    return outputStream << "InterfaceProvided: " << description.InterfaceName
                        << ", Commands Void(" << description.CommandsVoid.size()
                        << ") Write(" << description.CommandsWrite.size()
                        << ") Read(" << description.CommandsRead.size()
                        << ") QualifiedRead(" << description.CommandsQualifiedRead.size()
                        << ") VoidReturn(" << description.CommandsVoidReturn.size()
                        << ") WriteReturn(" << description.CommandsWriteReturn.size()
                        << "), Events Void(" << description.EventsVoid.size()
                        << ") Write(" << description.EventsWrite.size() << ")\n";
}

std::ostream & mtsInterfaceCommon::operator<<(std::ostream & outputStream, const InterfaceRequiredDescription & description)
{
    // Here the function counts come from plain name lists, while the handler counts come from
    // lists of command elements.
    return outputStream << "InterfaceRequired: " << description.InterfaceName
                        << ", Functions Void(" << description.FunctionVoidNames.size()
                        << ") Write(" << description.FunctionWriteNames.size()
                        << ") Read(" << description.FunctionReadNames.size()
                        << ") QualifiedRead(" << description.FunctionQualifiedReadNames.size()
                        << ") VoidReturn(" << description.FunctionVoidReturnNames.size()
                        << ") WriteReturn(" << description.FunctionWriteReturnNames.size()
                        << "), Event Handlers Void(" << description.EventHandlersVoid.size()
                        << ") Write(" << description.EventHandlersWrite.size() << ")\n";
}

// These explicit instantiations answer the extern template declarations in the header. Other
// sources do not instantiate the templates implicitly, so dropping one here would leave them with
// unresolved symbols at link time.
#define MTS_DESCRIPTION_PROXY_IMPLEMENT(name, type) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsGenericObjectProxyBase<type>; \
    template class mtsGenericObjectProxy<type>; \
    template class mtsGenericObjectProxyRef<type>;
// The header's list drives both the declarations and these definitions, so a new entry there gets
// both. A type with a comma between its template arguments would be split into two macro arguments
// and needs an alias first.
MTS_DESCRIPTION_PROXY_TYPES(MTS_DESCRIPTION_PROXY_IMPLEMENT)
#undef MTS_DESCRIPTION_PROXY_IMPLEMENT
