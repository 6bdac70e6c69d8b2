// Interfaces of the registered components, the connection list of each interface, and the queries
// over connections that Connect and the disconnection share.
#include <mtsManagerGlobal.h>

#include <mtsManagerComponentBase.h>

#include <algorithm>
#include <sstream>

namespace {
    // The words by which the messages of the two sides differ.
    struct Side {
        // Completes the log prefixes "AddInterface", "RemoveInterface" and
        // "RemoveConnectionOfInterface", so with ProvidedSide the last one reads
        // "RemoveConnectionOfInterfaceProvidedOrOutput".
        const char * Operation;  // AddInterface<...>, RemoveInterface<...>
        // AddInterface appends "/output" or "/input" to this word, while RemoveInterface prints it
        // bare.
        const char * Kind;       // "provided" / "required"
    };
    const Side ProvidedSide{"ProvidedOrOutput", "provided"};
    const Side RequiredSide{"RequiredOrInput", "required"};

    // Plain function pointer type, so the tests stored in it have to be callable without an object
    // and take just the interface name.
    typedef bool (*NameTest)(const std::string &);

    // How many of a component's interfaces are its internal ones, by the kind of component.
    int NumberOfInternalInterfaces(const std::string & componentName,
                                   const mtsManagerGlobal::InterfaceMapType & interfaces)
    {
        // The kind of component, taken from its name alone, selects which name tests apply. The
        // tests are then run over both maps, and the sum is what GetNumberOfInterfaces subtracts
        // when internal interfaces are not wanted.
        typedef mtsManagerComponentBase Names;
        // Up to two tests per side. A slot left at nullptr is skipped when counting, so a kind
        // with a single internal interface name per side fills slot 0 only.
        NameTest required[2] = {nullptr, nullptr};
        NameTest provided[2] = {nullptr, nullptr};
        if (Names::IsManagerComponentServer(componentName)) {
            required[0] = &Names::IsNameOfInterfaceGCMRequired;
            provided[0] = &Names::IsNameOfInterfaceGCMProvided;
        } else if (Names::IsManagerComponentClient(componentName)) {
            // This kind is the one that needs both slots: its internal interfaces can follow
            // either of two naming schemes on each side.
            required[0] = &Names::IsNameOfInterfaceLCMRequired;
            required[1] = &Names::IsNameOfInterfaceComponentRequired;
            provided[0] = &Names::IsNameOfInterfaceLCMProvided;
            provided[1] = &Names::IsNameOfInterfaceComponentProvided;
        } else {
            required[0] = &Names::IsNameOfInterfaceInternalRequired;
            provided[0] = &Names::IsNameOfInterfaceInternalProvided;
        }
        // Works on either side's map because both have the same type. Only the entry names are
        // looked at, so an interface without connections counts like a connected one.
        const auto count = [](const mtsManagerGlobal::ConnectionIDMapType & map, const NameTest * tests) {
            int internal = 0;
            for (const auto & entry : map) {
                // The null check must come before the call, since slot 1 is empty for two of the
                // three kinds. The "or" also makes a name that passes both tests count once.
                if ((tests[0] && tests[0](entry.first)) || (tests[1] && tests[1](entry.first))) {
                    ++internal;
                }
            }
            return internal;
        };
        return count(interfaces.InterfaceRequiredOrInputMap, required)
            + count(interfaces.InterfaceProvidedOrOutputMap, provided);
    }
}

// Picks one of the two maps so that the add, find, remove and connection code can be written once
// for both sides. The result is a reference into this object: changes made through it are changes
// to the registered interfaces.
mtsManagerGlobal::ConnectionIDMapType & mtsManagerGlobal::InterfaceMapType::Side(const bool provided)
{
    return provided ? InterfaceProvidedOrOutputMap : InterfaceRequiredOrInputMap;
}

// Read-only counterpart, chosen when the interface map is reached through a const pointer, as in
// FindInterface.
const mtsManagerGlobal::ConnectionIDMapType & mtsManagerGlobal::InterfaceMapType::Side(const bool provided) const
{
    return provided ? InterfaceProvidedOrOutputMap : InterfaceRequiredOrInputMap;
}

//----------------------------------------------------------------------------------------------
// Interfaces
//----------------------------------------------------------------------------------------------

bool mtsManagerGlobal::AddInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                                    const std::string & interfaceName)
{
    return AddInterface(processName, componentName, interfaceName, true);
}

bool mtsManagerGlobal::AddInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                                   const std::string & interfaceName)
{
    return AddInterface(processName, componentName, interfaceName, false);
}

// Shared by both public add methods. It works in two stages: the maps are changed under
// ProcessMapLock, then the outcome, held in found and added, is reported once the lock has been
// released.
bool mtsManagerGlobal::AddInterface(const std::string & processName, const std::string & componentName,
                                    const std::string & interfaceName, const bool provided)
{
    const Side & side = provided ? ProvidedSide : RequiredSide;
    bool found, added = false;
    // The name is checked before the lock is taken and before anything is created, so a rejected
    // name leaves the maps as they were.
    if (!AdmitName(provided ? "AddInterfaceProvidedOrOutput" : "AddInterfaceRequiredOrInput", INTERFACE_NAME,
                   processName, interfaceName)) {
        return false;
    }
    {
        LockGuard lock(ProcessMapLock);
        found = FindComponent(processName, componentName);
        if (found) {
            // Used without a null check because FindComponent has just succeeded under the same
            // lock, which is held until the new entry is in place.
            ComponentMapType * componentMap = GetComponentMap(processName);
            InterfaceMapType * interfaces = componentMap->GetItem(componentName, CMN_LOG_LEVEL_RUN_DEBUG);
            // A component can be registered without an interface map. The first interface added on
            // either side creates it, and the other side then shares the same object. This is why
            // other methods treat a null map as a component that has no interfaces yet.
            if (!interfaces) {
                interfaces = new InterfaceMapType;
                componentMap->GetEntries()[componentName] = interfaces;
            }
            // The new interface starts with a null connection list, meaning "no connection so
            // far". AddConnectionToInterface allocates the list when the first connection arrives,
            // so readers of the map must accept null as a normal value.
            added = interfaces->Side(provided).AddItem(interfaceName, nullptr, CMN_LOG_LEVEL_RUN_ERROR);
        }
    }
    if (!found) {
        if (provided) {
            CMN_LOG_CLASS_RUN_ERROR << "AddInterfaceProvidedOrOutput: no component found: "
                                    << Quoted(processName + ":" + componentName) << std::endl;
        } else {
            CMN_LOG_CLASS_RUN_ERROR << "AddInterfaceRequiredOrInput: can't find a registered component: "
                                    << Quoted(processName) << " - " << Quoted(componentName) << std::endl;
        }
        return false;
    }
    if (!added) {
        CMN_LOG_CLASS_RUN_ERROR << "AddInterface" << side.Operation << ": failed to add " << side.Kind
                                << (provided ? "/output" : "/input") << " interface: "
                                << Quoted(GetInterfaceUID(processName, componentName, interfaceName)) << std::endl;
    }
    return added;
}

bool mtsManagerGlobal::FindInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                                     const std::string & interfaceName) const
{
    return FindInterface(processName, componentName, interfaceName, true);
}

bool mtsManagerGlobal::FindInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                                    const std::string & interfaceName) const
{
    return FindInterface(processName, componentName, interfaceName, false);
}

// False covers an unknown process, an unknown component, a component without an interface map and
// an unknown interface name alike. Nothing is logged here, so callers that need a message write
// their own, as IsAlreadyConnected does.
bool mtsManagerGlobal::FindInterface(const std::string & processName, const std::string & componentName,
                                     const std::string & interfaceName, const bool provided) const
{
    // Held over the whole lookup, because the interface map is reached by a raw pointer that must
    // not be deleted between the two steps.
    LockGuard lock(ProcessMapLock);
    if (!FindComponent(processName, componentName)) {
        return false;
    }
    const InterfaceMapType * interfaces = GetInterfaceMap(processName, componentName);
    return interfaces && interfaces->Side(provided).FindItem(interfaceName);
}

bool mtsManagerGlobal::RemoveInterfaceProvidedOrOutput(const std::string & processName,
                                                       const std::string & componentName,
                                                       const std::string & interfaceName, const bool lock)
{
    return RemoveInterface(processName, componentName, interfaceName, lock, true);
}

bool mtsManagerGlobal::RemoveInterfaceRequiredOrInput(const std::string & processName,
                                                      const std::string & componentName,
                                                      const std::string & interfaceName, const bool lock)
{
    return RemoveInterface(processName, componentName, interfaceName, lock, false);
}

// Queues the disconnection of every connection of the interface first, then frees the connection
// list, then drops the entry. The order matters: the ids are read from that list, so it must
// outlive the loop.
bool mtsManagerGlobal::RemoveInterface(const std::string & processName, const std::string & componentName,
                                       const std::string & interfaceName, const bool lock, const bool provided)
{
    const Side & side = provided ? ProvidedSide : RequiredSide;
    // Built before any change, so the messages after the removal use this string and do not read
    // interfaceName again.
    const std::string key = Quoted(GetInterfaceUID(processName, componentName, interfaceName));
    if (!FindProcess(processName)) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveInterface" << side.Operation << ": no process found: " << Quoted(processName)
                                << std::endl;
        return false;
    }
    // The guard may come back without owning the lock, depending on the lock argument. Each exit
    // that logs therefore checks owns_lock() first, since unlocking a std::unique_lock that owns
    // nothing throws.
    std::unique_lock<LockType> guard = LockProcessMap(lock);
    ComponentMapType * componentMap = GetComponentMap(processName);
    // A process without a component map has no interfaces at all, so the removal counts as done. A
    // missing component or interface, in contrast, is reported as an error below.
    if (!componentMap) {
        return true;
    }
    if (!componentMap->FindItem(componentName)) {
        // The lock is given up before the message is written, so that logging does not hold up
        // other users of the process map. A lock that this call did not take is left alone.
        if (guard.owns_lock()) {
            guard.unlock();
        }
        CMN_LOG_CLASS_RUN_ERROR << "RemoveInterface" << side.Operation << ": no component found: "
                                << Quoted(processName + ":" + componentName) << std::endl;
        return false;
    }
    InterfaceMapType * interfaces = componentMap->GetItem(componentName, CMN_LOG_LEVEL_RUN_DEBUG);
    // The null test covers a component to which no interface was ever added; Side() must not be
    // called through that pointer.
    if (!interfaces || !interfaces->Side(provided).FindItem(interfaceName)) {
        if (guard.owns_lock()) {
            guard.unlock();
        }
        CMN_LOG_CLASS_RUN_ERROR << "RemoveInterface" << side.Operation << ": no " << side.Kind << " interface found: "
                                << key << std::endl;
        return false;
    }
    ConnectionIDMapType & map = interfaces->Side(provided);
    const ConnectionIDListType * connections = map.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_DEBUG);
    // Null when no connection was ever added to this interface; the removal then goes straight to
    // the map entry.
    if (connections) {
        // Every connection of the interface is queued; they are torn down later, on the disconnect
        // thread, which then finds the interface gone.
        for (const ConnectionIDType connectionID : *connections) {
            // The loop walks the stored list itself, not a copy, so this call must leave the list
            // unchanged while the loop runs. Erasing an id from it here would invalidate the
            // iterator.
            if (!Disconnect(connectionID)) {
                if (guard.owns_lock()) {
                    guard.unlock();
                }
                CMN_LOG_CLASS_RUN_ERROR << "RemoveInterface" << side.Operation << ": failed to disconnect (id: \""
                                        << connectionID << "\"): " << key << std::endl;
                // A failure stops the removal with the interface and its list still registered.
                // With ids 4, 7 and 9 and a failure at 7, the disconnection of 4 has already been
                // requested, 9 is not tried, and all three stay in the list.
                return false;
            }
        }
    }
    // The list was allocated by AddConnectionToInterface and belongs to the map entry. Deleting
    // null is harmless, so the case without connections needs no branch.
    delete connections;
    // Clears the pointer that has just been freed, so that RemoveItem meets a null entry and not a
    // dangling one.
    map.GetEntries()[interfaceName] = nullptr;
    // A copy of its own, because interfaceName is a reference and may refer to the key stored in
    // this very map. The name then stays valid while RemoveItem erases the entry.
    const std::string name(interfaceName);
    const bool removed = map.RemoveItem(name, CMN_LOG_LEVEL_RUN_ERROR);
    if (guard.owns_lock()) {
        guard.unlock();
    }
    if (removed) {
        CMN_LOG_CLASS_RUN_VERBOSE << "RemoveInterface" << side.Operation << ": removed " << side.Kind << " interface: "
                                  << key << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveInterface" << side.Operation << ": failed to removed " << side.Kind
                                << " interface: " << key << std::endl;
    }
    return removed;
}

//----------------------------------------------------------------------------------------------
// Connection lists
//----------------------------------------------------------------------------------------------

bool mtsManagerGlobal::AddConnectionToInterfaceProvidedOrOutput(const std::string & processName,
                                                                const std::string & componentName,
                                                                const std::string & interfaceName,
                                                                const ConnectionIDType connectionID)
{
    return AddConnectionToInterface(processName, componentName, interfaceName, connectionID, true);
}

bool mtsManagerGlobal::AddConnectionToInterfaceRequiredOrInput(const std::string & processName,
                                                               const std::string & componentName,
                                                               const std::string & interfaceName,
                                                               const ConnectionIDType connectionID)
{
    return AddConnectionToInterface(processName, componentName, interfaceName, connectionID, false);
}

// Appends the id to the list of one interface and creates the list on first use. A connection has
// two ends, so one call is needed for the list on each side.
bool mtsManagerGlobal::AddConnectionToInterface(const std::string & processName, const std::string & componentName,
                                                const std::string & interfaceName,
                                                const ConnectionIDType connectionID, const bool provided)
{
    const std::string key = Quoted(GetInterfaceUID(processName, componentName, interfaceName));
    // Filled under the lock but printed after it, since the stored list may change or be deleted
    // once the lock is released.
    std::ostringstream list;
    {
        LockGuard lock(ProcessMapLock);
        InterfaceMapType * interfaces = nullptr;
        // Delivers two results: the connection list, which may be null, and through the last
        // argument the interface map that a new list has to be stored in.
        ConnectionIDListType * connections =
            GetConnectionsOfInterface(processName, componentName, interfaceName, provided, &interfaces);
        // Without an interface map there is nowhere to attach the connection. This exit writes no
        // message, so the false result is the caller's only sign.
        if (!interfaces) {
            return false;
        }
        // An id may appear only once per interface. RemoveConnectionOfInterface erases a single
        // occurrence, so a second copy would survive the removal.
        if (connections && std::find(connections->begin(), connections->end(), connectionID) != connections->end()) {
            CMN_LOG_CLASS_INIT_ERROR << "AddConnectedInterface: duplicate connection [ " << connectionID << " ] "
                                     << "for " << key << std::endl;
            return false;
        }
        if (!connections) {
            connections = new ConnectionIDListType;
            // From here the map entry owns the list, and RemoveInterface deletes it together with
            // the interface.
            interfaces->Side(provided).GetEntries()[interfaceName] = connections;
        }
        connections->push_back(connectionID);
        // The text is put together only when the verbose message is going to be written. With 3
        // and 5 stored and 8 being added, it becomes "3 5 8 ".
        if (cmnLogger::IsClassEnabled(Services(), CMN_LOG_LEVEL_INIT_VERBOSE)) {
            for (const ConnectionIDType id : *connections) {
                list << id << " ";
            }
        }
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddConnectedInterface: added connection [ " << connectionID << " ]"
                               << (provided ? " to interface provided " : " to interface required ") << key << " : "
                               << list.str() << std::endl;
    return true;
}

bool mtsManagerGlobal::RemoveConnectionOfInterfaceProvidedOrOutput(const std::string & processName,
                                                                   const std::string & componentName,
                                                                   const std::string & interfaceName,
                                                                   const ConnectionIDType connectionID)
{
    return RemoveConnectionOfInterface(processName, componentName, interfaceName, connectionID, true);
}

bool mtsManagerGlobal::RemoveConnectionOfInterfaceRequiredOrInput(const std::string & processName,
                                                                  const std::string & componentName,
                                                                  const std::string & interfaceName,
                                                                  const ConnectionIDType connectionID)
{
    return RemoveConnectionOfInterface(processName, componentName, interfaceName, connectionID, false);
}

bool mtsManagerGlobal::RemoveConnectionOfInterface(const std::string & processName, const std::string & componentName,
                                                   const std::string & interfaceName,
                                                   const ConnectionIDType connectionID, const bool provided)
{
    const Side & side = provided ? ProvidedSide : RequiredSide;
    const std::string key = Quoted(GetInterfaceUID(processName, componentName, interfaceName));
    // The interface is checked separately because a null list counts as success further down;
    // without this check an unknown interface would be taken for one without connections.
    if (!FindInterface(processName, componentName, interfaceName, provided)) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveConnectionOfInterface" << side.Operation << ": no interface found: [ "
                                << connectionID << " ] " << key << std::endl;
        return false;
    }
    // FindInterface has released its own lock by now, so the list is looked up afresh here and no
    // pointer is carried over from the first step.
    LockGuard lock(ProcessMapLock);
    ConnectionIDListType * connections =
        GetConnectionsOfInterface(processName, componentName, interfaceName, provided, nullptr);
    // No list means that no connection was ever recorded, so there is nothing to take out and the
    // call succeeds.
    if (!connections) {
        return true;
    }
    const auto found = std::find(connections->begin(), connections->end(), connectionID);
    // A list that exists but lacks the id gives false, unlike the null list above. A caller can
    // thus get true or false for an absent id, depending on whether the interface ever had a
    // connection.
    if (found == connections->end()) {
        CMN_LOG_CLASS_RUN_VERBOSE << "RemoveConnectionOfInterface" << side.Operation << ": failed to remove connection id [ "
                                  << connectionID << " ] " << "from " << key << std::endl;
        return false;
    }
    // The list stays allocated even when its last id goes. If 5 was the only id, removing it
    // leaves an empty list, and removing 5 again returns false.
    connections->erase(found);
    CMN_LOG_CLASS_RUN_VERBOSE << "RemoveConnectionOfInterface" << side.Operation << ": removed connection id [ "
                              << connectionID << " ] " << "from " << key << std::endl;
    return true;
}

//----------------------------------------------------------------------------------------------
// Queries
//----------------------------------------------------------------------------------------------

const mtsConnection * mtsManagerGlobal::GetConnectionInformation(const ConnectionIDType connectionID) const
{
    // No lock is taken here, unlike in GetConnectionID and FindConnection, so guarding
    // ConnectionMap is up to the caller. The result points at the element inside the map and
    // becomes invalid when that connection is erased.
    const ConnectionMapType::const_iterator found = ConnectionMap.find(connectionID);
    return found == ConnectionMap.end() ? nullptr : &found->second;
}

mtsConnection * mtsManagerGlobal::GetConnectionInformation(const ConnectionIDType connectionID)
{
    // As in the const version, the pointer leads to the stored connection and not to a copy, so
    // changes made through it take effect in the map.
    const ConnectionMapType::iterator found = ConnectionMap.find(connectionID);
    return found == ConnectionMap.end() ? nullptr : &found->second;
}

// Searches by the client end alone, walking all connections until one fits. When a client
// interface takes part in several connections, the first in map order is returned and the others
// are not reported; FindConnection is the lookup that tells them apart.
unsigned int mtsManagerGlobal::GetConnectionID(const std::string & clientProcessName,
                                               const std::string & clientComponentName,
                                               const std::string & clientInterfaceRequiredName) const
{
    LockGuard lock(ConnectionMapLock);
    for (const auto & entry : ConnectionMap) {
        const mtsDescriptionConnection::Endpoint & client = entry.second.GetDescription().Client;
        if (client.ProcessName == clientProcessName && client.ComponentName == clientComponentName
            && client.InterfaceName == clientInterfaceRequiredName) {
            return entry.first;
        }
    }
    return InvalidConnectionID;
}

mtsManagerGlobal::ConnectionKeyType mtsManagerGlobal::GetConnectionKey(const mtsDescriptionConnection & description)
{
    // The order is fixed: the three client names, then the three server names. Entries of
    // ConnectionsByNames can be found only if they were stored with the same order. Swapping
    // client and server yields a different key, so a connection from A to B does not match one
    // from B to A.
    return ConnectionKeyType{{description.Client.ProcessName, description.Client.ComponentName,
                              description.Client.InterfaceName, description.Server.ProcessName,
                              description.Server.ComponentName, description.Server.InterfaceName}};
}

unsigned int mtsManagerGlobal::FindConnection(const mtsDescriptionConnection & description) const
{
    // The same lock covers both ConnectionMap and its index by names. The index gives the id
    // directly, without the scan that GetConnectionID makes.
    LockGuard lock(ConnectionMapLock);
    const auto found = ConnectionsByNames.find(GetConnectionKey(description));
    return found == ConnectionsByNames.end() ? InvalidConnectionID : found->second;
}

// False has two meanings: the ends exist but are not connected, or one of them is not registered.
// Only the error message separates the two, so a caller must not read false as proof that both
// interfaces exist.
bool mtsManagerGlobal::IsAlreadyConnected(const mtsDescriptionConnection & description) const
{
    const mtsDescriptionConnection::Endpoint & client = description.Client;
    const mtsDescriptionConnection::Endpoint & server = description.Server;
    // Each of the two interface checks takes and releases ProcessMapLock, and the final lookup
    // uses ConnectionMapLock. The locks are never held together here, so the answer describes the
    // moment of each check and is not kept true afterwards.
    if (!FindInterfaceProvidedOrOutput(server.ProcessName, server.ComponentName, server.InterfaceName)) {
        CMN_LOG_CLASS_RUN_ERROR << "IsAlreadyConnected: invalid provided interface: "
                                << Quoted(GetInterfaceUID(server.ProcessName, server.ComponentName, server.InterfaceName))
                                << std::endl;
        return false;
    }
    if (!FindInterfaceRequiredOrInput(client.ProcessName, client.ComponentName, client.InterfaceName)) {
        CMN_LOG_CLASS_RUN_ERROR << "IsAlreadyConnected: invalid required interface: "
                                << Quoted(GetInterfaceUID(client.ProcessName, client.ComponentName, client.InterfaceName))
                                << std::endl;
        return false;
    }
    // Both ends are compared, all six names: one client interface may take part in several
    // connections, and each of them must be told apart.
    return FindConnection(description) != InvalidConnectionID;
}

int mtsManagerGlobal::GetNumberOfInterfaces(const std::string & processName, const std::string & componentName,
                                            const bool includeInternalInterface) const
{
    // Stays at -1 if the component or its interface map is missing, which keeps "unknown" distinct
    // from 0, the result for a map without countable interfaces.
    int count = -1;
    bool found;
    {
        LockGuard lock(ProcessMapLock);
        found = FindComponent(processName, componentName);
        const InterfaceMapType * interfaces = found ? GetInterfaceMap(processName, componentName) : nullptr;
        if (interfaces) {
            count = static_cast<int>(interfaces->InterfaceProvidedOrOutputMap.GetEntries().size()
                                     + interfaces->InterfaceRequiredOrInputMap.GetEntries().size());
            if (!includeInternalInterface) {
                // Every internal interface was already part of the sum, so the result cannot drop
                // below 0. With 4 provided and 3 required interfaces, 2 of them internal, it is 7
                // - 2 = 5.
                count -= NumberOfInternalInterfaces(componentName, *interfaces);
            }
        }
    }
    if (!found) {
        CMN_LOG_CLASS_RUN_WARNING << "GetNumberOfInterfaces: no component found: "
                                  << Quoted(processName + ":" + componentName) << std::endl;
    } else if (count < 0) {
        CMN_LOG_CLASS_RUN_WARNING << "GetNumberOfInterfaces: no interface map found for "
                                  << Quoted(processName + ":" + componentName) << std::endl;
    }
    return count;
}

void mtsManagerGlobal::GetNamesOfInterfacesProvidedOrOutput(const std::string & processName,
                                                            const std::string & componentName,
                                                            std::vector<std::string> & names) const
{
    // Held while the names are collected, because the map is read in place through a raw pointer.
    LockGuard lock(ProcessMapLock);
    const InterfaceMapType * interfaces = GetInterfaceMap(processName, componentName);
    // Without an interface map, names is left as the caller passed it and nothing is logged, so an
    // unknown component looks the same as one that has no interfaces.
    if (interfaces) {
        interfaces->InterfaceProvidedOrOutputMap.GetNames(names);
    }
}

void mtsManagerGlobal::GetNamesOfInterfacesRequiredOrInput(const std::string & processName,
                                                           const std::string & componentName,
                                                           std::vector<std::string> & names) const
{
    LockGuard lock(ProcessMapLock);
    const InterfaceMapType * interfaces = GetInterfaceMap(processName, componentName);
    // The same rule as for the provided side: a missing map leaves names untouched and is not
    // reported.
    if (interfaces) {
        interfaces->InterfaceRequiredOrInputMap.GetNames(names);
    }
}
