// The names of a provided interface's commands and events, and its description: every element
// with its prototypes serialized, as a proxy in another process rebuilds it.
#include <mtsInterfaceProvided.h>

#include <cmnSerializer.h>

#include <algorithm>
#include <array>
#include <sstream>

// Collects the names of a provided interface's elements and packs the elements, with their
// prototypes serialized, into a description. The void and write name lists, with their return
// variants, come from this object's own maps, while read, qualified read and event names come
// through Original(). GetDescription runs one DescriptionWriter over eight kinds in a fixed order,
// giving it for each kind the names, the map to search, the vector to fill and a lambda that
// fetches the prototypes. An element that can't be described is logged and skipped, and the result
// turns false while the rest is still delivered.
std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommands(void) const
{
    std::vector<std::string> names;
    // Names come out grouped by kind in the order listed here, and nothing is sorted or made
    // unique: kinds holding 2, 0, 1, 0, 3 and 0 names give 6 entries. Events are not among them.
    for (const std::vector<std::string> & kind : {GetNamesOfCommandsVoid(), GetNamesOfCommandsVoidReturn(),
                                                  GetNamesOfCommandsWrite(), GetNamesOfCommandsWriteReturn(),
                                                  GetNamesOfCommandsRead(), GetNamesOfCommandsQualifiedRead()}) {
        names.insert(names.end(), kind.begin(), kind.end());
    }
    return names;
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommandsVoid(void) const
{
    return CommandsVoid.GetNames();
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommandsVoidReturn(void) const
{
    return CommandsVoidReturn.GetNames();
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommandsWrite(void) const
{
    return CommandsWrite.GetNames();
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommandsWriteReturn(void) const
{
    return CommandsWriteReturn.GetNames();
}

// Goes through Original(), unlike the four lists above, which matches GetCommandRead looking the
// command up there too.
std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommandsRead(void) const
{
    return Original()->CommandsRead.GetNames();
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommandsQualifiedRead(void) const
{
    return Original()->CommandsQualifiedRead.GetNames();
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfEventsVoid(void) const
{
    return Original()->EventVoidGenerators.GetNames();
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfEventsWrite(void) const
{
    return Original()->EventWriteGenerators.GetNames();
}

namespace {
    // Prototypes of one command or event, in the order they are written, and the element fields
    // that receive them.
    template <size_t _count>
    using Prototypes = std::array<const mtsGenericObject *, _count>;
    // Pointers to members, so that one loop can fill differently named strings of different
    // element types. Position ties the two arrays together: fields[1] receives the text of the
    // second prototype, and a swapped pair would compile yet exchange the two strings.
    template <class _elementType, size_t _count>
    using PrototypeFields = std::array<std::string _elementType::*, _count>;

    // Fills the description vectors, one map each, with one serializer for the whole description.
    class DescriptionWriter
    {
    public:
        explicit DescriptionWriter(const mtsInterfaceProvided & owner): Owner(owner), Serializer(Stream) {}

        // Every listed name is looked up and its prototypes written in order; false when an element
        // is left out (not in the map, or without a prototype).
        template <class _itemType, class _elementType, size_t _count, class _prototypesOf>
        bool Describe(const char * kind, const std::vector<std::string> & names, const cmnNamedMap<_itemType> & map,
                      std::vector<_elementType> & elements, const PrototypeFields<_elementType, _count> & fields,
                      _prototypesOf prototypesOf)
        {
            // Once false it stays false, but the loop goes on, so one bad element costs only
            // itself: with names A, B, C and B missing from the map, A and C are still appended
            // and the call returns false.
            bool complete = true;
            for (const std::string & name : names) {
                const _itemType * item = map.GetItem(name, CMN_LOG_LEVEL_RUN_DEBUG);
                if (!item) {
                    CMN_LOG_CLASS_INSTANCE_RUN_ERROR(&Owner) << "GetDescription: null " << kind << ": " << name << std::endl;
                    complete = false;
                    continue;
                }
                // For void commands and void events the array has size 0, so the search below
                // finds no null and the element is kept with a name alone.
                const Prototypes<_count> prototypes = prototypesOf(*item);
                // checked before anything is written: a left-out element leaves no class record behind
                if (std::find(prototypes.begin(), prototypes.end(), nullptr) != prototypes.end()) {
                    CMN_LOG_CLASS_INSTANCE_RUN_ERROR(&Owner) << "GetDescription: no prototype for " << kind << ": "
                                                             << name << std::endl;
                    complete = false;
                    continue;
                }
                _elementType element;
                element.Name = item->GetName();
                for (size_t index = 0; index < _count; ++index) {
                    element.*(fields[index]) = Serialize(*prototypes[index]);
                }
                // Appends without clearing, so whatever the caller's vector already held stays in
                // front of the new elements.
                elements.push_back(element);
            }
            return complete;
        }

    private:
        std::string Serialize(const mtsGenericObject & prototype) {
            // Empties the buffer but keeps the same stream, which the serializer stays attached
            // to; without this each string would also carry the text of the prototypes written
            // before it.
            Stream.str("");
            Serializer.Serialize(prototype, true);
            return Stream.str();
        }

        const mtsInterfaceProvided & Owner;
        // Must stay declared before Serializer: members are constructed in declaration order, and
        // the serializer's constructor is given this stream.
        std::stringstream Stream;
        cmnSerializer Serializer;
    };
}

bool mtsInterfaceProvided::GetDescription(mtsInterfaceCommon::InterfaceProvidedDescription & description)
{
    using namespace mtsInterfaceCommon;
    // One writer per call: the serializer starts new for this description and then carries on
    // through all kinds, so the order of the calls below is also the order in which its output is
    // produced.
    DescriptionWriter writer(*this);
    bool complete = true;
    // The &= form evaluates its right side even when complete is already false; with && a failure
    // here would keep the later kinds from being described.
    complete &= writer.Describe("void command", GetNamesOfCommandsVoid(), CommandsVoid, description.CommandsVoid,
                                PrototypeFields<CommandVoidElement, 0>{},
                                [](const mtsCommandVoid &) { return Prototypes<0>{}; });
    complete &= writer.Describe("write command", GetNamesOfCommandsWrite(), CommandsWrite, description.CommandsWrite,
                                PrototypeFields<CommandWriteElement, 1>{{&CommandWriteElement::ArgumentPrototypeSerialized}},
                                [](const mtsCommandWriteBase & command) {
                                    return Prototypes<1>{{command.GetArgumentPrototype()}};
                                });
    complete &= writer.Describe("read command", GetNamesOfCommandsRead(), CommandsRead, description.CommandsRead,
                                PrototypeFields<CommandReadElement, 1>{{&CommandReadElement::ArgumentPrototypeSerialized}},
                                [](const mtsCommandRead & command) {
                                    return Prototypes<1>{{command.GetArgumentPrototype()}};
                                });
    complete &= writer.Describe("qualified read command", GetNamesOfCommandsQualifiedRead(), CommandsQualifiedRead,
                                description.CommandsQualifiedRead,
                                PrototypeFields<CommandQualifiedReadElement, 2>{
                                    {&CommandQualifiedReadElement::Argument1PrototypeSerialized,
                                     &CommandQualifiedReadElement::Argument2PrototypeSerialized}},
                                [](const mtsCommandQualifiedRead & command) {
                                    return Prototypes<2>{{command.GetArgument1Prototype(), command.GetArgument2Prototype()}};
                                });
    complete &= writer.Describe("void return command", GetNamesOfCommandsVoidReturn(), CommandsVoidReturn,
                                description.CommandsVoidReturn,
                                PrototypeFields<CommandVoidReturnElement, 1>{{&CommandVoidReturnElement::ResultPrototypeSerialized}},
                                [](const mtsCommandVoidReturn & command) {
                                    return Prototypes<1>{{command.GetResultPrototype()}};
                                });
    // Argument first, then result, in both the field list and the lambda; the two orders have to
    // change together.
    complete &= writer.Describe("write return command", GetNamesOfCommandsWriteReturn(), CommandsWriteReturn,
                                description.CommandsWriteReturn,
                                PrototypeFields<CommandWriteReturnElement, 2>{
                                    {&CommandWriteReturnElement::ArgumentPrototypeSerialized,
                                     &CommandWriteReturnElement::ResultPrototypeSerialized}},
                                [](const mtsCommandWriteReturn & command) {
                                    return Prototypes<2>{{command.GetArgumentPrototype(), command.GetResultPrototype()}};
                                });
    complete &= writer.Describe("void event", GetNamesOfEventsVoid(), EventVoidGenerators, description.EventsVoid,
                                PrototypeFields<EventVoidElement, 0>{},
                                [](const mtsMulticastCommandVoid &) { return Prototypes<0>{}; });
    complete &= writer.Describe("write event", GetNamesOfEventsWrite(), EventWriteGenerators, description.EventsWrite,
                                PrototypeFields<EventWriteElement, 1>{{&EventWriteElement::ArgumentPrototypeSerialized}},
                                [](const mtsMulticastCommandWriteBase & event) {
                                    return Prototypes<1>{{event.GetArgumentPrototype()}};
                                });
    return complete;
}
