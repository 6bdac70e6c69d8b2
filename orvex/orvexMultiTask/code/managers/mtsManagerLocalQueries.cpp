// What this process's local manager tells about the elements of its components' interfaces: the
// names of commands, events, functions and event handlers, each with its kind prefix, and a short
// text on one of them.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsInterfaceElementNames.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsMulticastCommandWriteBase.h>

namespace {
    // the registered class name of an argument prototype
    std::string ClassNameOf(const mtsGenericObject * prototype)
    {
        // A null prototype, or one without class services, gives an empty string, so the text
        // built from it ends after its label instead of the call failing.
        const cmnClassServicesBase * services = prototype ? prototype->Services() : nullptr;
        return services ? services->GetName() : std::string();
    }

    // Declared without a body: only the two specializations below can be used, and another
    // interface type would fail to link. The type appears only in the return value, so callers
    // must write it explicitly.
    template <class _interfaceType>
    _interfaceType * FindInterface(const mtsManagerLocal & manager, const std::string & componentName,
                                   const std::string & interfaceName);

    template <>
    mtsInterfaceProvided * FindInterface(const mtsManagerLocal & manager, const std::string & componentName,
                                         const std::string & interfaceName)
    {
        // A missing component and a missing interface both come back as null, which leaves callers
        // a single test to make.
        mtsComponent * component = manager.GetComponent(componentName);
        return component ? component->GetInterfaceProvided(interfaceName) : nullptr;
    }

    template <>
    mtsInterfaceRequired * FindInterface(const mtsManagerLocal & manager, const std::string & componentName,
                                         const std::string & interfaceName)
    {
        // As for provided interfaces, but looked up among the component's required ones.
        mtsComponent * component = manager.GetComponent(componentName);
        return component ? component->GetInterfaceRequired(interfaceName) : nullptr;
    }

    // The text on a void or write event (or event handler): "(none)" or the argument's class name.
    template <class _voidFinderType, class _writeFinderType>
    void DescribeEvent(std::string & description, const std::string & prefixedName, _voidFinderType findVoid,
                       _writeFinderType findWrite, const char * noVoid, const char * noWrite, const char * failure)
    {
        // The finders get the name as NameProper returns it, while the kind is read from the first
        // character of the name as it was passed in.
        const std::string name = mtsInterfaceElementNames::NameProper(prefixedName);
        description = "Argument type: ";
        // An empty name has no kind character; it is mapped to '\0', which falls through to the
        // failure text.
        switch (prefixedName.empty() ? '\0' : prefixedName[0]) {
        case 'V':
            // A find appends to the label, giving "Argument type: (none)"; a miss assigns, so that
            // the label does not stay in front of the message.
            if (findVoid(name)) {
                description += "(none)";
            } else {
                description = noVoid;
            }
            break;
        case 'W':
            // The result is taken as the base class, so one body serves event generators and event
            // handlers whatever types their finders return.
            if (const mtsCommandWriteBase * event = findWrite(name)) {
                description += ClassNameOf(event->GetArgumentPrototype());
            } else {
                description = noWrite;
            }
            break;
        // Only void and write kinds exist for events here, so an 'R' or 'Q' prefix, valid for
        // commands, ends in the failure text.
        default:
            description = failure;
        }
    }
}

// Works from a description of the provided interface rather than from the interface itself. The
// unnamed last parameter is ignored, since the answer is for this process alone.
void mtsManagerLocal::GetNamesOfCommands(std::vector<std::string> & names, const std::string & componentName,
                                         const std::string & interfaceProvidedName, const std::string &)
{
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    // On failure the names are left just as the caller passed them; with no return value, the log
    // line is the only sign of it.
    if (!GetInterfaceProvidedDescription(componentName, interfaceProvidedName, description, "")) {
        CMN_LOG_CLASS_INIT_ERROR << "GetNamesOfCommands: failed to get provided interface information: "
                                 << ProcessName << ":" << componentName << ":" << interfaceProvidedName << std::endl;
        return;
    }
    mtsInterfaceElementNames::AppendCommands(description, names);
}

// Takes the same description as GetNamesOfCommands, and fails in the same way, but picks the
// events out of it.
void mtsManagerLocal::GetNamesOfEventGenerators(std::vector<std::string> & names, const std::string & componentName,
                                                const std::string & interfaceProvidedName, const std::string &)
{
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    if (!GetInterfaceProvidedDescription(componentName, interfaceProvidedName, description, "")) {
        CMN_LOG_CLASS_INIT_ERROR << "GetNamesOfEventGenerators: failed to get provided interface information: "
                                 << ProcessName << ":" << componentName << ":" << interfaceProvidedName << std::endl;
        return;
    }
    mtsInterfaceElementNames::AppendEventGenerators(description, names);
}

// Names are added only once the required interface could be described; otherwise the list stays
// untouched, and nothing is logged at this level.
void mtsManagerLocal::GetNamesOfFunctions(std::vector<std::string> & names, const std::string & componentName,
                                          const std::string & interfaceRequiredName, const std::string &)
{
    mtsInterfaceCommon::InterfaceRequiredDescription description;
    if (DescribeInterfaceRequired(componentName, interfaceRequiredName, description)) {
        mtsInterfaceElementNames::AppendFunctions(description, names);
    }
}

// The counterpart of GetNamesOfFunctions on the same description: functions are what the required
// interface calls, event handlers what it offers to be called.
void mtsManagerLocal::GetNamesOfEventHandlers(std::vector<std::string> & names, const std::string & componentName,
                                              const std::string & interfaceRequiredName, const std::string &)
{
    mtsInterfaceCommon::InterfaceRequiredDescription description;
    if (DescribeInterfaceRequired(componentName, interfaceRequiredName, description)) {
        mtsInterfaceElementNames::AppendEventHandlers(description, names);
    }
}

// The prefix character of commandName selects which kind of command is searched, so the same name
// under another prefix is another query. A command that is not found is reported in the
// description itself, as there is no return value.
void mtsManagerLocal::GetDescriptionOfCommand(std::string & description, const std::string & componentName,
                                              const std::string & interfaceProvidedName,
                                              const std::string & commandName, const std::string &)
{
    const mtsInterfaceProvided * provided = FindInterface<mtsInterfaceProvided>(*this, componentName,
                                                                                interfaceProvidedName);
    // Without the component or the interface the description keeps whatever the caller had in it,
    // so a caller that must tell this case apart has to clear it first.
    if (!provided) {
        return;
    }
    const std::string name = mtsInterfaceElementNames::NameProper(commandName);
    description = "Argument type: ";
    // The four kinds are V for void, W for write, R for read and Q for qualified read. An empty
    // name becomes '\0' and is handled as an unknown kind.
    switch (commandName.empty() ? '\0' : commandName[0]) {
    case 'V':
        if (provided->FindOwnCommandVoid(name)) {
            description += "(none)";
        } else {
            description = "No void command found for " + name;
        }
        break;
    case 'W':
        // For a command found under 'W' whose prototype is of a class registered as X, the text is
        // "Argument type: X"; if none is found, the message replaces the label.
        if (const mtsCommandWriteBase * command = provided->FindOwnCommandWrite(name)) {
            description += ClassNameOf(command->GetArgumentPrototype());
        } else {
            description = "No write command found for " + name;
        }
        break;
    case 'R':
        if (const mtsCommandRead * command = provided->FindOwnCommandRead(name)) {
            description += ClassNameOf(command->GetArgumentPrototype());
        } else {
            description = "No read command found for " + name;
        }
        break;
    case 'Q':
        // A qualified read has two prototypes, so the single label set above is overwritten with
        // two labelled lines, one for each argument.
        if (const mtsCommandQualifiedRead * command = provided->FindOwnCommandQualifiedRead(name)) {
            description = "Argument1 type: " + ClassNameOf(command->GetArgument1Prototype())
                + "\nArgument2 type: " + ClassNameOf(command->GetArgument2Prototype());
        } else {
            description = "No qualified read command found for " + name;
        }
        break;
    // An unknown prefix is logged here as well as told in the description, unlike in
    // DescribeEvent, which only sets its text.
    default:
        CMN_LOG_CLASS_INIT_ERROR << "GetDescriptionOfCommand: type of command not handled for command \""
                                 << commandName << "\"" << std::endl;
        description = "Failed to get command description";
    }
}

// Finds the provided interface and leaves the rest to DescribeEvent, passing its two lookups and
// its own messages. If the interface is missing, the description is not touched.
void mtsManagerLocal::GetDescriptionOfEventGenerator(std::string & description, const std::string & componentName,
                                                     const std::string & interfaceProvidedName,
                                                     const std::string & eventGeneratorName, const std::string &)
{
    const mtsInterfaceProvided * provided = FindInterface<mtsInterfaceProvided>(*this, componentName,
                                                                                interfaceProvidedName);
    if (provided) {
        // The lambdas hold the interface pointer by value and are used only during this call, so
        // they do not outlive the lookup.
        DescribeEvent(description, eventGeneratorName,
                      [provided](const std::string & name) { return provided->FindOwnEventVoid(name); },
                      [provided](const std::string & name) { return provided->FindOwnEventWrite(name); },
                      "No void event generator found", "No write event generator found",
                      "Failed to get event generator description");
    }
}

// The two unnamed parameters, the function's name among them, are ignored: the text depends only
// on whether the required interface exists.
void mtsManagerLocal::GetDescriptionOfFunction(std::string & description, const std::string & componentName,
                                               const std::string & interfaceRequiredName, const std::string &,
                                               const std::string &)
{
    // functions carry no prototype of their own: the text names no type
    if (FindInterface<mtsInterfaceRequired>(*this, componentName, interfaceRequiredName)) {
        description = "Resource argument type: ";
    }
}

// The same scheme as GetDescriptionOfEventGenerator, with the handlers of a required interface in
// place of the events of a provided one.
void mtsManagerLocal::GetDescriptionOfEventHandler(std::string & description, const std::string & componentName,
                                                   const std::string & interfaceRequiredName,
                                                   const std::string & eventHandlerName, const std::string &)
{
    const mtsInterfaceRequired * required = FindInterface<mtsInterfaceRequired>(*this, componentName,
                                                                                interfaceRequiredName);
    if (required) {
        // The messages passed here name handlers, so the text tells the caller which side of the
        // event was searched.
        DescribeEvent(description, eventHandlerName,
                      [required](const std::string & name) { return required->GetEventHandlerVoid(name); },
                      [required](const std::string & name) { return required->GetEventHandlerWrite(name); },
                      "No void event handler found", "No write event handler found",
                      "Failed to get event handler description");
    }
}
