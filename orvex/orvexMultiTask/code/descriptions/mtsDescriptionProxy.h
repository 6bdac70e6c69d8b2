// Registered values over descriptions: the provided- and required-interface descriptions and the
// lists of component classes and of connections, with the text forms and raw encoders they use.
#pragma once

#include <mtsDescriptionComponentClass.h>
#include <mtsDescriptionConnection.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceCommon.h>

#include <ostream>
#include <type_traits>
#include <vector>

// The encoders and text forms of the interface descriptions sit in their namespace, where the value
// proxies (and any caller) find them by argument-dependent lookup.
namespace mtsInterfaceCommon {

    // "InterfaceProvided: <name>, Commands Void(n) Write(n) Read(n) QualifiedRead(n) VoidReturn(n)
    // WriteReturn(n), Events Void(n) Write(n)" and a line end; the required description the same
    // with "InterfaceRequired: ", "Functions" and "Event Handlers", without IsRequired. Element
    // counts only: names and prototypes are not printed.
    std::ostream & operator<<(std::ostream & outputStream, const InterfaceProvidedDescription & description);
    std::ostream & operator<<(std::ostream & outputStream, const InterfaceRequiredDescription & description);

    // Raw forms: the members in declaration order, strings and vectors in the raw element encoding,
    // IsRequired as one byte. After its members each structure tests the stream and raises its own
    // text, "cmnSerializeRaw(<structure>: Error occured with std::ostream::write" or
    // "cmnDeSerializeRaw(<structure>: Error occured with std::istream::read", unless an element
    // encoder raised first. Counts are refused beyond the bytes the stream still holds, before
    // anything is allocated; a failed read leaves the members read so far.
#define MTS_INTERFACE_COMMON_TYPES(action) \
    action(CommandVoidElement) \
    action(CommandWriteElement) \
    action(CommandReadElement) \
    action(CommandQualifiedReadElement) \
    action(CommandVoidReturnElement) \
    action(CommandWriteReturnElement) \
    action(EventVoidElement) \
    action(EventWriteElement) \
    action(InterfaceProvidedDescription) \
    action(InterfaceRequiredDescription)

#define MTS_INTERFACE_COMMON_RAW_DECLARE(type) \
    void cmnSerializeRaw(std::ostream & outputStream, const type & data); \
    void cmnDeSerializeRaw(std::istream & inputStream, type & data);
    MTS_INTERFACE_COMMON_TYPES(MTS_INTERFACE_COMMON_RAW_DECLARE)
#undef MTS_INTERFACE_COMMON_RAW_DECLARE

} // namespace mtsInterfaceCommon

// A list of payloads: "[", each payload's own text (header and fields), ", " between two, "]". Its raw
// form is the foundation's: the count, then each payload's body without class record.
template <class _payload, class _allocator>
typename std::enable_if<std::is_base_of<mtsGenericObject, _payload>::value, std::ostream &>::type
operator<<(std::ostream & outputStream, const std::vector<_payload, _allocator> & data)
{
    cmnStdVectorToStream(outputStream, data);
    return outputStream;
}

// The registered values, and their reference proxies, which report the same names.
#define MTS_DESCRIPTION_PROXY_TYPES(action) \
    action(InterfaceProvidedDescriptionProxy, mtsInterfaceCommon::InterfaceProvidedDescription) \
    action(InterfaceRequiredDescriptionProxy, mtsInterfaceCommon::InterfaceRequiredDescription) \
    action(mtsDescriptionComponentClassVecProxy, std::vector<mtsDescriptionComponentClass>) \
    action(mtsDescriptionConnectionVecProxy, std::vector<mtsDescriptionConnection>)

// Each instance is compiled once, in the library.
#define MTS_DESCRIPTION_PROXY_EXTERN(name, type) \
    MTS_GENERIC_OBJECT_PROXY_DECLARE(name, type) \
    extern template class mtsGenericObjectProxyBase<type>; \
    extern template class mtsGenericObjectProxy<type>; \
    extern template class mtsGenericObjectProxyRef<type>;
MTS_DESCRIPTION_PROXY_TYPES(MTS_DESCRIPTION_PROXY_EXTERN)
#undef MTS_DESCRIPTION_PROXY_EXTERN
