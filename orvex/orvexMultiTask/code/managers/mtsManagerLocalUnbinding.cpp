// Unbinding inside the process: a required interface from the user's copy of a provided interface,
// found by comparing with the copies the originals list, never by following a binding that may be
// stale.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsComponentProxy.h>
#include <mtsEventHandlerList.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentClient.h>

#include <algorithm>

// DisconnectUnrecorded takes no lock of its own, so this is the way in for callers that do not
// hold the unbinding lock yet, such as mtsComponent when it disconnects the users of an interface.
bool mtsManagerLocal::UnbindNow(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                                const std::string & serverComponentName, const std::string & serverInterfaceProvidedName)
{
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    return DisconnectUnrecorded(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                                serverInterfaceProvidedName);
}

// A lookup that fails leaves a null pointer instead of returning early, and UnbindFromCopy turns a
// null into false. An unknown component, an unknown interface and an interface that is not bound
// thus give the same answer.
bool mtsManagerLocal::DisconnectUnrecorded(const std::string & clientComponentName,
                                           const std::string & clientInterfaceRequiredName,
                                           const std::string & serverComponentName,
                                           const std::string & serverInterfaceProvidedName)
{
    const std::string connection = clientComponentName + ":" + clientInterfaceRequiredName + " - "
        + serverComponentName + ":" + serverInterfaceProvidedName;
    mtsComponent * client = GetComponent(clientComponentName);
    mtsComponent * server = GetComponent(serverComponentName);
    mtsInterfaceRequired * required = client ? client->GetInterfaceRequired(clientInterfaceRequiredName) : nullptr;
    mtsInterfaceProvided * original = server ? server->GetInterfaceProvided(serverInterfaceProvidedName) : nullptr;
    return UnbindFromCopy(required, original, connection);
}

std::vector<mtsInterfaceProvided *> mtsManagerLocal::OriginalsOf(
    const std::vector<std::pair<std::string, mtsComponent *> > & components) const
{
    std::vector<mtsInterfaceProvided *> originals;
    for (const auto & entry : components) {
        for (const std::string & providedName : entry.second->GetNamesOfInterfacesProvided()) {
            if (mtsInterfaceProvided * provided = entry.second->GetInterfaceProvided(providedName)) {
                originals.push_back(provided);
            }
        }
    }
    return originals;
}

// Null stands for three cases alike: no required interface, no connection, and a connection that
// none of the given originals lists. The search goes no wider than the list passed in, so an
// original missing from it keeps its users bound.
mtsInterfaceProvided * mtsManagerLocal::OriginalBoundTo(const mtsInterfaceRequired * required,
                                                        const std::vector<mtsInterfaceProvided *> & originals)
{
    const mtsInterfaceProvidedOrOutput * copy = required ? required->GetConnectedInterface() : nullptr;
    if (copy) {
        for (mtsInterfaceProvided * original : originals) {
            if (original->ListsEndUserInterface(copy)) {
                return original;
            }
        }
    }
    return nullptr;
}

void mtsManagerLocal::UnbindRequired(mtsComponent & user, mtsInterfaceRequired * required,
                                     const std::vector<mtsInterfaceProvided *> & originals)
{
    if (mtsInterfaceProvided * original = OriginalBoundTo(required, originals)) {
        UnbindFromOriginal(user, required, original);
    }
}

void mtsManagerLocal::UnbindFromOriginal(mtsComponent & user, mtsInterfaceRequired * required,
                                         mtsInterfaceProvided * original)
{
    const mtsComponent * provider = original->GetComponent();
    UnbindFromCopy(required, original,
                   user.GetName() + ":" + required->GetName() + " - "
                   + (provider ? provider->GetName() : std::string()) + ":" + original->GetName());
}

// Works from the object and not from its name, so it can also unbind an interface that the
// registry no longer finds. The provider, by contrast, must be in ComponentsSnapshot, since the
// originals are collected from there.
void mtsManagerLocal::UnbindRequiredInterface(mtsComponent & user, mtsInterfaceRequired * required)
{
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    UnbindRequired(user, required, OriginalsOf(ComponentsSnapshot()));
}

// Takes no unbinding lock; the caller holds it. One snapshot serves both the search for users and
// the list of originals, so the two describe the same set of components.
void mtsManagerLocal::UnbindUsersOf(mtsInterfaceProvided * original)
{
    const ComponentSnapshot components = ComponentsSnapshot();
    UnbindUsersOf({original}, components, OriginalsOf(components));
}

// Goes from the users to the provider: a required interface is resolved to its original first, and
// unbound only if that original is in served. With A and B served, a user bound to C is left
// alone.
void mtsManagerLocal::UnbindUsersOf(const std::vector<mtsInterfaceProvided *> & served,
                                    const std::vector<std::pair<std::string, mtsComponent *> > & components,
                                    const std::vector<mtsInterfaceProvided *> & originals)
{
    if (served.empty()) {
        return;
    }
    for (const auto & entry : components) {
        mtsComponent & user = *entry.second;
        for (const std::string & requiredName : user.GetNamesOfInterfacesRequired()) {
            mtsInterfaceRequired * required = user.GetInterfaceRequired(requiredName);
            mtsInterfaceProvided * original = OriginalBoundTo(required, originals);
            if (original && (std::find(served.begin(), served.end(), original) != served.end())) {
                UnbindFromOriginal(user, required, original);
            }
        }
    }
}

// Adds the proxies kept at cleanup to the component snapshot. Without them their interfaces would
// be missing from the search, both as users and as originals, and such bindings would stay.
mtsManagerLocal::ComponentSnapshot mtsManagerLocal::TeardownSnapshot(void) const
{
    ComponentSnapshot components = ComponentsSnapshot();
    const std::lock_guard<std::mutex> kept(KeptProxiesMutex);
    for (mtsComponentProxy * proxy : ProxiesKeptAtCleanup) {
        components.Add(proxy);
    }
    return components;
}

// The component lets go of its providers first, then its users are unbound, then the manager
// component client drops its side. The snapshot and the originals are taken once and serve both
// walks, which is why the client's required interface is removed only after them.
void mtsManagerLocal::DisconnectComponentLocally(mtsComponent & component)
{
    const std::string & componentName = component.GetName();
    const ComponentSnapshot components = TeardownSnapshot();
    const std::vector<mtsInterfaceProvided *> originals = OriginalsOf(components);
    // as user
    for (const std::string & requiredName : component.GetNamesOfInterfacesRequired()) {
        UnbindRequired(component, component.GetInterfaceRequired(requiredName), originals);
    }
    // as provider, of every component of the process (the manager component client's link included);
    // the client's own copy of its interface goes with it
    if (&component == ManagerComponentClient) {
        ManagerComponentClient->ReleaseSelfCopy();
    }
    std::vector<mtsInterfaceProvided *> served;
    for (const std::string & providedName : component.GetNamesOfInterfacesProvided()) {
        mtsInterfaceProvided * provided = component.GetInterfaceProvided(providedName);
        if (provided && (provided->GetNumberOfEndUsers() > 0)) {
            served.push_back(provided);
        }
    }
    UnbindUsersOf(served, components, originals);
    // The client's side of its link: its required interface for the component and the function
    // set bound through it. Removed during a walk of the client's queued calls, the interface
    // lives on until that walk ends; the set until its last holder lets it go.
    if (ManagerComponentClient && !dynamic_cast<mtsManagerComponentBase *>(&component)) {
        ManagerComponentClient->RemoveClientComponent(componentName);
    }
    for (const mtsInterfaceProvided * provided : served) {
        if (provided->GetNumberOfEndUsers() > 0) {
            CMN_LOG_CLASS_INIT_WARNING << "RemoveComponent: \"" << componentName << ":" << provided->GetName()
                                       << "\" keeps users that no component of this process holds" << std::endl;
        }
    }
}

// Only the user side is walked: a binding has a required interface at one end, so going through
// those reaches the providers too. Unlike DisconnectComponentLocally, this does not touch the
// client's own copy or its function sets.
void mtsManagerLocal::UnbindAllComponents(void)
{
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    const ComponentSnapshot components = TeardownSnapshot();
    const std::vector<mtsInterfaceProvided *> originals = OriginalsOf(components);
    for (const auto & entry : components) {
        for (const std::string & requiredName : entry.second->GetNamesOfInterfacesRequired()) {
            UnbindRequired(*entry.second, entry.second->GetInterfaceRequired(requiredName), originals);
        }
    }
}

// False means either that there was no listed binding to undo or that the copy could not be taken
// out. In the second case the event handlers and commands have already been through their
// detaching steps.
bool mtsManagerLocal::UnbindFromCopy(mtsInterfaceRequired * required, mtsInterfaceProvided * original,
                                     const std::string & connection)
{
    // the binding is followed only once the original lists it as a live copy of its own
    if (!original || !required || !original->ListsEndUserInterface(required->GetConnectedInterface())) {
        return false;
    }
    // The cast comes after the listing check because dynamic_cast reads the object, which must be
    // known to be alive.
    mtsInterfaceProvided * copy = dynamic_cast<mtsInterfaceProvided *>(required->GetConnectedInterface());
    if (!copy) {
        return false;
    }
    const std::string clientInterfaceRequiredName = required->GetName();
    // One list is both input and output: the required interface fills it with its handlers, the
    // copy takes them off its events, and CheckEventList looks at the outcome. This must happen
    // while the copy still exists.
    mtsEventHandlerList eventList(copy);
    required->GetEventList(eventList);
    copy->RemoveObserverList(eventList, eventList);
    required->CheckEventList(eventList);
    required->DetachCommands();
    // Null is success here; a pointer coming back means that the copy was not taken out. The call
    // comes last, since the steps above still need the copy.
    if (original->RemoveEndUserInterface(copy, clientInterfaceRequiredName)) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove the user's copy: " << connection << std::endl;
        return false;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "Disconnect: disconnected " << connection << std::endl;
    return true;
}
