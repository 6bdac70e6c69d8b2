// The answering half of the exchange of function-proxy identifiers.
#include <mtsComponentProxy.h>

#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>

namespace {

// Turns the addresses of a required-interface proxy's functions into numbers by which the peer can
// later name the function to run. GetFunctionProxyPointers first makes sure that both the
// interface and its record exist, then sends the record's function maps one kind at a time through
// AppendFunctions into the sequence of the same kind. The numbers hold only as long as the record,
// which owns the functions.
template <class _functionType>
void AppendFunctions(const cmnNamedMap<_functionType> & functions, mtsComponentInterfaceProxy::FunctionProxySeq & elements)
{
    for (const auto & entry : functions) {
        // The pointer passes through intptr_t, an integer wide enough for it, before it becomes
        // the 64-bit Ice::Long.
        elements.push_back({entry.first, static_cast<Ice::Long>(reinterpret_cast<intptr_t>(entry.second))});
    }
}

} // namespace

bool mtsComponentProxy::GetFunctionProxyPointers(const std::string & requiredInterfaceName,
                                                 mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers)
{
    if (!GetInterfaceRequired(requiredInterfaceName)) {
        CMN_LOG_CLASS_INIT_ERROR << "GetFunctionProxyPointers: failed to get required interface proxy: "
                                 << requiredInterfaceName << std::endl;
        return false;
    }
    const FunctionProxyAndEventHandlerProxyMapElement * element =
        FunctionProxyAndEventHandlerProxyMap.GetItem(requiredInterfaceName, CMN_LOG_LEVEL_RUN_VERBOSE);
    if (!element) {
        CMN_LOG_CLASS_INIT_ERROR << "GetFunctionProxyPointers: failed to get proxy map element: " << requiredInterfaceName
                                 << std::endl;
        return false;
    }
    // Both checks lie behind, so a false answer leaves the set untouched. Entries are appended, so
    // whatever the caller's set already held stays in front.
    AppendFunctions(element->FunctionVoidProxyMap, functionProxyPointers.FunctionVoidProxies);
    AppendFunctions(element->FunctionWriteProxyMap, functionProxyPointers.FunctionWriteProxies);
    AppendFunctions(element->FunctionReadProxyMap, functionProxyPointers.FunctionReadProxies);
    AppendFunctions(element->FunctionQualifiedReadProxyMap, functionProxyPointers.FunctionQualifiedReadProxies);
    AppendFunctions(element->FunctionVoidReturnProxyMap, functionProxyPointers.FunctionVoidReturnProxies);
    AppendFunctions(element->FunctionWriteReturnProxyMap, functionProxyPointers.FunctionWriteReturnProxies);
    return true;
}
