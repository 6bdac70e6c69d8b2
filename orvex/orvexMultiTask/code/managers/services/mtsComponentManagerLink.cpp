// mtsComponent: everything of the component that reaches the managers. The internal interfaces
// through which the manager components control the component, the disconnections of a removed
// interface, the state changes announced to the manager and the stack of main tasks go through
// here, so that the rest of the component and the tasks include no manager header.
// Direction: the component layer calls the managers only from this file; the managers include
// the component layer, never the other way round.
#include <mtsComponent.h>

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandWrite.h>
#include <mtsComponentStateChange.h>
#include <mtsComponentStatusControl.h>
#include <mtsDescriptionComponent.h>
#include <mtsEndUserInterfaceArg.h>
#include <mtsEventHandlerList.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerLocal.h>

#include <cmnAssert.h>
#include <cmnLogger.h>
#include <osaSleep.h>
#include <osaThreadId.h>

#include <utility>

namespace {
    // Releases a held lock (the caller's, on the interfaces) for its scope and takes it again at the end.
    class UnlockGuard
    {
    public:
        // The caller must already hold the mutex, and exactly once: it is recursive, so unlock
        // gives back one level, and a thread that had locked it twice would still keep others out.
        explicit UnlockGuard(std::recursive_mutex & mutex): Mutex(mutex) { Mutex.unlock(); }
        ~UnlockGuard() { Mutex.lock(); }
        UnlockGuard(const UnlockGuard &) = delete;
        UnlockGuard & operator=(const UnlockGuard &) = delete;
    private:
        std::recursive_mutex & Mutex;
    };
}

void mtsComponent::DeleteManagerComponentServices(void)
{
    // The class is complete here, so its destructor runs. The pointer is cleared so that a second
    // call deletes null, which does nothing, and later tests of ManagerComponentServices see that
    // the object is gone.
    delete ManagerComponentServices;
    ManagerComponentServices = nullptr;
}

// Called with InterfacesMutex held, which is dropped during the search and again around each
// disconnection. False means that a disconnection was refused or that another thread took the
// interface away. Users disconnected before a failure stay disconnected.
bool mtsComponent::DisconnectUsersOf(mtsInterfaceProvided * interfaceProvided, const std::string & interfaceName,
                                     const std::string & failed)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    // Count and names are read under the lock, and the names are copied for use after its release.
    // The number of disconnections is held against the count at the end: with 3 users of which 2
    // are found among the manager's components, 2 against 3 is logged and the result is still
    // true.
    const unsigned int numberOfUsers = interfaceProvided->GetNumberOfEndUsers();
    const std::vector<std::string> userNames = interfaceProvided->GetNamesOfEndUserInterfaces();
    // The users are looked for without this component's interface lock: a look at another
    // component takes that one's lock, which its own thread may hold while it waits for ours.
    std::vector<std::pair<std::string, std::string> > users;
    {
        UnlockGuard unlocked(InterfacesMutex);
        const std::vector<std::string> componentNames = manager->GetNamesOfComponents();
        for (const std::string & userName : userNames) {
            for (const std::string & componentName : componentNames) {
                const mtsComponent * client = manager->GetComponent(componentName);
                if (client && client->GetInterfaceRequired(userName)) {
                    users.emplace_back(componentName, userName);
                    break;
                }
            }
        }
    }
    // Disconnected without the lock too, and unbound at once: the global manager's teardown
    // comes later, when the interface is gone.
    unsigned int disconnected = 0;
    for (const auto & user : users) {
        const UnlockGuard unlocked(InterfacesMutex);
        if (!manager->Disconnect(user.first, user.second, Name, interfaceName)) {
            CMN_LOG_CLASS_RUN_ERROR << failed << ", failed to disconnect interfaces: " << user.first << ":"
                                    << user.second << " - " << Name << ":" << interfaceName << std::endl;
            return false;
        }
        // The result is not looked at: false is also the answer when the binding is already
        // undone.
        manager->UnbindNow(user.first, user.second, Name, interfaceName);
        ++disconnected;
    }
    // another thread may have removed it meanwhile
    if (GetInterfaceProvided(interfaceName) != interfaceProvided) {
        CMN_LOG_CLASS_RUN_ERROR << failed << ", removed meanwhile." << std::endl;
        return false;
    }
    if (disconnected != numberOfUsers) {
        CMN_LOG_CLASS_RUN_ERROR << failed << ", some of connections are not removed." << std::endl;
    }
    return true;
}

// The counterpart for a user, which has at most one provider to leave. It returns true with
// nothing done when the interface is not connected, or is connected to something other than a
// provided interface, which the cast turns into null. InterfacesMutex must be held here too.
bool mtsComponent::DisconnectFromProvider(mtsInterfaceRequired * interfaceRequired, const std::string & interfaceName,
                                          const std::string & failed)
{
    mtsInterfaceProvided * connected = dynamic_cast<mtsInterfaceProvided *>(interfaceRequired->GetConnectedInterface());
    if (connected) {
        // the user's copy is connected; the manager knows the interface by its original's name
        const mtsInterfaceProvided * served = connected->GetOriginalInterface() ? connected->GetOriginalInterface() : connected;
        // Kept as strings of their own, because the log line below runs after the disconnection
        // was tried without the lock, when the provider may be gone.
        const std::string serverName = served->GetComponent() ? served->GetComponent()->GetName() : std::string();
        const std::string servedName = served->GetName();
        mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
        {
            // without the lock, as RemoveInterfaceProvided; unbound at once, as the interface goes
            // now. The interface itself is unbound, not the one its names find: a proxy that goes
            // with its peer is out of the registry already, and its handlers must still leave the
            // provider's events before they are freed with it.
            const UnlockGuard unlocked(InterfacesMutex);
            if (!manager->Disconnect(Name, interfaceName, serverName, servedName)) {
                CMN_LOG_CLASS_RUN_ERROR << failed << ", failed to disconnect interfaces: " << Name << ":"
                                        << interfaceName << " - " << serverName << ":" << servedName << std::endl;
                return false;
            }
            manager->UnbindRequiredInterface(*this, interfaceRequired);
        }
        if (GetInterfaceRequired(interfaceName) != interfaceRequired) {
            CMN_LOG_CLASS_RUN_ERROR << failed << ", removed meanwhile." << std::endl;
            return false;
        }
    }
    return true;
}

// Nothing is announced before the component has its interface to the manager, as the event has
// nowhere to go until then. State changes made earlier are not kept for later.
void mtsComponent::AnnounceStateChange(mtsComponentState::Enum newState)
{
    if (GetInterfaceProvidedToManager()) {
        const mtsComponentStateChange change(mtsManagerLocal::GetInstance()->GetProcessName(""), Name, newState);
        EventGeneratorChangeState(change);
    }
}

bool mtsComponent::ManagerKillAllNotCalled(void)
{
    return mtsManagerLocal::KillAllNotCalled();
}

bool mtsComponent::IsNameOfInterfaceInternalProvided(const std::string & interfaceName)
{
    return interfaceName == mtsManagerComponentBase::GetNameOfInterfaceInternalProvided();
}

// Without a manager the lock comes back empty: it owns no mutex, and calling unlock on it would
// throw. Callers can let it go out of scope in either case. No manager is created just to be
// locked.
std::unique_lock<std::recursive_mutex> mtsComponent::HoldProcessUnbinding(void)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetExistingInstance();
    return manager ? manager->HoldUnbinding() : std::unique_lock<std::recursive_mutex>();
}

// Compares the calling thread with the main one, so it must be called from the task's own thread.
// Tasks on other threads push nothing, which LeaveAsMainTask allows for by testing the current
// main task instead of the thread.
void mtsComponent::EnterAsMainTask(mtsTaskContinuous * task)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    if (manager->GetMainThreadId() == osaGetCurrentThreadId()) {
        manager->PushCurrentMainTask(task);
    }
}

// Pops only when this task is the current one. With A entered and then B, a call for A does
// nothing while B is current; B has to leave first, and then A.
void mtsComponent::LeaveAsMainTask(mtsTaskContinuous * task)
{
    // Without a manager no task was pushed; none is made for the question, in the task's thread.
    mtsManagerLocal * manager = mtsManagerLocal::GetExistingInstance() ? mtsManagerLocal::GetInstance() : nullptr;
    if (manager && (manager->GetCurrentMainTask() == task)) {
        manager->PopCurrentMainTask();
    }
}

// To be called before AddInterfaceInternal(true), which checks for the two things set up here: the
// internal required interface and the services object.
mtsInterfaceRequired * mtsComponent::EnableDynamicComponentManagement(void)
{
    mtsInterfaceRequired * required =
        AddInterfaceRequiredWithSystemEventHandlers(mtsManagerComponentBase::GetNameOfInterfaceInternalRequired(), MTS_REQUIRED);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << "EnableDynamicComponentManagement: failed to add internal required interface to component \""
                                 << Name << "\"" << std::endl;
        return nullptr;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "EnableDynamicComponentManagement: successfully added internal required interface"
                               << std::endl;
    if (ManagerComponentServices) {
        CMN_LOG_CLASS_INIT_WARNING << "EnableDynamicComponentManagement: redefine ManagerComponentServices object"
                                   << std::endl;
        delete ManagerComponentServices;
    }
    // Made only once the required interface exists, since it is built on it. The component owns
    // the object, and DeleteManagerComponentServices frees it.
    ManagerComponentServices = new mtsManagerComponentServices(required);
    ManagerComponentServices->InitializeInterfaceInternalRequired();
    CMN_LOG_CLASS_INIT_VERBOSE << "EnableDynamicComponentManagement: successfully initialized dynamic component management services"
                               << std::endl;
    return required;
}

// With useManagerComponentServices false the two checks are skipped and only the provided
// interface is added. A failed check returns before anything has been added, so the call can be
// repeated after EnableDynamicComponentManagement.
bool mtsComponent::AddInterfaceInternal(bool useManagerComponentServices)
{
    if (useManagerComponentServices) {
        if (!GetInterfaceRequired(mtsManagerComponentBase::GetNameOfInterfaceInternalRequired())) {
            CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceInternal: dynamic component management service (1) is not properly initialized"
                                     << std::endl;
            return false;
        }
        if (!ManagerComponentServices) {
            CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceInternal: dynamic component management service (2) is not properly initialized"
                                     << std::endl;
            return false;
        }
    }
    if (InterfaceProvidedToManager) {
        CMN_LOG_CLASS_INIT_WARNING << "InterfaceProvidedToManager already initialized!" << std::endl;
        return true;
    }
    const std::string & interfaceName = mtsManagerComponentBase::GetNameOfInterfaceInternalProvided();
    mtsInterfaceProvided * provided = AddInterfaceProvidedWithSystemEvents(interfaceName, MTS_COMMANDS_FOLLOW_COMPONENT_POLICY);
    if (!provided) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceInternal: failed to add internal provided interface: " << interfaceName
                                 << std::endl;
        return false;
    }
    typedef mtsManagerComponentBase::CommandNames Commands;
    typedef mtsCallableWriteReturnMethod<mtsComponent, mtsEndUserInterfaceArg, mtsEndUserInterfaceArg> EndUserCallable;
    typedef mtsCallableWriteReturnMethod<mtsComponent, mtsEventHandlerList, mtsEventHandlerList> ObserverCallable;
    typedef void (mtsComponent::*StateGetter)(mtsComponentState &) const;
    // The decay strips const and reference from the type of the value, so a const
    // mtsEventHandlerList and a temporary mtsComponentState both select the traits of their plain
    // type.
    const auto prototype = [](const auto & value, const std::string & commandName) {
        return mtsArgumentTraits<std::decay_t<decltype(value)> >::ConditionalCreate(value, commandName);
    };
    const mtsEndUserInterfaceArg endUserArg;
    const mtsEventHandlerList handlerList;

    // Start, stop and resume are marked as not queued in spite of the interface's policy, since a
    // component that is not running would not get to a queued command.
    provided->AddCommandVoid(new mtsCallableVoidMethod<mtsComponent>(&mtsComponent::Start, this),
                             Commands::ComponentStart, MTS_COMMAND_NOT_QUEUED);
    provided->AddCommandVoid(new mtsCallableVoidMethod<mtsComponent>(&mtsComponent::Suspend, this),
                             Commands::ComponentStop, MTS_COMMAND_NOT_QUEUED);
    provided->AddCommandVoid(new mtsCallableVoidMethod<mtsComponent>(&mtsComponent::Start, this),
                             Commands::ComponentResume, MTS_COMMAND_NOT_QUEUED);
    // The cast picks the overload of GetState that writes into its argument; the name alone would
    // be ambiguous, as GetState also has a form that returns the state.
    provided->AddCommandRead(new mtsCallableReadReturnVoidMethod<mtsComponent, mtsComponentState>(
                                 static_cast<StateGetter>(&mtsComponent::GetState), this),
                             Commands::ComponentGetState,
                             prototype(mtsComponentState(), Commands::ComponentGetState));
    provided->AddCommandWriteReturn(new EndUserCallable(&mtsComponent::InterfaceInternalCommands_GetEndUserInterface, this),
                                    Commands::GetEndUserInterface,
                                    prototype(endUserArg, Commands::GetEndUserInterface),
                                    prototype(endUserArg, Commands::GetEndUserInterface));
    provided->AddCommandWriteReturn(new ObserverCallable(&mtsComponent::InterfaceInternalCommands_AddObserverList, this),
                                    Commands::AddObserverList,
                                    prototype(handlerList, Commands::AddObserverList),
                                    prototype(handlerList, Commands::AddObserverList));
    provided->AddCommandWriteReturn(new EndUserCallable(&mtsComponent::InterfaceInternalCommands_RemoveEndUserInterface, this),
                                    Commands::RemoveEndUserInterface,
                                    prototype(endUserArg, Commands::RemoveEndUserInterface),
                                    prototype(endUserArg, Commands::RemoveEndUserInterface));
    provided->AddCommandWriteReturn(new ObserverCallable(&mtsComponent::InterfaceInternalCommands_RemoveObserverList, this),
                                    Commands::RemoveObserverList,
                                    prototype(handlerList, Commands::RemoveObserverList),
                                    prototype(handlerList, Commands::RemoveObserverList));
    provided->AddCommandWriteReturn(new mtsCallableWriteReturnMethod<mtsComponent, mtsDescriptionComponent, bool>(
                                        &mtsComponent::CreateAndAddComponent, this),
                                    Commands::ComponentCreate,
                                    prototype(mtsDescriptionComponent(), Commands::ComponentCreate),
                                    prototype(false, Commands::ComponentCreate));
    // The same command name as the void command above, but of another kind: that one starts this
    // component, this one starts the component named in the argument.
    provided->AddCommandWrite(new mtsCommandWrite<mtsComponent, mtsComponentStatusControl>(
                                  &mtsComponent::StartComponentByName, this, Commands::ComponentStart,
                                  mtsComponentStatusControl()));
    provided->AddEventWrite(EventGeneratorChangeState, mtsManagerComponentBase::EventNames::ChangeState,
                            mtsComponentStateChange());
    // Stored last, with release order: a thread that reads the pointer with acquire order and
    // finds it set also sees the commands and the event added above. Stored earlier, it could be
    // seen with the interface half filled.
    InterfaceProvidedToManager.store(provided, std::memory_order_release);
    return true;
}

// The answer starts as a copy of the request, so it carries the original interface and the user
// name back along with the new copy.
void mtsComponent::InterfaceInternalCommands_GetEndUserInterface(const mtsEndUserInterfaceArg & argin,
                                                                 mtsEndUserInterfaceArg & argout)
{
    CMN_ASSERT(argin.OriginalInterface);
    argout = argin;
    argout.EndUserInterface = nullptr;
    argout.EndUserInterface = argin.OriginalInterface->GetEndUserInterface(argin.UserName);
}

// A null EndUserInterface in the answer means that the copy was removed, just as UnbindFromCopy
// reads the result of the same call.
void mtsComponent::InterfaceInternalCommands_RemoveEndUserInterface(const mtsEndUserInterfaceArg & argin,
                                                                    mtsEndUserInterfaceArg & argout)
{
    CMN_ASSERT(argin.OriginalInterface);
    argout = argin;
    argout.EndUserInterface = argin.OriginalInterface->RemoveEndUserInterface(argin.EndUserInterface, argin.UserName);
}

// The list names the interface it is meant for in Provided, which must be set. The outcome goes
// into argout, as there is no return value.
void mtsComponent::InterfaceInternalCommands_AddObserverList(const mtsEventHandlerList & argin,
                                                             mtsEventHandlerList & argout)
{
    CMN_ASSERT(argin.Provided);
    argin.Provided->AddObserverList(argin, argout);
}

void mtsComponent::InterfaceInternalCommands_RemoveObserverList(const mtsEventHandlerList & argin,
                                                                mtsEventHandlerList & argout)
{
    CMN_ASSERT(argin.Provided);
    argin.Provided->RemoveObserverList(argin, argout);
}

// Reports failure until both steps have gone through, so each early return answers false. The
// component is created and added but not started here; StartComponentByName is a request of its
// own.
void mtsComponent::CreateAndAddComponent(const mtsDescriptionComponent & argin, bool & argout)
{
    argout = false;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    const std::string what = "component: \"" + argin.ComponentName + "\" of type \"" + argin.ClassName + "\"";
    mtsComponent * component =
        manager->CreateComponentDynamically(argin.ClassName, argin.ComponentName, argin.ConstructorArgSerialized);
    if (!component) {
        CMN_LOG_CLASS_RUN_ERROR << Name << ": failed to create " << what << std::endl;
        return;
    }
    if (!manager->AddComponent(component)) {
        CMN_LOG_CLASS_RUN_ERROR << Name << ": failed to add " << what << std::endl;
        // not kept unless the manager holds it after all
        if (manager->GetComponent(component->GetName()) != component) {
            delete component;
        }
        return;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << Name << ": successfully created and added " << what << std::endl;
    argout = true;
}

// A component found in state CONSTRUCTED goes through Create, the delay and Start, and a second
// Start if it is READY after that. One in another state gets a single Start and no delay.
void mtsComponent::StartComponentByName(const mtsComponentStatusControl & argin)
{
    mtsComponent * component = mtsManagerLocal::GetInstance()->GetComponent(argin.ComponentName);
    if (!component) {
        CMN_LOG_CLASS_RUN_ERROR << Name << ": could not find component " << argin.ComponentName << " to start"
                                << std::endl;
        return;
    }
    // Remembered before Create changes the state, because the last step needs to know it too.
    const bool created = (component->GetState() == mtsComponentState::CONSTRUCTED);
    if (created) {
        component->Create();
        osaSleep(argin.Delay);
    }
    component->Start();
    // A task whose thread was still setting up is only waited for by Start, which leaves it ready:
    // the request is to run it.
    if (created && (component->GetState() == mtsComponentState::READY)) {
        component->Start();
    }
}
