// The interface proxies of a proxy component, built from the descriptions of remote interfaces.
#include <mtsComponentProxy.h>

#include <mtsCommandQualifiedReadProxy.h>
#include <mtsCommandReadProxy.h>
#include <mtsCommandVoidProxy.h>
#include <mtsCommandVoidProxyForReturnEvent.h>
#include <mtsCommandVoidReturnProxy.h>
#include <mtsCommandWriteProxy.h>
#include <mtsCommandWriteReturnProxy.h>
#include <mtsFunctionQualifiedReadProxy.h>
#include <mtsFunctionReadProxy.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturnProxy.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteProxy.h>
#include <mtsFunctionWriteReturnProxy.h>
#include <mtsGenericObject.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsMulticastCommandVoidProxy.h>
#include <mtsMulticastCommandWriteProxy.h>

#include <cmnAssert.h>
#include <cmnDeSerializer.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Rebuilds the prototypes of one description. Its texts were written by one serializer, a class
// record only before the first object of each class, so one deserializer reads them all in the
// description's order and keeps the class records it met. The sender names the classes: only a
// registered class with default creation can be made, and an object that is no generic object
// is destroyed again.
class PrototypeReader
{
public:
    PrototypeReader(void):
        DeSerializer(Stream)
    {}

    // The text's object, or null when it is missing; a read that threw leaves the exception's text
    // in error (empty otherwise).
    mtsGenericObject * Read(const std::string & text, std::string & error) {
        error.clear();
        Stream.str(text);
        Stream.clear();
        try {
            std::unique_ptr<cmnGenericObject> object(DeSerializer.DeSerialize(true));
            mtsGenericObject * prototype = dynamic_cast<mtsGenericObject *>(object.get());
            if (prototype) {
                object.release();
            }
            return prototype;
        } catch (const std::exception & exception) {
            error = exception.what();
            return nullptr;
        }
    }

private:
    std::stringstream Stream;
    cmnDeSerializer DeSerializer;
};

// The line written when one prototype text of a kind threw: Before, then (when AfterName is set)
// the element's name in double quotes and AfterName, then the exception's text.
struct ThrewLine {
    const char * Before;
    const char * AfterName;
};

// The lines of one kind of command proxy, and the element's texts in reading order.
template <class _elementType, size_t _count>
struct CommandKind {
    const char * Refused;
    std::array<ThrewLine, _count> Threw;
    const char * Missing;
    std::array<std::string _elementType::*, _count> Texts;
};

template <size_t _count>
using OwnedPrototypes = std::array<std::unique_ptr<mtsGenericObject>, _count>;

// Rebuilds every text of an element in order, each one also after an earlier one failed (the
// later texts may hold class records that the rest of the description needs). True when all were
// rebuilt; otherwise the kind's warnings are logged and none is kept.
template <class _elementType, size_t _count>
bool RebuildPrototypes(const mtsComponentProxy & owner, PrototypeReader & reader, const _elementType & element,
                       const std::array<std::string _elementType::*, _count> & texts,
                       const std::array<ThrewLine, _count> & threw, const char * missing,
                       OwnedPrototypes<_count> & prototypes)
{
    bool complete = true;
    for (size_t index = 0; index < _count; ++index) {
        std::string error;
        prototypes[index].reset(reader.Read(element.*(texts[index]), error));
        if (!error.empty()) {
            std::ostringstream line;
            line << threw[index].Before;
            if (threw[index].AfterName) {
                line << '"' << element.Name << '"' << threw[index].AfterName;
            }
            CMN_LOG_CLASS_INSTANCE(&owner, CMN_LOG_LEVEL_INIT_WARNING) << line.str() << error << std::endl;
        }
        complete = complete && prototypes[index];
    }
    if (!complete) {
        CMN_LOG_CLASS_INSTANCE(&owner, CMN_LOG_LEVEL_INIT_WARNING) << missing << element.Name << std::endl;
        for (std::unique_ptr<mtsGenericObject> & prototype : prototypes) {
            prototype.reset();
        }
    }
    return complete;
}

// One command proxy per element, added to the interface before its prototypes are rebuilt: then
// all prototypes are given to it, or, when any is missing, its texts are kept in it and its flag
// cleared. Each proxy counts its waiting callers in waitingCallers and in interfaceCallers. False
// at the first proxy the interface refuses, which is deleted; its name is left in failedName.
template <class _proxyType, class _elementType, size_t _count, class _addType, class _giveType, class _keepType>
bool AddCommandProxies(const mtsComponentProxy & owner, PrototypeReader & reader,
                       std::atomic<unsigned int> & waitingCallers, std::atomic<unsigned int> & interfaceCallers,
                       const std::vector<_elementType> & elements, const CommandKind<_elementType, _count> & kind,
                       _addType add, _giveType give, _keepType keep, std::string & failedName)
{
    for (const _elementType & element : elements) {
        std::unique_ptr<_proxyType> proxy(new _proxyType(element.Name));
        proxy->SetWaitingCallerCounter(waitingCallers, &interfaceCallers);
        if (!add(proxy.get())) {
            failedName = element.Name;
            return false;
        }
        _proxyType * added = proxy.release();
        OwnedPrototypes<_count> prototypes;
        if (RebuildPrototypes(owner, reader, element, kind.Texts, kind.Threw, kind.Missing, prototypes)) {
            give(*added, prototypes);
        } else {
            keep(*added, element);
            added->SetPrototypesAvailable(false);
        }
    }
    return true;
}

typedef mtsInterfaceCommon::InterfaceProvidedDescription ProvidedDescription;
typedef mtsInterfaceCommon::CommandWriteElement WriteElement;
typedef mtsInterfaceCommon::CommandReadElement ReadElement;
typedef mtsInterfaceCommon::CommandQualifiedReadElement QualifiedReadElement;
typedef mtsInterfaceCommon::CommandVoidReturnElement VoidReturnElement;
typedef mtsInterfaceCommon::CommandWriteReturnElement WriteReturnElement;

#define PROVIDED_PREFIX "CreateInterfaceProvidedProxy: "

const CommandKind<mtsInterfaceCommon::CommandVoidElement, 0> VoidKind = {
    PROVIDED_PREFIX "failed to add void command proxy: ", {}, "", {}};
const CommandKind<WriteElement, 1> WriteKind = {
    PROVIDED_PREFIX "failed to add write command proxy: ",
    {{{PROVIDED_PREFIX "failed to deserialize write command argument: ", nullptr}}},
    PROVIDED_PREFIX "failed to create write command proxy: ",
    {{&WriteElement::ArgumentPrototypeSerialized}}};
const CommandKind<ReadElement, 1> ReadKind = {
    PROVIDED_PREFIX "failed to add read command proxy: ",
    {{{PROVIDED_PREFIX "read command argument deserialization failed: ", nullptr}}},
    PROVIDED_PREFIX "failed to create read command proxy: ",
    {{&ReadElement::ArgumentPrototypeSerialized}}};
const CommandKind<QualifiedReadElement, 2> QualifiedReadKind = {
    PROVIDED_PREFIX "failed to add qualified read command proxy: ",
    {{{PROVIDED_PREFIX "qualified read command argument 1 deserialization failed: ", nullptr},
      {PROVIDED_PREFIX "qualified read command argument 2 deserialization failed: ", nullptr}}},
    PROVIDED_PREFIX "failed to create qualified read command proxy: ",
    {{&QualifiedReadElement::Argument1PrototypeSerialized, &QualifiedReadElement::Argument2PrototypeSerialized}}};
const CommandKind<VoidReturnElement, 1> VoidReturnKind = {
    PROVIDED_PREFIX "failed to add void return command proxy: ",
    {{{PROVIDED_PREFIX "void return command result deserialization failed: ", nullptr}}},
    PROVIDED_PREFIX "failed to create void return command proxy: ",
    {{&VoidReturnElement::ResultPrototypeSerialized}}};
const CommandKind<WriteReturnElement, 2> WriteReturnKind = {
    PROVIDED_PREFIX "failed to add write return command proxy: ",
    {{{PROVIDED_PREFIX "write return command ", ", argument deserialization failed: "},
      {PROVIDED_PREFIX "write return command ", ", result deserialization failed: "}}},
    PROVIDED_PREFIX "failed to create write return command proxy: ",
    {{&WriteReturnElement::ArgumentPrototypeSerialized, &WriteReturnElement::ResultPrototypeSerialized}}};
const std::array<ThrewLine, 1> EventWriteThrew = {
    {{PROVIDED_PREFIX "argument deserialization for event write generator failed: ", nullptr}}};

// The void events of a provided-interface proxy: the description's, then the system events it
// lacks. Every user's copy of a real provided interface has the system events, also when the
// interface itself was added without them, and the server component's mailbox fires them there
// after each blocking call; the proxy offers them as well, so that a client's system handlers find
// them and the end of a blocking call comes back to its caller.
std::vector<std::string> EventVoidNames(const mtsInterfaceCommon::InterfaceProvidedDescription & description)
{
    std::vector<std::string> names;
    for (const mtsInterfaceCommon::EventVoidElement & element : description.EventsVoid) {
        names.push_back(element.Name);
    }
    for (const char * systemEvent : {mtsInterfaceProvided::BlockingCommandExecutedEventName,
                                     mtsInterfaceProvided::BlockingCommandReturnExecutedEventName}) {
        const bool named = std::find(names.begin(), names.end(), systemEvent) != names.end()
            || std::any_of(description.EventsWrite.begin(), description.EventsWrite.end(),
                           [systemEvent](const mtsInterfaceCommon::EventWriteElement & element) {
                               return element.Name == systemEvent;
                           });
        if (!named) {
            names.push_back(systemEvent);
        }
    }
    return names;
}

// The event-generator functions one build recorded: on a failure they are taken out of the record
// again (which deletes them), so that the same build can be made later. A record made by the
// build itself goes with the build.
class EventGeneratorRecording
{
public:
    typedef mtsComponentProxy::FunctionProxyAndEventHandlerProxyMapElement RecordType;

    // record: the one registered under the interface's name, or null for a record of the build's own
    explicit EventGeneratorRecording(RecordType * record):
        OwnRecord(record ? nullptr : new RecordType),
        Record(record ? record : OwnRecord.get())
    {}

    // False, with the function deleted, when the name is already recorded (the map logs it).
    template <class _functionType>
    bool Add(cmnNamedMap<_functionType> & map, const std::string & name, _functionType * function) {
        if (!map.AddItem(name, function, CMN_LOG_LEVEL_RUN_ERROR)) {
            delete function;
            return false;
        }
        Undo.push_back([&map, name] { map.RemoveItem(name, CMN_LOG_LEVEL_RUN_ERROR); });
        return true;
    }
    void Withdraw(void) {
        for (const auto & undo : Undo) {
            undo();
        }
        Undo.clear();
    }
    RecordType & Get(void) {
        return *Record;
    }

private:
    std::unique_ptr<RecordType> OwnRecord;
    RecordType * Record;
    std::vector<std::function<void(void)> > Undo;
};

// One function proxy per name, added to the interface and to the record's map of its kind. False at
// the first name either refuses, left in failedName; a function that went into the interface only
// is kept in orphan, since the interface refers to it until it is removed.
template <class _recordedType, class _makeType>
bool AddFunctionProxies(mtsInterfaceRequired & required, cmnNamedMap<_recordedType> & recorded,
                        const std::vector<std::string> & names, _makeType make,
                        std::unique_ptr<mtsFunctionBase> & orphan, std::string & failedName)
{
    for (const std::string & name : names) {
        std::unique_ptr<_recordedType> function(make());
        const bool inInterface = required.AddFunction(name, *function, MTS_REQUIRED);
        const bool inRecord = recorded.AddItem(name, function.get(), CMN_LOG_LEVEL_RUN_ERROR);
        _recordedType * kept = function.release();
        if (!inRecord) {
            orphan.reset(kept);
        }
        if (!inInterface || !inRecord) {
            failedName = name;
            return false;
        }
    }
    return true;
}

} // namespace

#define REQUIRED_PREFIX "CreateInterfaceRequiredProxy: "

bool mtsComponentProxy::CreateInterfaceRequiredProxy(const mtsInterfaceCommon::InterfaceRequiredDescription & description)
{
    const std::string requiredInterfaceName = description.InterfaceName;
    mtsInterfaceRequired * required = AddInterfaceRequired(requiredInterfaceName,
                                                           description.IsRequired ? MTS_REQUIRED : MTS_OPTIONAL);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << REQUIRED_PREFIX "failed to add required interface proxy: " << requiredInterfaceName
                                 << std::endl;
        return false;
    }

    // Released when the call returns, after the interface that refers to them is removed, unless
    // the record has been registered.
    std::unique_ptr<FunctionProxyAndEventHandlerProxyMapElement> record(new FunctionProxyAndEventHandlerProxyMapElement);
    std::unique_ptr<mtsFunctionBase> orphan;
    // A failure: the interface goes with its handlers, then the record with its functions.
    const auto fail = [&](const char * message, const std::string & name, bool quoted) {
        CMN_ASSERT(RemoveInterfaceRequired(requiredInterfaceName));
        CMN_LOG_CLASS_INIT_ERROR << message << (quoted ? "\"" : "") << name << (quoted ? "\"" : "") << std::endl;
        return false;
    };

    std::string failedName;
    if (!AddFunctionProxies(*required, record->FunctionVoidProxyMap, description.FunctionVoidNames,
                            [] { return new mtsFunctionVoid(true); }, orphan, failedName)) {
        return fail(REQUIRED_PREFIX "failed to add void function proxy: ", failedName, true);
    }
    if (!AddFunctionProxies(*required, record->FunctionWriteProxyMap, description.FunctionWriteNames,
                            [] { return new mtsFunctionWriteProxy; }, orphan, failedName)) {
        return fail(REQUIRED_PREFIX "failed to add write function proxy: ", failedName, true);
    }
    if (!AddFunctionProxies(*required, record->FunctionReadProxyMap, description.FunctionReadNames,
                            [] { return new mtsFunctionReadProxy; }, orphan, failedName)) {
        return fail(REQUIRED_PREFIX "failed to add read function proxy: ", failedName, true);
    }
    if (!AddFunctionProxies(*required, record->FunctionQualifiedReadProxyMap, description.FunctionQualifiedReadNames,
                            [] { return new mtsFunctionQualifiedReadProxy; }, orphan, failedName)) {
        return fail(REQUIRED_PREFIX "failed to add qualified read function proxy: ", failedName, true);
    }
    if (!AddFunctionProxies(*required, record->FunctionVoidReturnProxyMap, description.FunctionVoidReturnNames,
                            [required] { return new mtsFunctionVoidReturnProxy(required); }, orphan, failedName)) {
        return fail(REQUIRED_PREFIX "failed to add void return function proxy: ", failedName, true);
    }
    if (!AddFunctionProxies(*required, record->FunctionWriteReturnProxyMap, description.FunctionWriteReturnNames,
                            [required] { return new mtsFunctionWriteReturnProxy(required); }, orphan, failedName)) {
        return fail(REQUIRED_PREFIX "failed to add write return function proxy: ", failedName, true);
    }

    // the end of a queued return call goes back with its value; every other void event is passed on
    for (const mtsInterfaceCommon::CommandVoidElement & element : description.EventHandlersVoid) {
        std::unique_ptr<mtsCommandVoid> handler;
        if (element.Name == mtsInterfaceProvided::BlockingCommandReturnExecutedEventName) {
            handler.reset(new mtsCommandVoidProxyForReturnEvent(element.Name, required));
        } else {
            handler.reset(new mtsCommandVoidProxy(element.Name));
        }
        if (!required->AddEventHandlerVoidExisting(element.Name, handler.get())) {
            return fail(REQUIRED_PREFIX "failed to add void event handler proxy: ", element.Name, true);
        }
        handler.release();
    }

    PrototypeReader reader;
    for (const mtsInterfaceCommon::CommandWriteElement & element : description.EventHandlersWrite) {
        std::unique_ptr<mtsCommandWriteProxy> handler(new mtsCommandWriteProxy(element.Name));
        if (!required->AddEventHandlerWriteExisting(element.Name, handler.get())) {
            return fail(REQUIRED_PREFIX "failed to add write event handler proxy: ", element.Name, true);
        }
        mtsCommandWriteProxy * added = handler.release();
        std::string error;
        mtsGenericObject * prototype = reader.Read(element.ArgumentPrototypeSerialized, error);
        if (!error.empty()) {
            CMN_LOG_CLASS_INIT_ERROR << REQUIRED_PREFIX "write command argument deserialization failed: " << error
                                     << std::endl;
        }
        if (!prototype) {
            return fail(REQUIRED_PREFIX "failed to create event write handler proxy: ", element.Name, false);
        }
        added->SetArgumentPrototype(prototype);
    }

    if (!FunctionProxyAndEventHandlerProxyMap.AddItem(requiredInterfaceName, record.get(), CMN_LOG_LEVEL_RUN_ERROR)) {
        return fail(REQUIRED_PREFIX "failed to add proxy map: ", requiredInterfaceName, false);
    }
    record.release();
    CMN_LOG_CLASS_INIT_VERBOSE << REQUIRED_PREFIX "added required interface proxy: " << requiredInterfaceName << std::endl;
    return true;
}

std::string mtsComponentProxy::GetNameOfInterfaceForConnection(const std::string & interfaceName, uint32_t connectionID)
{
    return interfaceName + "ForConn" + std::to_string(connectionID);
}

bool mtsComponentProxy::CreateInterfaceProvidedProxy(const mtsInterfaceCommon::InterfaceProvidedDescription & description)
{
    const std::string providedInterfaceName = description.InterfaceName;
    mtsInterfaceProvided * provided = AddInterfaceProvided(providedInterfaceName, MTS_COMMANDS_FOLLOW_COMPONENT_POLICY, true);
    if (!provided) {
        CMN_LOG_CLASS_INIT_ERROR << PROVIDED_PREFIX "failed to add provided interface proxy: " << providedInterfaceName
                                 << std::endl;
        return false;
    }

    PrototypeReader reader;
    std::unique_ptr<EventGeneratorRecording> recording;
    std::unique_ptr<std::atomic<unsigned int> > & interfaceCallersEntry = InterfaceWaitingCallers[providedInterfaceName];
    interfaceCallersEntry.reset(new std::atomic<unsigned int>(0));
    std::atomic<unsigned int> & interfaceCallers = *interfaceCallersEntry;
    // A hard failure: what the call recorded is withdrawn, the interface goes with everything it
    // holds, then the failure's line.
    const auto fail = [&](const char * message, const std::string & name) {
        if (recording) {
            recording->Withdraw();
        }
        CMN_ASSERT(RemoveInterfaceProvided(providedInterfaceName));
        InterfaceWaitingCallers.erase(providedInterfaceName);
        CMN_LOG_CLASS_INIT_ERROR << message << name << std::endl;
        return false;
    };

    std::string failedName;
    if (!AddCommandProxies<mtsCommandVoidProxy>(
            *this, reader, WaitingCallers, interfaceCallers, description.CommandsVoid, VoidKind,
            [provided](mtsCommandVoidProxy * proxy) { return provided->AddCommandVoid(proxy) != nullptr; },
            [](mtsCommandVoidProxy &, OwnedPrototypes<0> &) {}, [](mtsCommandVoidProxy &, const auto &) {}, failedName)) {
        return fail(VoidKind.Refused, failedName);
    }
    if (!AddCommandProxies<mtsCommandWriteProxy>(
            *this, reader, WaitingCallers, interfaceCallers, description.CommandsWrite, WriteKind,
            [provided](mtsCommandWriteProxy * proxy) {
                return provided->AddCommandWrite(proxy, MTS_COMMAND_FOLLOWS_INTERFACE_POLICY) != nullptr;
            },
            [](mtsCommandWriteProxy & proxy, OwnedPrototypes<1> & prototypes) {
                proxy.SetArgumentPrototype(prototypes[0].release());
            },
            [](mtsCommandWriteProxy & proxy, const WriteElement & element) {
                proxy.SetArgumentPrototypeSerialized(element.ArgumentPrototypeSerialized);
            },
            failedName)) {
        return fail(WriteKind.Refused, failedName);
    }
    if (!AddCommandProxies<mtsCommandReadProxy>(
            *this, reader, WaitingCallers, interfaceCallers, description.CommandsRead, ReadKind,
            [provided](mtsCommandReadProxy * proxy) { return provided->AddCommandRead(proxy) != nullptr; },
            [](mtsCommandReadProxy & proxy, OwnedPrototypes<1> & prototypes) {
                proxy.SetArgumentPrototype(prototypes[0].release());
            },
            [](mtsCommandReadProxy & proxy, const ReadElement & element) {
                proxy.SetArgumentPrototypeSerialized(element.ArgumentPrototypeSerialized);
            },
            failedName)) {
        return fail(ReadKind.Refused, failedName);
    }
    if (!AddCommandProxies<mtsCommandQualifiedReadProxy>(
            *this, reader, WaitingCallers, interfaceCallers, description.CommandsQualifiedRead, QualifiedReadKind,
            [provided](mtsCommandQualifiedReadProxy * proxy) {
                return provided->AddCommandQualifiedRead(proxy) != nullptr;
            },
            [](mtsCommandQualifiedReadProxy & proxy, OwnedPrototypes<2> & prototypes) {
                proxy.SetArgumentPrototype(prototypes[0].release(), prototypes[1].release());
            },
            [](mtsCommandQualifiedReadProxy & proxy, const QualifiedReadElement & element) {
                proxy.SetArgumentPrototypeSerialized(element.Argument1PrototypeSerialized,
                                                     element.Argument2PrototypeSerialized);
            },
            failedName)) {
        return fail(QualifiedReadKind.Refused, failedName);
    }
    if (!AddCommandProxies<mtsCommandVoidReturnProxy>(
            *this, reader, WaitingCallers, interfaceCallers, description.CommandsVoidReturn, VoidReturnKind,
            [provided](mtsCommandVoidReturnProxy * proxy) { return provided->AddCommandVoidReturn(proxy) != nullptr; },
            [](mtsCommandVoidReturnProxy & proxy, OwnedPrototypes<1> & prototypes) {
                proxy.SetResultPrototype(prototypes[0].release());
            },
            [](mtsCommandVoidReturnProxy & proxy, const VoidReturnElement & element) {
                proxy.SetResultPrototypeSerialized(element.ResultPrototypeSerialized);
            },
            failedName)) {
        return fail(VoidReturnKind.Refused, failedName);
    }
    if (!AddCommandProxies<mtsCommandWriteReturnProxy>(
            *this, reader, WaitingCallers, interfaceCallers, description.CommandsWriteReturn, WriteReturnKind,
            [provided](mtsCommandWriteReturnProxy * proxy) { return provided->AddCommandWriteReturn(proxy) != nullptr; },
            [](mtsCommandWriteReturnProxy & proxy, OwnedPrototypes<2> & prototypes) {
                proxy.SetArgumentPrototype(prototypes[0].release());
                proxy.SetResultPrototype(prototypes[1].release());
            },
            [](mtsCommandWriteReturnProxy & proxy, const WriteReturnElement & element) {
                proxy.SetArgumentPrototypeSerialized(element.ArgumentPrototypeSerialized);
                proxy.SetResultPrototypeSerialized(element.ResultPrototypeSerialized);
            },
            failedName)) {
        return fail(WriteReturnKind.Refused, failedName);
    }

    recording.reset(new EventGeneratorRecording(
        FunctionProxyAndEventHandlerProxyMap.GetItem(providedInterfaceName, CMN_LOG_LEVEL_RUN_VERBOSE)));
    EventGeneratorRecording::RecordType & record = recording->Get();

    for (const std::string & name : EventVoidNames(description)) {
        mtsFunctionVoid * function = new mtsFunctionVoid;
        if (!recording->Add(record.EventGeneratorVoidProxyMap, name, function)) {
            return fail(PROVIDED_PREFIX "failed to create event generator proxy: ", name);
        }
        std::unique_ptr<mtsMulticastCommandVoidProxy> event(new mtsMulticastCommandVoidProxy(name));
        if (!provided->AddEvent(name, event.get())) {
            return fail(PROVIDED_PREFIX "failed to add event multicast void command proxy: ", name);
        }
        if (!function->Bind(event.release())) {
            return fail(PROVIDED_PREFIX "failed to bind with event multicast void command proxy: ", name);
        }
    }

    for (const mtsInterfaceCommon::EventWriteElement & element : description.EventsWrite) {
        mtsFunctionWrite * function = new mtsFunctionWrite;
        if (!recording->Add(record.EventGeneratorWriteProxyMap, element.Name, function)) {
            return fail(PROVIDED_PREFIX "failed to add event write generator proxy pointer: ", element.Name);
        }
        std::unique_ptr<mtsMulticastCommandWriteProxy> event(new mtsMulticastCommandWriteProxy(element.Name));
        OwnedPrototypes<1> prototypes;
        if (RebuildPrototypes(*this, reader, element, {{&mtsInterfaceCommon::EventWriteElement::ArgumentPrototypeSerialized}},
                              EventWriteThrew, PROVIDED_PREFIX "failed to create event write proxy: ", prototypes)) {
            event->SetArgumentPrototype(prototypes[0].release());
        } else {
            event->SetArgumentPrototypeSerialized(element.ArgumentPrototypeSerialized);
            event->SetPrototypesAvailable(false);
        }
        if (!provided->AddEvent(element.Name, event.get())) {
            return fail(PROVIDED_PREFIX "failed to add event multicast write command proxy: ", element.Name);
        }
        if (!function->Bind(event.release())) {
            return fail(PROVIDED_PREFIX "failed to bind with event multicast write command proxy: ", element.Name);
        }
    }

    CMN_LOG_CLASS_INIT_VERBOSE << PROVIDED_PREFIX "added provided interface proxy: " << providedInterfaceName << std::endl;
    return true;
}

#undef REQUIRED_PREFIX
#undef PROVIDED_PREFIX
