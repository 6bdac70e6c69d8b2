// Descriptions of provided and required interfaces, from which another process rebuilds them.
#pragma once

#include <string>
#include <vector>

// Plain data: every string and vector starts empty and they are copied member by member. A
// "PrototypeSerialized" string holds what one object serializer wrote for a prototype object; all
// prototypes of one description share that serializer, so a class record stands only in the first
// prototype of its class and the strings are read back with one deserializer in description order.
// The raw encoders and the text forms live with the registered values that carry these structures
// (mtsDescriptionProxy.h).
namespace mtsInterfaceCommon {

    // A void command; also a void event handler of a required interface.
    struct CommandVoidElement {
        std::string Name;
    };

    // A write command; also a write event handler of a required interface.
    struct CommandWriteElement {
        std::string Name;
        std::string ArgumentPrototypeSerialized;
    };

    // A read command: the prototype of the object it fills.
    struct CommandReadElement {
        std::string Name;
        std::string ArgumentPrototypeSerialized;
    };

    // A qualified-read command: its input, then its output.
    struct CommandQualifiedReadElement {
        std::string Name;
        std::string Argument1PrototypeSerialized;
        std::string Argument2PrototypeSerialized;
    };

    struct CommandVoidReturnElement {
        std::string Name;
        std::string ResultPrototypeSerialized;
    };

    struct CommandWriteReturnElement {
        std::string Name;
        std::string ArgumentPrototypeSerialized;
        std::string ResultPrototypeSerialized;
    };

    struct EventVoidElement {
        std::string Name;
    };

    // A write event: the prototype of its payload.
    struct EventWriteElement {
        std::string Name;
        std::string ArgumentPrototypeSerialized;
    };

    // Within each vector, the elements in the order the interface lists them (ascending names).
    struct InterfaceProvidedDescription {
        std::string InterfaceName;
        std::vector<CommandVoidElement> CommandsVoid;
        std::vector<CommandWriteElement> CommandsWrite;
        std::vector<CommandReadElement> CommandsRead;
        std::vector<CommandQualifiedReadElement> CommandsQualifiedRead;
        std::vector<CommandVoidReturnElement> CommandsVoidReturn;
        std::vector<CommandWriteReturnElement> CommandsWriteReturn;
        std::vector<EventVoidElement> EventsVoid;
        std::vector<EventWriteElement> EventsWrite;
    };

    struct InterfaceRequiredDescription {
        std::string InterfaceName;
        std::vector<std::string> FunctionVoidNames;
        std::vector<std::string> FunctionWriteNames;
        std::vector<std::string> FunctionReadNames;
        std::vector<std::string> FunctionQualifiedReadNames;
        std::vector<std::string> FunctionVoidReturnNames;
        std::vector<std::string> FunctionWriteReturnNames;
        std::vector<CommandVoidElement> EventHandlersVoid;
        std::vector<CommandWriteElement> EventHandlersWrite;
        // The interface must be connected (true) or may stay unconnected (false). Always set from
        // the interface before the description is sent; false until then, so that a description
        // never carries an indeterminate byte.
        bool IsRequired = false;
    };

} // namespace mtsInterfaceCommon
