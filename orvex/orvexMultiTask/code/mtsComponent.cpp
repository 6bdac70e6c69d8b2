/*
 * Keeps a component's provided and required interfaces and its state tables, drains their
 * mailboxes, and offers the internal interface through which components are started, stopped,
 * created and connected. An interface added here sits in a name map for lookups and in a list that
 * keeps the order of adding and decides deletion; both change under InterfacesMutex. Queued calls
 * run in a walk that holds the lock only between calls, so an interface removed meanwhile leaves a
 * blank in its list and is deleted when the outermost walk ends. EnableDynamicComponentManagement
 * must come before AddInterfaceInternal(true), which checks for what it sets up.
 */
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
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsMailBox.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerLocal.h>
#include <mtsStateTable.h>

#include <cmnAssert.h>
#include <cmnLogger.h>
#include <cmnThrow.h>
#include <osaGetTime.h>
#include <osaSleep.h>

#include <algorithm>
#include <stdexcept>

CMN_IMPLEMENT_SERVICES(mtsComponent)

namespace {
    // Recursive because methods that hold the lock call others that take it again:
    // RemoveInterfaceProvided holds it while GetInterfaceProvided locks for its lookup.
    typedef std::lock_guard<std::recursive_mutex> Lock;

    // Releases a held lock for its scope and takes it again at the end.
    class UnlockGuard
    {
    public:
        // Gives up one level of the recursive mutex. The calling thread must hold it exactly once,
        // or other threads stay locked out for the whole scope; with no level held the unlock
        // itself is undefined.
        explicit UnlockGuard(std::recursive_mutex & mutex): Mutex(mutex) { Mutex.unlock(); }
        // Runs on early returns too, so the enclosing Lock finds the mutex held when it releases
        // it. What was read before the scope may have changed by now and needs a new look.
        ~UnlockGuard() { Mutex.lock(); }
        UnlockGuard(const UnlockGuard &) = delete;
        UnlockGuard & operator=(const UnlockGuard &) = delete;
    private:
        std::recursive_mutex & Mutex;
    };

    // the names of a list's interfaces, blanks left out
    template <class _type>
    std::vector<std::string> NamesInOrder(const std::vector<_type *> & list)
    {
        // With a list of A, blank, B the result is A, B: a blank is the place of an interface
        // removed during a walk that has not ended.
        std::vector<std::string> names;
        names.reserve(list.size());
        for (const _type * item : list) {
            if (item) {
                names.push_back(item->GetName());
            }
        }
        return names;
    }

    template <class _type>
    unsigned int CountListed(const std::vector<_type *> & list)
    {
        return static_cast<unsigned int>(list.size() - std::count(list.begin(), list.end(), nullptr));
    }

    // Deletes the interfaces of a list, newest first; blanks are passed over.
    template <class _type>
    void DeleteListed(std::vector<_type *> & list)
    {
        // A list of A, B, C goes C, B, A. Deleting a null pointer does nothing, so blanks need no
        // test.
        while (!list.empty()) {
            delete list.back();
            list.pop_back();
        }
    }

    // A component's name may come from another process: it must not choose a path.
    std::string SafeFileName(const std::string & name)
    {
        // Letters, digits, '_', '.' and '-' stay and the rest become '_', so no path separator is
        // left: "../a b" turns into ".._a_b". Different names can give the same result, as "a/b"
        // and "a b" do.
        std::string result(name);
        for (char & character : result) {
            const bool allowed = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
                || (character >= '0' && character <= '9') || character == '_' || character == '.' || character == '-';
            if (!allowed) {
                character = '_';
            }
        }
        return result;
    }
}

mtsComponent::mtsComponent(void):
    mtsComponent(std::string())
{
}

mtsComponent::mtsComponent(const std::string & componentName):
    Name(componentName),
    InterfacesProvidedOrOutput("InterfacesProvided"),
    InterfacesRequiredOrInput("InterfacesRequiredOrInput"),
    StateTables("StateTables"),
    EventGeneratorChangeState(false)
{
    Initialize();
}

mtsComponent::mtsComponent(const mtsComponent & other):
    cmnGenericObject(other),
    EventGeneratorChangeState(false)
{
    // No usable object comes out of this: when the exception leaves here the constructor has not
    // finished, so ~mtsComponent does not run and just the base and the members are destroyed.
    Initialize();
    cmnThrow(std::runtime_error("Class mtsComponent: copy constructor for mtsComponent should never be called"));
}

void mtsComponent::Initialize(void)
{
    // The raw pointers must be null before any other method runs: CloseLogFile,
    // AddInterfaceInternal, UseSeparateLogFile and the destructor decide by a null test what
    // exists.
    InterfaceProvidedToManager = nullptr;
    UseSeparateLogFileFlag = false;
    LoDMultiplexerStreambuf = nullptr;
    LogFile = nullptr;
    ManagerComponentServices = nullptr;
    InterfacesProvidedOrOutput.SetOwner(*this);
    InterfacesRequiredOrInput.SetOwner(*this);
    StateTables.SetOwner(*this);
}

mtsComponent::~mtsComponent()
{
    CloseLogFile();
    delete ManagerComponentServices;
    // Newest first, required before provided: a required interface's functions may be bound to
    // this component's own provided interfaces. Each provided interface takes its end-user copies
    // with it.
    Lock lock(InterfacesMutex);
    ReportConnectedInterfaces();
    // A second pointer to an interface that InterfacesProvidedList owns, so it is cleared here and
    // not deleted through.
    InterfaceProvidedToManager = nullptr;
    // An interface removed during a walk sits in this list and has only a blank left in
    // InterfacesRequiredList, so none is deleted twice.
    DeleteListed(RequiredRemovedDuringPass);
    DeleteListed(InterfacesRequiredList);
    DeleteListed(ProvidedRemovedDuringPass);
    DeleteListed(InterfacesProvidedList);
}

void mtsComponent::ReportConnectedInterfaces(void) const
{
    // Only this component's own objects are read: its provider or users may be gone already.
    const std::string prefix = "destructor: component \"" + Name + "\" destroyed while connected: ";
    const std::string advice = " (disconnect it, or remove it from the component manager, before deleting it)";
    for (const mtsInterfaceRequired * required : InterfacesRequiredList) {
        if (required && required->GetConnectedInterface()) {
            CMN_LOG_CLASS_INIT_ERROR << prefix << "required interface \"" << required->GetName()
                                     << "\" is still bound to its provider" << advice << std::endl;
        }
    }
    for (const mtsInterfaceProvided * provided : InterfacesProvidedList) {
        if (!provided) {
            continue;
        }
        for (const std::string & user : provided->GetNamesOfEndUserInterfaces()) {
            CMN_LOG_CLASS_INIT_ERROR << prefix << "provided interface \"" << provided->GetName()
                                     << "\" still serves user \"" << user << "\"" << advice << std::endl;
        }
    }
}

void mtsComponent::ToStream(std::ostream & outputStream) const
{
    Lock lock(InterfacesMutex);
    outputStream << "Component name: " << Name << std::endl;
    InterfacesProvidedOrOutput.ToStream(outputStream);
    InterfacesRequiredOrInput.ToStream(outputStream);
}

cmnLODMultiplexerStreambuf<char> * mtsComponent::GetLogMultiplexer(void) const
{
    // The flag turns true only at the end of UseSeparateLogFile, after the file has opened and its
    // channel is in place; until then the lines go where the base class sends them.
    if (UseSeparateLogFileFlag) {
        return LoDMultiplexerStreambuf;
    }
    return cmnGenericObject::GetLogMultiplexer();
}

void mtsComponent::Configure(const std::string & filename)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Configure: default configure method for component \"" << Name
                               << "\" called with \"" << filename << "\"" << std::endl;
}

// The default state changes take effect at once in the caller's thread and do not look at the
// state they leave: Create gives READY, Start ACTIVE, Suspend READY again and Kill FINISHED. A
// component built on them needs no waiting between the calls.
void mtsComponent::Create(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Create: default create method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::READY;
}

void mtsComponent::Start(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Start: default start method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::ACTIVE;
}

void mtsComponent::Suspend(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Suspend: default suspend method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::READY;
}

void mtsComponent::Kill(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Kill: default kill method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::FINISHED;
}

// Returns true without comparing State or using the timeout, which fits the defaults above: they
// have set the state by the time they return.
bool mtsComponent::WaitForState(mtsComponentState desiredState, double)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "WaitForState: called for component \"" << Name << "\" for state \""
                               << desiredState.GetStateName() << "\" has no effect for mtsComponent" << std::endl;
    return true;
}

mtsInterfaceProvided * mtsComponent::AddInterfaceProvided(const std::string & interfaceName,
                                                          mtsInterfaceQueueingPolicy queueingPolicy, bool isProxy)
{
    // Following the component's policy means no queue here, as this class has no loop of its own
    // that would empty one. Only an explicit request for queueing gets it, with the warning that
    // someone must then call ProcessQueuedCommands.
    mtsInterfaceQueueingPolicy policy = MTS_COMMANDS_SHOULD_NOT_BE_QUEUED;
    if (queueingPolicy != MTS_COMMANDS_FOLLOW_COMPONENT_POLICY && queueingPolicy != MTS_COMMANDS_SHOULD_NOT_BE_QUEUED) {
        CMN_LOG_CLASS_INIT_WARNING << "AddInterfaceProvided: adding provided interface \"" << interfaceName
                                   << "\" with policy MTS_COMMANDS_SHOULD_BE_QUEUED to component \"" << Name
                                   << "\", make sure you call ProcessQueuedCommands to empty the queues" << std::endl;
        policy = MTS_COMMANDS_SHOULD_BE_QUEUED;
    }
    mtsInterfaceProvided * interfaceProvided = new mtsInterfaceProvided(interfaceName, this, policy, nullptr, isProxy);
    Lock lock(InterfacesMutex);
    if (!InterfacesProvidedOrOutput.AddItem(interfaceName, interfaceProvided, CMN_LOG_LEVEL_INIT_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceProvided: component " << Name << " unable to add interface \""
                                 << interfaceName << "\"" << std::endl;
        delete interfaceProvided;
        return nullptr;
    }
    InterfacesProvidedList.push_back(interfaceProvided);
    return interfaceProvided;
}

mtsInterfaceOutput * mtsComponent::AddInterfaceOutput(const std::string & interfaceName)
{
    CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceOutput: adding output interface \"" << interfaceName
                             << "\" to component \"" << Name
                             << "\" can't be performed from mtsComponent, this method must be derived." << std::endl;
    return nullptr;
}

mtsInterfaceRequired * mtsComponent::AddInterfaceRequired(const std::string & interfaceName, mtsMailBox * mailBox,
                                                          mtsRequiredType required)
{
    mtsInterfaceRequired * interfaceRequired = new mtsInterfaceRequired(interfaceName, this, mailBox, required);
    // Until this succeeds the interface belongs to this method, afterwards to the component, which
    // deletes it on removal or in its destructor. The pointer returned is for use, not for
    // deletion.
    if (!AddInterfaceRequiredExisting(interfaceName, interfaceRequired)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceRequired: unable to add interface \"" << interfaceName << "\""
                                 << std::endl;
        delete interfaceRequired;
        return nullptr;
    }
    return interfaceRequired;
}

mtsInterfaceRequired * mtsComponent::AddInterfaceRequired(const std::string & interfaceName, mtsRequiredType required)
{
    return AddInterfaceRequired(interfaceName, nullptr, required);
}

mtsInterfaceInput * mtsComponent::AddInterfaceInput(const std::string & interfaceName)
{
    CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceInput: adding input interface \"" << interfaceName
                             << "\" to component \"" << Name
                             << "\" can't be performed from mtsComponent, this method must be derived." << std::endl;
    return nullptr;
}

// Takes over an interface built by the caller. On a refusal null comes back and the object stays
// the caller's to delete, as AddInterfaceRequired does; the list gets its entry only after the
// map, so a refused interface is in neither.
mtsInterfaceRequired * mtsComponent::AddInterfaceRequiredExisting(const std::string & interfaceName,
                                                                  mtsInterfaceRequired * interfaceRequired)
{
    Lock lock(InterfacesMutex);
    if (!InterfacesRequiredOrInput.AddItem(interfaceName, interfaceRequired, CMN_LOG_LEVEL_RUN_ERROR)) {
        return nullptr;
    }
    InterfacesRequiredList.push_back(interfaceRequired);
    return interfaceRequired;
}

mtsInterfaceProvided * mtsComponent::AddInterfaceProvidedWithSystemEvents(const std::string & interfaceName,
                                                                          mtsInterfaceQueueingPolicy queueingPolicy)
{
    mtsInterfaceProvided * interfaceProvided = AddInterfaceProvided(interfaceName, queueingPolicy, false);
    if (interfaceProvided) {
        interfaceProvided->AddSystemEvents();
    }
    return interfaceProvided;
}

mtsInterfaceRequired * mtsComponent::AddInterfaceRequiredWithSystemEventHandlers(const std::string & interfaceName,
                                                                                 mtsRequiredType required)
{
    mtsInterfaceRequired * interfaceRequired = AddInterfaceRequired(interfaceName, required);
    if (interfaceRequired) {
        interfaceRequired->AddSystemEventHandlers();
    }
    return interfaceRequired;
}

// The lock covers the lookup alone. The pointer stays good until the interface is removed, so a
// caller that lets go of the lock and takes it again must look it up anew, as the remove methods
// do.
mtsInterfaceProvidedOrOutput * mtsComponent::GetInterfaceProvidedOrOutput(const std::string & interfaceName) const
{
    Lock lock(InterfacesMutex);
    return InterfacesProvidedOrOutput.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE);
}

// Null both for an unknown name and for an entry that is not a provided interface, such as an
// output: casting a null pointer gives null as well.
mtsInterfaceProvided * mtsComponent::GetInterfaceProvided(const std::string & interfaceName) const
{
    return dynamic_cast<mtsInterfaceProvided *>(GetInterfaceProvidedOrOutput(interfaceName));
}

mtsInterfaceRequiredOrInput * mtsComponent::GetInterfaceRequiredOrInput(const std::string & interfaceName) const
{
    Lock lock(InterfacesMutex);
    return InterfacesRequiredOrInput.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE);
}

mtsInterfaceRequired * mtsComponent::GetInterfaceRequired(const std::string & interfaceName) const
{
    return dynamic_cast<mtsInterfaceRequired *>(GetInterfaceRequiredOrInput(interfaceName));
}

// Null means either that there is no such interface or that it is not connected; the two cases are
// not told apart.
mtsInterfaceProvidedOrOutput * mtsComponent::GetConnectedInterface(const std::string & requiredInterfaceName) const
{
    const mtsInterfaceRequiredOrInput * interfaceRequired = GetInterfaceRequiredOrInput(requiredInterfaceName);
    return interfaceRequired ? interfaceRequired->GetConnectedInterface() : nullptr;
}

mtsStateTable * mtsComponent::GetStateTable(const std::string & tableName) const
{
    Lock lock(InterfacesMutex);
    return StateTables.GetItem(tableName, CMN_LOG_LEVEL_INIT_ERROR);
}

std::vector<std::string> mtsComponent::GetNamesOfInterfacesProvided(void) const
{
    Lock lock(InterfacesMutex);
    // Taken from the map, so this can include output interfaces; the variant ending in Only reads
    // the list of provided interfaces, in the order they were added.
    return InterfacesProvidedOrOutput.GetNames();
}

std::vector<std::string> mtsComponent::GetNamesOfInterfacesRequired(void) const
{
    Lock lock(InterfacesMutex);
    return InterfacesRequiredOrInput.GetNames();
}

std::vector<std::string> mtsComponent::GetNamesOfInterfacesProvidedOnly(void) const
{
    Lock lock(InterfacesMutex);
    return NamesInOrder(InterfacesProvidedList);
}

std::vector<std::string> mtsComponent::GetNamesOfInterfacesRequiredOnly(void) const
{
    Lock lock(InterfacesMutex);
    return NamesInOrder(InterfacesRequiredList);
}

std::vector<std::string> mtsComponent::GetNamesOfStateTables(void) const
{
    Lock lock(InterfacesMutex);
    return StateTables.GetNames();
}

unsigned int mtsComponent::GetNumberOfInterfacesProvided(void) const
{
    Lock lock(InterfacesMutex);
    return CountListed(InterfacesProvidedList);
}

unsigned int mtsComponent::GetNumberOfInterfacesRequired(void) const
{
    Lock lock(InterfacesMutex);
    return CountListed(InterfacesRequiredList);
}

// Takes an interface out of its map, then its list, then memory. The caller holds InterfacesMutex.
// The map goes first, so that no lookup by name can hand out the interface once its deletion is on
// the way; if the map refuses, the list is left as it was.
template <class _map, class _interface>
bool mtsComponent::Unregister(_map & map, std::vector<_interface *> & list, _interface * item, const std::string & failed,
                              const std::string & removed)
{
    if (!map.RemoveItem(item->GetName(), CMN_LOG_LEVEL_RUN_ERROR)) {
        CMN_LOG_CLASS_RUN_ERROR << failed << std::endl;
        return false;
    }
    // out of the map but not in the list: kept, not deleted
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) {
        CMN_LOG_CLASS_RUN_ERROR << failed << " from list" << std::endl;
        return false;
    }
    // Erasing would shift the entries that a walk reads by index. With A, B, C and B's call
    // running at index 1, erasing A moves C to 1 and the walk goes on at 2, past the end, so C's
    // calls would be missed; with a blank, C stays at 2.
    if (PassDepth > 0) {
        // a walk of the queued calls may be running this interface's calls: it deletes it at its end
        *found = nullptr;
        RemovedDuringPass(item).push_back(item);
    } else {
        list.erase(found);
        delete item;
    }
    // The item may be deleted by now; the text was finished by the caller beforehand.
    CMN_LOG_CLASS_RUN_VERBOSE << removed << std::endl;
    return true;
}

bool mtsComponent::RemoveInterfaceProvided(const std::string & interfaceName, bool skipDisconnect)
{
    Lock lock(InterfacesMutex);
    mtsInterfaceProvided * interfaceProvided = GetInterfaceProvided(interfaceName);
    if (!interfaceProvided) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveInterfaceProvided: no provided interface found: \"" << interfaceName << "\""
                                << std::endl;
        return false;
    }
    const std::string failed = "RemoveInterfaceProvided: failed to remove provided interface \"" + interfaceName + "\"";
    // An interface with an original is an end-user copy. It goes when that original goes, so only
    // originals are removed here.
    if (interfaceProvided->GetOriginalInterface()) {
        CMN_LOG_CLASS_RUN_ERROR << failed << ", did not get original interface." << std::endl;
        return false;
    }
    if (!skipDisconnect) {
        mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
        // Count and names are copied while the lock is held, as users can come and go once it is
        // released.
        const unsigned int numberOfUsers = interfaceProvided->GetNumberOfEndUsers();
        const std::vector<std::string> userNames = interfaceProvided->GetNamesOfEndUserInterfaces();
        // The users are looked for without this component's interface lock: a look at another
        // component takes that one's lock, which its own thread may hold while it waits for ours.
        std::vector<std::pair<std::string, std::string> > users;
        {
            UnlockGuard unlocked(InterfacesMutex);
            const std::vector<std::string> componentNames = manager->GetNamesOfComponents();
            // Only names are known, so each is matched to the first component that has a required
            // interface of that name. With user "In" and components A (no "In") and B (has it),
            // the pair kept is B, "In".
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
            // A refusal ends the removal with this interface still registered, while users handled
            // in earlier rounds stay disconnected.
            if (!manager->Disconnect(user.first, user.second, Name, interfaceName)) {
                CMN_LOG_CLASS_RUN_ERROR << failed << ", failed to disconnect interfaces: " << user.first << ":"
                                        << user.second << " - " << Name << ":" << interfaceName << std::endl;
                return false;
            }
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
    }
    return Unregister(InterfacesProvidedOrOutput, InterfacesProvidedList, interfaceProvided, failed,
                      "RemoveInterfaceProvided: removed provided interface \"" + interfaceName + "\"");
}

bool mtsComponent::RemoveInterfaceRequired(const std::string & interfaceName, bool skipDisconnect)
{
    Lock lock(InterfacesMutex);
    mtsInterfaceRequired * interfaceRequired = GetInterfaceRequired(interfaceName);
    if (!interfaceRequired) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveInterfaceRequired: no required interface found: \"" << interfaceName << "\""
                                << std::endl;
        return false;
    }
    const std::string failed = "RemoveInterfaceRequired: failed to remove required interface \"" + interfaceName + "\"";
    if (!skipDisconnect) {
        mtsInterfaceProvided * connected = dynamic_cast<mtsInterfaceProvided *>(interfaceRequired->GetConnectedInterface());
        if (connected) {
            // the user's copy is connected; the manager knows the interface by its original's name
            const mtsInterfaceProvided * served = connected->GetOriginalInterface() ? connected->GetOriginalInterface() : connected;
            // Names are copied into strings before the lock is released: after the disconnect the
            // provider's objects may no longer exist. Disconnect takes the client first and the
            // server second, so this component's own name leads here and comes third in
            // RemoveInterfaceProvided.
            const std::string serverName = served->GetComponent() ? served->GetComponent()->GetName() : std::string();
            const std::string servedName = served->GetName();
            mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
            {
                // without the lock, as RemoveInterfaceProvided; unbound at once, as the interface goes now
                const UnlockGuard unlocked(InterfacesMutex);
                if (!manager->Disconnect(Name, interfaceName, serverName, servedName)) {
                    CMN_LOG_CLASS_RUN_ERROR << failed << ", failed to disconnect interfaces: " << Name << ":"
                                            << interfaceName << " - " << serverName << ":" << servedName << std::endl;
                    return false;
                }
                manager->UnbindNow(Name, interfaceName, serverName, servedName);
            }
            if (GetInterfaceRequired(interfaceName) != interfaceRequired) {
                CMN_LOG_CLASS_RUN_ERROR << failed << ", removed meanwhile." << std::endl;
                return false;
            }
        }
    }
    return Unregister(InterfacesRequiredOrInput, InterfacesRequiredList, interfaceRequired, failed,
                      "RemoveInterfaceRequired: removed required interface \"" + interfaceName + "\"");
}

bool mtsComponent::AddStateTable(mtsStateTable * stateTable, bool addInterfaceProvided)
{
    // The table must not be null. Its name also names the interface: a table "Fast" gets
    // "StateTableFast".
    const std::string tableName = stateTable->GetName();
    const std::string interfaceName = "StateTable" + tableName;
    {
        Lock lock(InterfacesMutex);
        if (!StateTables.AddItem(tableName, stateTable, CMN_LOG_LEVEL_INIT_ERROR)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddStateTable: can't add state table \"" << tableName << "\" to task \""
                                     << Name << "\"" << std::endl;
            return false;
        }
    }
    if (addInterfaceProvided) {
        mtsInterfaceProvided * provided = AddInterfaceProvidedWithSystemEvents(interfaceName, MTS_COMMANDS_FOLLOW_COMPONENT_POLICY);
        if (!provided) {
            CMN_LOG_CLASS_INIT_ERROR << "AddStateTable: can't add provided interface \"" << interfaceName
                                     << "\" to task \"" << Name << "\"" << std::endl;
            return false;
        }
        // The commands are bound to the table, not to this component, so the table has to outlive
        // the interface's use.
        provided->AddCommandWrite(new mtsCommandWrite<mtsStateTable, mtsDouble>(&mtsStateTable::DataCollectionStart,
                                                                                stateTable, "StartCollection", mtsDouble()));
        provided->AddCommandWrite(new mtsCommandWrite<mtsStateTable, mtsDouble>(&mtsStateTable::DataCollectionStop,
                                                                                stateTable, "StopCollection", mtsDouble()));
        // The interface makes the four event generators and the table gets them below, so that
        // whoever listens on the interface hears what the table raises.
        mtsMulticastCommandWriteBase * batchReady = provided->AddEventWrite("BatchReady", mtsStateTable::IndexRange());
        mtsMulticastCommandVoid * collectionStarted = provided->AddEventVoid("CollectionStarted");
        mtsMulticastCommandWriteBase * collectionStopped = provided->AddEventWrite("CollectionStopped", mtsUInt());
        mtsMulticastCommandWriteBase * progress = provided->AddEventWrite("Progress", mtsUInt());
        stateTable->SetDataCollectionEvents(batchReady, collectionStarted, collectionStopped, progress);
    }
    CMN_LOG_CLASS_INIT_DEBUG << "AddStateTable: added state table \"" << tableName
                             << "\" and corresponding interface \"" << interfaceName << "\" to task \"" << Name << "\""
                             << std::endl;
    return true;
}

// One walk of the queued calls. The lock is held for each step through a list, never while a call
// runs; the outermost walk closes the lists' blanks and deletes what was removed meanwhile, also
// when a call throws.
class mtsComponent::QueuedCallPass
{
public:
    // The depth counts the walks open on this component, nested ones and those of other threads
    // alike. Above zero, Unregister leaves blanks and postpones deletion.
    explicit QueuedCallPass(mtsComponent & component): Component(component) {
        Lock lock(Component.InterfacesMutex);
        ++Component.PassDepth;
    }
    ~QueuedCallPass() {
        std::vector<mtsInterfaceProvided *> provided;
        std::vector<mtsInterfaceRequired *> required;
        {
            Lock lock(Component.InterfacesMutex);
            // A call that itself processes the queues opens a second walk: the depth goes 1, 2,
            // back to 1, and the inner walk leaves here, as the outer one still counts on its
            // index.
            if (--Component.PassDepth > 0) {
                return;
            }
            // Blanks go only now that no walk reads by index; the order of the remaining entries
            // is kept: A, blank, C becomes A, C.
            CloseBlanks(Component.InterfacesProvidedList);
            CloseBlanks(Component.InterfacesRequiredList);
            // Swapping empties the component's lists under the lock, so each removed interface is
            // deleted by exactly one walk.
            provided.swap(Component.ProvidedRemovedDuringPass);
            required.swap(Component.RequiredRemovedDuringPass);
        }
        // without the lock, as a removal outside a walk deletes them
        DeleteListed(required);
        DeleteListed(provided);
    }
    // the entry at that place (null for a blank), or false past the end
    template <class _interface>
    bool At(const std::vector<_interface *> & list, size_t index, _interface * & item) const {
        // The size is read under the lock at each step, since another thread or a call in progress
        // may have added an entry and moved the vector's storage.
        Lock lock(Component.InterfacesMutex);
        if (index >= list.size()) {
            return false;
        }
        // Copied out so that the caller can use the interface after the lock is released; while
        // the walk is open, Unregister does not delete it.
        item = list[index];
        return true;
    }

private:
    template <class _interface>
    static void CloseBlanks(std::vector<_interface *> & list) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }

    mtsComponent & Component;
};

template <class _interface>
unsigned int mtsComponent::ProcessMailBoxesOf(const std::vector<_interface *> & list)
{
    // Declared before the loop so that its destructor also runs when a queued call throws;
    // otherwise the depth would stay above zero and removed interfaces would pile up until the
    // component is destroyed.
    const QueuedCallPass pass(*this);
    unsigned int executed = 0;
    _interface * item = nullptr;
    // by index, the size read anew: a call run here may add an interface of this component
    for (size_t index = 0; pass.At(list, index, item); ++index) {
        if (item) {
            executed += item->ProcessMailBoxes();
        }
    }
    return executed;
}

// Closes the mailboxes of the provided interfaces and then of the required ones, and returns the
// total that the closings report. keptOpen spares one provided interface; null spares none, as the
// entries compared with it are not null.
size_t mtsComponent::CloseMailBoxes(const mtsInterfaceProvided * keptOpen)
{
    const QueuedCallPass pass(*this);
    size_t dropped = 0;
    mtsInterfaceProvided * provided = nullptr;
    for (size_t index = 0; pass.At(InterfacesProvidedList, index, provided); ++index) {
        if (provided && (provided != keptOpen)) {
            dropped += provided->CloseMailBoxes();
        }
    }
    mtsInterfaceRequired * required = nullptr;
    for (size_t index = 0; pass.At(InterfacesRequiredList, index, required); ++index) {
        mtsMailBox * mailBox = required ? required->GetMailBox() : nullptr;
        if (mailBox) {
            dropped += mailBox->Close();
        }
    }
    return dropped;
}

unsigned int mtsComponent::ProcessQueuedCommands(void)
{
    // Covers only calls queued on the provided side; event handlers waiting in the mailboxes of
    // required interfaces need the method below as well.
    return ProcessMailBoxesOf(InterfacesProvidedList);
}

unsigned int mtsComponent::ProcessQueuedEventHandlers(void)
{
    return ProcessMailBoxesOf(InterfacesRequiredList);
}

void mtsComponent::UseSeparateLogFile(const std::string & filename, bool forwardToLogger)
{
    // Only a successful call sets the flag, so a failed open can be tried again with another name.
    if (UseSeparateLogFileFlag) {
        CMN_LOG_CLASS_INIT_ERROR << "UseSeparateLogFile: flag already set for component \"" << Name << "\", no-op"
                                 << std::endl;
        return;
    }
    CMN_LOG_CLASS_INIT_DEBUG << "UseSeparateLogFile: called for component \"" << Name << "\"" << std::endl;
    if (!LoDMultiplexerStreambuf) {
        LoDMultiplexerStreambuf = new cmnLODMultiplexerStreambuf<char>();
    }
    // A file that failed to open is still held here, because the flag stayed false. It is taken
    // off the multiplexer before its stream is deleted.
    if (LogFile) {
        LoDMultiplexerStreambuf->RemoveChannel(*LogFile);
        LogFile->close();
        delete LogFile;
        LogFile = nullptr;
        CMN_LOG_CLASS_INIT_DEBUG << "UseSeparateLogFile: closed and removed previous log file for component \""
                                 << Name << "\"" << std::endl;
    }
    LogFile = new std::ofstream(filename.c_str(), std::ios::out | std::ios::trunc);
    if (!LogFile->is_open()) {
        CMN_LOG_CLASS_INIT_ERROR << "UseSeparateLogFile: can't open log file \"" << filename << "\" for component \""
                                 << Name << "\"" << std::endl;
        return;
    }
    CMN_LOG_CLASS_INIT_DEBUG << "UseSeparateLogFile: opened log file \"" << filename << "\" for component \"" << Name
                             << "\"" << std::endl;
    LoDMultiplexerStreambuf->AddChannel(*LogFile, 0xFF);
    if (forwardToLogger) {
        // With forwarding, each line goes to the file and to the global logger's multiplexer;
        // without it, to the file alone.
        LoDMultiplexerStreambuf->AddMultiplexer(cmnLogger::GetMultiplexer());
    }
    UseSeparateLogFileFlag = true;
}

std::string mtsComponent::DefaultLogFileName(const std::string & componentName, const std::string & dateTime)
{
    // Component "arm/left" gives "arm_left-log.txt", and with the date text "D" it gives
    // "arm_left-D-log.txt". The date text is taken as it is; only the component's name is
    // filtered.
    return SafeFileName(componentName) + (dateTime.empty() ? std::string() : "-" + dateTime) + "-log.txt";
}

void mtsComponent::UseSeparateLogFileDefault(bool forwardToLogger)
{
    UseSeparateLogFile(DefaultLogFileName(Name), forwardToLogger);
}

void mtsComponent::UseSeparateLogFileDefaultWithDate(bool forwardToLogger)
{
    std::string dateTime;
    osaGetDateTimeString(dateTime, '-');
    UseSeparateLogFile(DefaultLogFileName(Name, dateTime), forwardToLogger);
}

void mtsComponent::CloseLogFile(void)
{
    // The multiplexer refers to the file's stream, so it is emptied and deleted first. Both
    // pointers return to null, so a second call does nothing.
    if (LoDMultiplexerStreambuf) {
        LoDMultiplexerStreambuf->RemoveAllChannels();
        delete LoDMultiplexerStreambuf;
        LoDMultiplexerStreambuf = nullptr;
    }
    if (LogFile) {
        LogFile->close();
        delete LogFile;
        LogFile = nullptr;
    }
}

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
    // The services object belongs to the component, the interface to InterfacesRequiredList.
    // Initializing registers functions and event receivers with the interface; they stay unbound
    // until the local manager connects it, so requests to the manager's client fail until then.
    ManagerComponentServices = new mtsManagerComponentServices(required);
    ManagerComponentServices->InitializeInterfaceInternalRequired();
    CMN_LOG_CLASS_INIT_VERBOSE << "EnableDynamicComponentManagement: successfully initialized dynamic component management services"
                               << std::endl;
    return required;
}

bool mtsComponent::AddInterfaceInternal(bool useManagerComponentServices)
{
    // With services wanted, both results of EnableDynamicComponentManagement must be there, the
    // interface and the object; without them, the component can still be managed but gets no
    // services of its own.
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
    // A second call adds nothing and counts as success.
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
    // GetState is overloaded and the callable's constructor is a template, so the type has to be
    // spelled out for the compiler to choose the form that fills its argument.
    typedef void (mtsComponent::*StateGetter)(mtsComponentState &) const;
    // Makes the prototype object for a command's argument or result. The decay strips const and
    // reference from the declared type, as the traits are chosen by the plain type; a bool gets a
    // proxy, as it is no generic object.
    const auto prototype = [](const auto & value, const std::string & commandName) {
        return mtsArgumentTraits<std::decay_t<decltype(value)> >::ConditionalCreate(value, commandName);
    };
    const mtsEndUserInterfaceArg endUserArg;
    const mtsEventHandlerList handlerList;

    // Start, stop and resume are not queued: a queued call would wait for this component to
    // process its mailboxes, and one that is stopped may not do so.
    provided->AddCommandVoid(new mtsCallableVoidMethod<mtsComponent>(&mtsComponent::Start, this),
                             Commands::ComponentStart, MTS_COMMAND_NOT_QUEUED);
    provided->AddCommandVoid(new mtsCallableVoidMethod<mtsComponent>(&mtsComponent::Suspend, this),
                             Commands::ComponentStop, MTS_COMMAND_NOT_QUEUED);
    // Resume is the same method as start: the default Suspend leaves READY, the state from which
    // Start goes on.
    provided->AddCommandVoid(new mtsCallableVoidMethod<mtsComponent>(&mtsComponent::Start, this),
                             Commands::ComponentResume, MTS_COMMAND_NOT_QUEUED);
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
    // The bool result is written by CreateAndAddComponent, so the caller learns whether the
    // component was really created and added, not just whether the call ran.
    provided->AddCommandWriteReturn(new mtsCallableWriteReturnMethod<mtsComponent, mtsDescriptionComponent, bool>(
                                        &mtsComponent::CreateAndAddComponent, this),
                                    Commands::ComponentCreate,
                                    prototype(mtsDescriptionComponent(), Commands::ComponentCreate),
                                    prototype(false, Commands::ComponentCreate));
    // Same name as the void command above, but this one takes a payload and acts on the component
    // named in it, which need not be this one.
    provided->AddCommandWrite(new mtsCommandWrite<mtsComponent, mtsComponentStatusControl>(
                                  &mtsComponent::StartComponentByName, this, Commands::ComponentStart,
                                  mtsComponentStatusControl()));
    provided->AddEventWrite(EventGeneratorChangeState, mtsManagerComponentBase::EventNames::ChangeState,
                            mtsComponentStateChange());
    // Stored last, with release order: a thread that loads the pointer with acquire order and
    // finds it set also sees the commands and the event added above.
    InterfaceProvidedToManager.store(provided, std::memory_order_release);
    return true;
}

void mtsComponent::InterfaceInternalCommands_GetEndUserInterface(const mtsEndUserInterfaceArg & argin,
                                                                 mtsEndUserInterfaceArg & argout)
{
    CMN_ASSERT(argin.OriginalInterface);
    argout = argin;
    // The copy brought the request's pointer along; clearing it first means that an exception in
    // the next call leaves no stale interface in the answer.
    argout.EndUserInterface = nullptr;
    argout.EndUserInterface = argin.OriginalInterface->GetEndUserInterface(argin.UserName);
}

void mtsComponent::InterfaceInternalCommands_RemoveEndUserInterface(const mtsEndUserInterfaceArg & argin,
                                                                    mtsEndUserInterfaceArg & argout)
{
    CMN_ASSERT(argin.OriginalInterface);
    argout = argin;
    argout.EndUserInterface = argin.OriginalInterface->RemoveEndUserInterface(argin.EndUserInterface, argin.UserName);
}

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

void mtsComponent::CreateAndAddComponent(const mtsDescriptionComponent & argin, bool & argout)
{
    // Set before anything can fail, so both early returns report failure.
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

void mtsComponent::StartComponentByName(const mtsComponentStatusControl & argin)
{
    mtsComponent * component = mtsManagerLocal::GetInstance()->GetComponent(argin.ComponentName);
    if (!component) {
        CMN_LOG_CLASS_RUN_ERROR << Name << ": could not find component " << argin.ComponentName << " to start"
                                << std::endl;
        return;
    }
    const bool created = (component->GetState() == mtsComponentState::CONSTRUCTED);
    if (created) {
        // Create comes before Start for a component that was only constructed, and the delay
        // applies to this case alone; one that was already created starts at once.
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

std::string mtsObjectName(const mtsComponent * component)
{
    // Requires a component: the pointer is followed without a test, and mtsCallableMethodBinding
    // tests it before asking. A component "arm" gives "mtsComponent: arm", which the binding puts
    // between its text and the closing quote.
    return "mtsComponent: " + component->GetName();
}
