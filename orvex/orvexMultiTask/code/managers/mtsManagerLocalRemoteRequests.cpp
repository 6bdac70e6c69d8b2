// The direct removals the global manager of this process asks for.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsDescriptionConnection.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>

// A call that finds the interface gives back one use of it. With a user counter of 3, the first
// two calls return true and leave the interface in place; the third brings it to 0, unbinds the
// users and removes it. A true result therefore does not mean that the interface is gone.
bool mtsManagerLocal::RemoveInterfaceProvided(const std::string & componentName,
                                              const std::string & interfaceProvidedName)
{
    // Held until return, because UnbindUsersOf takes no such lock itself and counts on its caller
    // to keep other unbindings out.
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    mtsComponent * component = GetComponent(componentName);
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvided: can't find client component: " << componentName << std::endl;
        return false;
    }
    mtsInterfaceProvided * interfaceProvided = component->GetInterfaceProvided(interfaceProvidedName);
    if (!interfaceProvided) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvided: no provided interface found: " << interfaceProvidedName
                                 << std::endl;
        return false;
    }
    const unsigned int users = interfaceProvided->DecreaseUserCounter();
    if (users != 0) {
        CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceProvided: decreased active user counter. current counter: "
                                   << users << std::endl;
        return true;
    }
    // The global manager has the disconnection in hand: users still bound here are unbound, as
    // the manager component client would, and it is not asked again.
    UnbindUsersOf(interfaceProvided);
    // Comes last: the unbinding needs the interface and its list of copies still there. From here
    // on only the names are used, not the pointer.
    if (!component->RemoveInterfaceProvided(interfaceProvidedName, true)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvided: failed to remove provided interface proxy: "
                                 << interfaceProvidedName << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceProvided: removed provided interface: " << componentName << ":"
                               << interfaceProvidedName << std::endl;
    return true;
}

// No user counter here: one call is enough to remove the interface. The record is dropped before
// the lookups, so even a call that returns false for an unknown component or interface has already
// asked for it to be forgotten.
bool mtsManagerLocal::RemoveInterfaceRequired(const std::string & componentName,
                                              const std::string & interfaceRequiredName)
{
    // the registry drops it too
    ForgetKnownInterface(componentName, interfaceRequiredName, false);
    // UnbindRequiredInterface takes this lock again below; the mutex is recursive, so the same
    // thread passes.
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    mtsComponent * component = GetComponent(componentName);
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequired: can't find client component: " << componentName << std::endl;
        return false;
    }
    mtsInterfaceRequired * required = component->GetInterfaceRequired(interfaceRequiredName);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequired: no required interface found: " << interfaceRequiredName
                                 << std::endl;
        return false;
    }
    // unbound here, as for a provided interface above
    UnbindRequiredInterface(*component, required);
    // Reached whether or not a binding was found: the unbinding returns no result, and an
    // unconnected interface is removed just the same.
    if (!component->RemoveInterfaceRequired(interfaceRequiredName, true)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequired: failed to remove provided interface proxy: "
                                 << interfaceRequiredName << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceRequired: removed provided interface: " << componentName << ":"
                               << interfaceRequiredName << std::endl;
    return true;
}
