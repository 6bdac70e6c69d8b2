// The names under which tools list the elements of an interface: each name carries a three-
// character prefix that gives its kind, and the description queries take names in that form.
#pragma once

#include <mtsInterfaceCommon.h>

#include <string>
#include <vector>

class mtsInterfaceElementNames
{
public:
    // "V) " void, "W) " write, "R) " read, "Q) " qualified read, "v) " void return, "w) " write return
    static const char * const PrefixVoid;
    static const char * const PrefixWrite;
    static const char * const PrefixRead;
    static const char * const PrefixQualifiedRead;
    static const char * const PrefixVoidReturn;
    static const char * const PrefixWriteReturn;

    // Each appends to names, keeping what it held, the elements kind by kind in the order above
    // and, within a kind, in the description's order.
    static void AppendCommands(const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                               std::vector<std::string> & names);
    static void AppendEventGenerators(const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                      std::vector<std::string> & names);
    static void AppendFunctions(const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                std::vector<std::string> & names);
    static void AppendEventHandlers(const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                    std::vector<std::string> & names);

    // The name without its prefix: from the fourth character on, empty for a shorter text.
    static std::string NameProper(const std::string & prefixedName);
};
