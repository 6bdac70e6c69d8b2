// mtsComponent: the registries of interfaces and state tables, and the walks of the queued calls
// (see the class comment for the lock and the walks).
#include <mtsComponent.h>

#include <mtsCommandWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsMailBox.h>
#include <mtsStateTable.h>

#include <cmnLogger.h>

#include <algorithm>

namespace {
    // The mutex is recursive because methods that hold it call others that take it again, as
    // RemoveInterfaceProvided does with GetInterfaceProvided. A plain mutex would block there for
    // good.
    typedef std::lock_guard<std::recursive_mutex> Lock;

    // the names of a list's interfaces, blanks left out
    template <class _type>
    std::vector<std::string> NamesInOrder(const std::vector<_type *> & list)
    {
        std::vector<std::string> names;
        names.reserve(list.size());
        for (const _type * item : list) {
            // A null entry stands for an interface removed while a walk of the queued calls was
            // under way. Code that goes through these lists must expect one.
            if (item) {
                names.push_back(item->GetName());
            }
        }
        return names;
    }

    template <class _type>
    unsigned int CountListed(const std::vector<_type *> & list)
    {
        // The list's size alone would count the blanks as well: five entries with one blank are
        // four interfaces.
        return static_cast<unsigned int>(list.size() - std::count(list.begin(), list.end(), nullptr));
    }

    // Deletes the interfaces of a list, newest first; blanks are passed over.
    template <class _type>
    void DeleteListed(std::vector<_type *> & list)
    {
        while (!list.empty()) {
            delete list.back();
            list.pop_back();
        }
    }
}

void mtsComponent::DeleteInterfaces(void)
{
    // Newest first, required before provided: a required interface's functions may be bound to
    // this component's own provided interfaces. Each provided interface takes its end-user copies
    // with it.
    Lock lock(InterfacesMutex);
    // Has to come before the deletions, since it reads the interfaces that are still in the lists.
    ReportConnectedInterfaces();
    // Cleared first, so that it can not be left pointing to an interface deleted below.
    InterfaceProvidedToManager = nullptr;
    // The two lists of removed interfaces hold those already taken out of the main lists whose
    // deletion was put off to the end of a walk. They are deleted here too, in case no walk has
    // done so.
    DeleteListed(RequiredRemovedDuringPass);
    DeleteListed(InterfacesRequiredList);
    DeleteListed(ProvidedRemovedDuringPass);
    DeleteListed(InterfacesProvidedList);
}

void mtsComponent::ToStream(std::ostream & outputStream) const
{
    Lock lock(InterfacesMutex);
    outputStream << "Component name: " << Name << std::endl;
    InterfacesProvidedOrOutput.ToStream(outputStream);
    InterfacesRequiredOrInput.ToStream(outputStream);
}

// Takes no lock itself: the caller must hold InterfacesMutex, as DeleteInterfaces does. It only
// logs and changes no connection.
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
        // Gives one line for each user, so an interface that still serves three users is reported
        // three times.
        for (const std::string & user : provided->GetNamesOfEndUserInterfaces()) {
            CMN_LOG_CLASS_INIT_ERROR << prefix << "provided interface \"" << provided->GetName()
                                     << "\" still serves user \"" << user << "\"" << advice << std::endl;
        }
    }
}

mtsInterfaceProvided * mtsComponent::AddInterfaceProvided(const std::string & interfaceName,
                                                          mtsInterfaceQueueingPolicy queueingPolicy, bool isProxy)
{
    mtsInterfaceQueueingPolicy policy = MTS_COMMANDS_SHOULD_NOT_BE_QUEUED;
    // Following the component's policy means no queueing here. A value other than the two tested
    // ends up as queueing, with a warning, because the queued commands then wait until the
    // component processes them.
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
        // After a refusal no registry knows the new object, so it has to be deleted here.
        delete interfaceProvided;
        return nullptr;
    }
    // The map and the list must be kept in step: the map finds an interface by name, while the
    // list keeps the order of adding, which the walks and the deletion rely on.
    InterfacesProvidedList.push_back(interfaceProvided);
    return interfaceProvided;
}

// At this level the request can only fail: it is logged and answered with null, so a caller must
// be ready for null.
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
    // The method called here takes the lock itself and does not take over the object when it
    // refuses, which is why the delete below is needed.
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

// The component owns the interface only after success, when its place in the list leads to its
// later deletion. When the answer is null, the object still belongs to the caller.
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
    // A refused interface is null and is passed on as such; the system events are added only to
    // one that has been registered.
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

mtsInterfaceProvidedOrOutput * mtsComponent::GetInterfaceProvidedOrOutput(const std::string & interfaceName) const
{
    // The lock covers the lookup alone. The returned pointer is good only as long as the interface
    // is not removed, which the caller has to see to.
    Lock lock(InterfacesMutex);
    return InterfacesProvidedOrOutput.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE);
}

mtsInterfaceProvided * mtsComponent::GetInterfaceProvided(const std::string & interfaceName) const
{
    // cast under the lock: the cast reads the object, which a removal on another thread frees
    Lock lock(InterfacesMutex);
    // The map also holds output interfaces, so null means either that the name is unknown or that
    // it belongs to an interface of another kind.
    return dynamic_cast<mtsInterfaceProvided *>(InterfacesProvidedOrOutput.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE));
}

mtsInterfaceRequiredOrInput * mtsComponent::GetInterfaceRequiredOrInput(const std::string & interfaceName) const
{
    Lock lock(InterfacesMutex);
    return InterfacesRequiredOrInput.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE);
}

mtsInterfaceRequired * mtsComponent::GetInterfaceRequired(const std::string & interfaceName) const
{
    // cast under the lock: the cast reads the object, which a removal on another thread frees
    Lock lock(InterfacesMutex);
    return dynamic_cast<mtsInterfaceRequired *>(InterfacesRequiredOrInput.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE));
}

mtsInterfaceProvidedOrOutput * mtsComponent::GetConnectedInterface(const std::string & requiredInterfaceName) const
{
    const mtsInterfaceRequiredOrInput * interfaceRequired = GetInterfaceRequiredOrInput(requiredInterfaceName);
    // Null stands both for an unknown name and for an interface that is not connected; a caller
    // that needs the difference must look the interface up first.
    return interfaceRequired ? interfaceRequired->GetConnectedInterface() : nullptr;
}

mtsStateTable * mtsComponent::GetStateTable(const std::string & tableName) const
{
    Lock lock(InterfacesMutex);
    // A missing table is logged as an error, unlike the interface lookups above, which use the
    // verbose level for a miss.
    return StateTables.GetItem(tableName, CMN_LOG_LEVEL_INIT_ERROR);
}

std::vector<std::string> mtsComponent::GetNamesOfInterfacesProvided(void) const
{
    Lock lock(InterfacesMutex);
    return InterfacesProvidedOrOutput.GetNames();
}

std::vector<std::string> mtsComponent::GetNamesOfInterfacesRequired(void) const
{
    Lock lock(InterfacesMutex);
    return InterfacesRequiredOrInput.GetNames();
}

// Reads the list and not the map, so the names come in the order of adding, and interfaces known
// only to the map, such as outputs, are left out.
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

// Counts the same entries that GetNamesOfInterfacesProvidedOnly names, so the two agree as long as
// no interface is added or removed between the calls.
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

// The last step shared by both removals. The caller holds InterfacesMutex, has dealt with the
// connections and passes the log texts ready made. The name leaves the map first, so lookups no
// longer find the interface even when its deletion is put off.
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
    // During a walk the list must not shrink, because the walk goes by index. If B is removed from
    // A, B, C while index 1 is running, the list becomes A, null, C and index 2 still finds C; an
    // erase would move C to index 1 and the walk would miss it.
    if (PassDepth > 0) {
        // a walk of the queued calls may be running this interface's calls: it deletes it at its end
        *found = nullptr;
        RemovedDuringPass(item).push_back(item);
    } else {
        list.erase(found);
        delete item;
    }
    // The item may be deleted by now, so nothing below the branch may touch it; the text was built
    // beforehand by the caller.
    CMN_LOG_CLASS_RUN_VERBOSE << removed << std::endl;
    return true;
}

bool mtsComponent::RemoveInterfaceProvided(const std::string & interfaceName, bool skipDisconnect)
{
    // Held from the lookup to the end of the removal, so that another thread can not remove the
    // same interface in between.
    Lock lock(InterfacesMutex);
    mtsInterfaceProvided * interfaceProvided = GetInterfaceProvided(interfaceName);
    if (!interfaceProvided) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveInterfaceProvided: no provided interface found: \"" << interfaceName << "\""
                                << std::endl;
        return false;
    }
    const std::string failed = "RemoveInterfaceProvided: failed to remove provided interface \"" + interfaceName + "\"";
    // An interface that has an original is itself a copy, and copies go together with their
    // original, so it is not removed on its own.
    if (interfaceProvided->GetOriginalInterface()) {
        CMN_LOG_CLASS_RUN_ERROR << failed << ", did not get original interface." << std::endl;
        return false;
    }
    // If the users can not be disconnected, the interface stays registered. With skipDisconnect
    // the connections are not touched at all, so the caller must have undone them before.
    if (!skipDisconnect && !DisconnectUsersOf(interfaceProvided, interfaceName, failed)) {
        return false;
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
    // Disconnecting comes first because the object may be deleted right after, in Unregister. A
    // failure leaves the interface in both registries, and the removal can be tried again.
    if (!skipDisconnect && !DisconnectFromProvider(interfaceRequired, interfaceName, failed)) {
        return false;
    }
    return Unregister(InterfacesRequiredOrInput, InterfacesRequiredList, interfaceRequired, failed,
                      "RemoveInterfaceRequired: removed required interface \"" + interfaceName + "\"");
}

bool mtsComponent::AddStateTable(mtsStateTable * stateTable, bool addInterfaceProvided)
{
    const std::string tableName = stateTable->GetName();
    // A table named "Motion" would get the interface "StateTableMotion"; that name must still be
    // free among the provided interfaces.
    const std::string interfaceName = "StateTable" + tableName;
    {
        // The block ends the lock once the table is registered. Adding the interface takes it
        // again by itself.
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
            // False here speaks of the interface only: the table was registered above and stays
            // so.
            return false;
        }
        provided->AddCommandWrite(new mtsCommandWrite<mtsStateTable, mtsDouble>(&mtsStateTable::DataCollectionStart,
                                                                                stateTable, "StartCollection", mtsDouble()));
        provided->AddCommandWrite(new mtsCommandWrite<mtsStateTable, mtsDouble>(&mtsStateTable::DataCollectionStop,
                                                                                stateTable, "StopCollection", mtsDouble()));
        mtsMulticastCommandWriteBase * batchReady = provided->AddEventWrite("BatchReady", mtsStateTable::IndexRange());
        mtsMulticastCommandVoid * collectionStarted = provided->AddEventVoid("CollectionStarted");
        mtsMulticastCommandWriteBase * collectionStopped = provided->AddEventWrite("CollectionStopped", mtsUInt());
        mtsMulticastCommandWriteBase * progress = provided->AddEventWrite("Progress", mtsUInt());
        // Three of the four events have the same pointer type, so the compiler would not notice if
        // they were swapped; their order must match the parameters of SetDataCollectionEvents.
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
    explicit QueuedCallPass(mtsComponent & component): Component(component) {
        Lock lock(Component.InterfacesMutex);
        // A depth and not a flag, because walks can nest: a call run by one walk may itself
        // process queued calls and so start another.
        ++Component.PassDepth;
    }
    ~QueuedCallPass() {
        std::vector<mtsInterfaceProvided *> provided;
        std::vector<mtsInterfaceRequired *> required;
        {
            Lock lock(Component.InterfacesMutex);
            // With two nested walks the inner one takes the depth from 2 to 1 and leaves
            // everything in place, since the outer one still goes by index. The outer one reaches
            // 0 and tidies up.
            if (--Component.PassDepth > 0) {
                return;
            }
            CloseBlanks(Component.InterfacesProvidedList);
            CloseBlanks(Component.InterfacesRequiredList);
            // The swap empties the component's lists under the lock and leaves the objects to the
            // local ones, so they can be deleted after the lock has ended.
            provided.swap(Component.ProvidedRemovedDuringPass);
            required.swap(Component.RequiredRemovedDuringPass);
        }
        // without the lock, as a removal outside a walk deletes them
        DeleteListed(required);
        // Provided interfaces go last, in the same order as in DeleteInterfaces, since the
        // functions of a required one may be bound to them.
        DeleteListed(provided);
    }
    // the entry at that place (null for a blank), or false past the end
    template <class _interface>
    bool At(const std::vector<_interface *> & list, size_t index, _interface * & item) const {
        // The lock ends with this method, so the caller uses the item without it. The item stays
        // alive all the same, because a removal only blanks its place while PassDepth is above
        // zero.
        Lock lock(Component.InterfacesMutex);
        if (index >= list.size()) {
            return false;
        }
        item = list[index];
        return true;
    }

private:
    template <class _interface>
    static void CloseBlanks(std::vector<_interface *> & list) {
        // std::remove keeps the remaining interfaces in their order, so newest first still holds
        // for a later deletion.
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }

    mtsComponent & Component;
};

template <class _interface>
unsigned int mtsComponent::ProcessMailBoxesOf(const std::vector<_interface *> & list)
{
    // Must exist before the first place is read and until the loop has ended; it is what keeps the
    // places and the interfaces as they are while their calls run.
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

// Answers the sum of what the closed mailboxes report as dropped. The interface passed as keptOpen
// is left alone; with null, no provided interface is spared.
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
        // A required interface need not have a mailbox, so both a blank and a missing mailbox are
        // passed over.
        mtsMailBox * mailBox = required ? required->GetMailBox() : nullptr;
        if (mailBox) {
            dropped += mailBox->Close();
        }
    }
    return dropped;
}

// Stops at the first queued call it finds; the pass still ends properly on the early return. The
// answer holds for the moment of the check only, as another thread may queue a call right after
// it.
bool mtsComponent::HasQueuedCalls(void)
{
    const QueuedCallPass pass(*this);
    mtsInterfaceProvided * provided = nullptr;
    for (size_t index = 0; pass.At(InterfacesProvidedList, index, provided); ++index) {
        if (provided && provided->HasQueuedCalls()) {
            return true;
        }
    }
    mtsInterfaceRequired * required = nullptr;
    for (size_t index = 0; pass.At(InterfacesRequiredList, index, required); ++index) {
        const mtsMailBox * mailBox = required ? required->GetMailBox() : nullptr;
        if (mailBox && !mailBox->IsEmpty()) {
            return true;
        }
    }
    return false;
}

// Commands wait in the mailboxes of the provided interfaces. The answer is the sum of what these
// report, 0 when there is nothing to run.
unsigned int mtsComponent::ProcessQueuedCommands(void)
{
    return ProcessMailBoxesOf(InterfacesProvidedList);
}

// Event handlers wait on the side of the required interfaces, so a component that queues both
// commands and events has to call both methods.
unsigned int mtsComponent::ProcessQueuedEventHandlers(void)
{
    return ProcessMailBoxesOf(InterfacesRequiredList);
}
