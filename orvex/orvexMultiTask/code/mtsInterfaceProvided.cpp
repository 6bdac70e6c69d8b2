/*
 * Registers the commands and events a component offers and creates a separate copy of the
 * interface for each user. Commands are added to the original; GetEndUserInterface clones the
 * queued ones onto the copy's own mailbox and shares the rest. Users queue calls through their
 * copy, and ProcessMailBoxes on the original runs them in the provider's thread.
 * EndUserInterfacesMutex guards the list of copies, the walk depth and the closed flag, but the
 * command maps are used here without a lock. Commands therefore belong in place before users
 * connect: a copy with a mailbox does not see later additions.
 */
#include <mtsInterfaceProvided.h>

#include <mtsCallableQualifiedReadBase.h>
#include <mtsCallableReadBase.h>
#include <mtsCallableVoidBase.h>
#include <mtsCallableWriteReturnBase.h>
#include <mtsCommandFilteredQueuedWrite.h>
#include <mtsCommandFilteredWrite.h>
#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWriteBase.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandQueuedWriteReturn.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsMailBox.h>
#include <mtsMulticastCommandWriteGeneric.h>

#include <cmnSerializer.h>

#include <algorithm>
#include <array>
#include <sstream>

CMN_IMPLEMENT_SERVICES(mtsInterfaceProvided)

namespace {
    // Serves for the mailbox and the argument queues alike, so the defaults pass the comparison
    // made in SetArgumentQueuesSize.
    const unsigned int DefaultQueueSize = 64;

    const char * PolicyName(bool queues)
    {
        return queues ? "MTS_COMMANDS_SHOULD_BE_QUEUED" : "MTS_COMMANDS_SHOULD_NOT_BE_QUEUED";
    }

    template <class _commandType>
    size_t CountOf(const std::vector<_commandType *> & observers, const _commandType * handler)
    {
        return static_cast<size_t>(std::count(observers.begin(), observers.end(), handler));
    }
}

// One walk of the list of copies by ProcessMailBoxes. Copies removed during the walk are blanked in
// the list and destroyed once the outermost walk ends, also when a queued call throws.
class mtsInterfaceProvided::MailBoxPass
{
public:
    // A depth above 0 tells RemoveEndUserInterface to blank entries instead of erasing them, which
    // keeps the indexes used by CopyAt valid. It is a count because walks can nest: a queued call
    // that starts a walk of its own takes the depth from 1 to 2.
    explicit MailBoxPass(mtsInterfaceProvided & original): Original(original) {
        std::lock_guard<std::mutex> lock(Original.EndUserInterfacesMutex);
        ++Original.PassDepth;
    }
    ~MailBoxPass() {
        std::vector<mtsInterfaceProvided *> removed;
        {
            std::lock_guard<std::mutex> lock(Original.EndUserInterfacesMutex);
            // An inner walk ends here, for example when the depth goes from 2 to 1: the outer walk
            // still relies on its index and may be running a call of a removed copy.
            if (--Original.PassDepth > 0) {
                return;
            }
            // Blanks are closed up only now that no walk depends on the indexes: the entries A,
            // blank, C become A, C and keep their order.
            std::vector<EndUserEntry> & list = Original.EndUserInterfaces;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const EndUserEntry & entry) { return entry.Copy == nullptr; }),
                       list.end());
            // Taken over under the lock but deleted after it is released. A copy's destructor
            // drops waiting calls, and work set off by that may come back to this interface, whose
            // std::mutex must not be locked twice by one thread.
            removed.swap(Original.RemovedDuringPass);
        }
        for (mtsInterfaceProvided * copy : removed) {
            delete copy;
        }
    }
    // the copy at that place (null for a blank), or false past the end
    bool CopyAt(size_t index, mtsInterfaceProvided * & copy) const {
        // The size is read afresh at each step, so a user who connects during the walk is visited
        // too. The lock covers just this look-up; the pointer stays usable afterwards because
        // removal during a walk postpones the delete.
        std::lock_guard<std::mutex> lock(Original.EndUserInterfacesMutex);
        if (index >= Original.EndUserInterfaces.size()) {
            return false;
        }
        copy = Original.EndUserInterfaces[index].Copy;
        return true;
    }

private:
    mtsInterfaceProvided & Original;
};

// Builds the original interface, which holds the commands and creates the copies. It gets no
// mailbox of its own: MailBoxSize and ArgumentQueuesSize are the sizes handed to copies made
// later.
mtsInterfaceProvided::mtsInterfaceProvided(const std::string & name, mtsComponent * component,
                                           mtsInterfaceQueueingPolicy queueingPolicy,
                                           mtsCallableVoidBase * postCommandQueuedCallable, bool isProxy):
    mtsInterfaceProvidedOrOutput(name, component),
    IsProxy(isProxy),
    MailBox(nullptr),
    QueueingPolicy(queueingPolicy),
    MailBoxSize(DefaultQueueSize),
    ArgumentQueuesSize(DefaultQueueSize),
    BlockingCommandExecuted(nullptr),
    BlockingCommandReturnExecuted(nullptr),
    OriginalInterface(nullptr),
    EndUserInterface(false),
    UserName("OriginalInterface"),
    UserCounter(0),
    CommandsVoid("CommandsVoid", true),
    CommandsVoidReturn("CommandsVoidReturn", true),
    CommandsWrite("CommandsWrite", true),
    CommandsWriteReturn("CommandsWriteReturn", true),
    CommandsRead("CommandsRead", true),
    CommandsQualifiedRead("CommandsQualifiedRead", true),
    EventVoidGenerators("EventVoidGenerators", true),
    EventWriteGenerators("EventWriteGenerators", true),
    CommandsInternal("CommandsInternal", true),
    PostCommandQueuedCallable(postCommandQueuedCallable),
    MailBoxesClosed(false),
    PassDepth(0)
{
    // The component's policy has to be resolved by the caller before this point. The error is
    // logged and construction goes on; UseQueueBasedOnInterfacePolicy then treats the interface as
    // one that does not queue.
    if (queueingPolicy == MTS_COMMANDS_FOLLOW_COMPONENT_POLICY) {
        CMN_LOG_CLASS_INIT_ERROR << "constructor: interface queueing policy has not been set correctly for component \""
                                 << name << "\"" << std::endl;
    }
    if (postCommandQueuedCallable && (queueingPolicy == MTS_COMMANDS_SHOULD_NOT_BE_QUEUED)) {
        CMN_LOG_CLASS_INIT_ERROR << "constructor: a post command queued callable has been provided while queueing is turned off for component \""
                                 << name << "\"" << std::endl;
    }
    // Size 0 makes the copies skip the mailbox, so that their users reach the original's commands
    // directly.
    if (queueingPolicy == MTS_COMMANDS_SHOULD_NOT_BE_QUEUED) {
        MailBoxSize = 0;
    }
    SetUpMaps();
}

// Builds the copy for one user. originalInterface must not be null, since the initializer list
// already reads it. The sizes come as arguments because GetEndUserInterface has read them
// beforehand. With a mailbox, the copy takes a snapshot of four command maps: void, void return,
// write and write return.
mtsInterfaceProvided::mtsInterfaceProvided(mtsInterfaceProvided * originalInterface, const std::string & userName,
                                           unsigned int mailBoxSize, unsigned int argumentQueuesSize):
    mtsInterfaceProvidedOrOutput(BuildEndUserInterfaceName(originalInterface, userName),
                                 originalInterface->GetComponent()),
    IsProxy(originalInterface->IsProxy),
    MailBox(nullptr),
    QueueingPolicy(MTS_COMMANDS_SHOULD_BE_QUEUED),
    MailBoxSize(mailBoxSize),
    ArgumentQueuesSize(argumentQueuesSize),
    BlockingCommandExecuted(nullptr),
    BlockingCommandReturnExecuted(nullptr),
    OriginalInterface(originalInterface),
    EndUserInterface(true),
    UserName(userName),
    UserCounter(0),
    CommandsVoid("CommandsVoid", true),
    CommandsVoidReturn("CommandsVoidReturn", true),
    CommandsWrite("CommandsWrite", true),
    CommandsWriteReturn("CommandsWriteReturn", true),
    CommandsRead("CommandsRead", true),
    CommandsQualifiedRead("CommandsQualifiedRead", true),
    EventVoidGenerators("EventVoidGenerators", true),
    EventWriteGenerators("EventWriteGenerators", true),
    CommandsInternal("CommandsInternal", true),
    PostCommandQueuedCallable(originalInterface->PostCommandQueuedCallable),
    MailBoxesClosed(false),
    PassDepth(0)
{
    // Comes before the early return below, so that a copy without a mailbox has its maps set up as
    // well, and its system events can be added.
    SetUpMaps();
    if (mailBoxSize == 0) {
        // no mailbox: the users call the original's commands
        return;
    }
    MailBox = new mtsMailBox(Name, mailBoxSize, PostCommandQueuedCallable);

    // Queued commands are cloned onto this copy's mailbox, all others shared with the original.
    const std::string fullName = GetFullName();
    // A null from clone means that the command is not of the queued kind, and then the original's
    // own pointer goes into the map. The entry keeps the name it has in the source map in both
    // cases.
    auto copyMap = [&](const char * kind, const auto & source, auto & target, auto clone) {
        for (const auto & entry : source) {
            auto * command = entry.second;
            auto * cloned = command ? clone(command) : nullptr;
            if (cloned) {
                // Noted before it enters the map, so that the destructor frees the clone even when
                // AddItem refuses it. Shared commands are never noted here, because the original
                // deletes them.
                Clones.push_back(cloned);
                CMN_LOG_CLASS_INIT_VERBOSE << "factory constructor: cloned queued " << kind << " command \""
                                           << command->GetName() << "\" for \"" << fullName << "\"" << std::endl;
                target.AddItem(entry.first, cloned, CMN_LOG_LEVEL_INIT_ERROR);
            } else {
                CMN_LOG_CLASS_INIT_VERBOSE << "factory constructor: using existing pointer on " << kind << " command \""
                                           << (command ? command->GetName() : entry.first) << "\" for \""
                                           << fullName << "\"" << std::endl;
                target.AddItem(entry.first, command, CMN_LOG_LEVEL_INIT_ERROR);
            }
        }
    };
    // The cast decides: an mtsCommandQueuedVoid gets a clone, another kind gives null and is
    // shared. Read and qualified read commands and the events are not copied at all; the look-ups
    // for them turn to the original instead.
    copyMap("void", originalInterface->CommandsVoid, CommandsVoid,
            [&](mtsCommandVoid * command) -> mtsCommandVoid * {
                mtsCommandQueuedVoid * queued = dynamic_cast<mtsCommandQueuedVoid *>(command);
                return queued ? queued->Clone(MailBox, argumentQueuesSize) : nullptr;
            });
    copyMap("void return", originalInterface->CommandsVoidReturn, CommandsVoidReturn,
            [&](mtsCommandVoidReturn * command) -> mtsCommandVoidReturn * {
                mtsCommandQueuedVoidReturn * queued = dynamic_cast<mtsCommandQueuedVoidReturn *>(command);
                return queued ? queued->Clone(MailBox) : nullptr;
            });
    copyMap("write", originalInterface->CommandsWrite, CommandsWrite,
            [&](mtsCommandWriteBase * command) -> mtsCommandWriteBase * {
                mtsCommandQueuedWriteBase * queued = dynamic_cast<mtsCommandQueuedWriteBase *>(command);
                return queued ? queued->Clone(MailBox, argumentQueuesSize) : nullptr;
            });
    copyMap("write return", originalInterface->CommandsWriteReturn, CommandsWriteReturn,
            [&](mtsCommandWriteReturn * command) -> mtsCommandWriteReturn * {
                mtsCommandQueuedWriteReturn * queued = dynamic_cast<mtsCommandQueuedWriteReturn *>(command);
                return queued ? queued->Clone(MailBox) : nullptr;
            });
}

void mtsInterfaceProvided::SetUpMaps(void)
{
    // Both constructors run this ahead of the first AddItem, so no entry goes into a map without
    // an owner.
    CommandsVoid.SetOwner(*this);
    CommandsVoidReturn.SetOwner(*this);
    CommandsWrite.SetOwner(*this);
    CommandsWriteReturn.SetOwner(*this);
    CommandsRead.SetOwner(*this);
    CommandsQualifiedRead.SetOwner(*this);
    EventVoidGenerators.SetOwner(*this);
    EventWriteGenerators.SetOwner(*this);
    CommandsInternal.SetOwner(*this);
}

// Two different teardowns share this destructor: a copy frees what it made for itself, while the
// original frees its copies and then what was registered with it. The order within each follows
// who still points to whom.
mtsInterfaceProvided::~mtsInterfaceProvided()
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Class destructor" << std::endl;
    if (EndUserInterface) {
        // Calls still waiting are dropped, which releases a caller blocked on one of them; then the
        // copy's own go: clones, system events and mailbox. The shared commands are the original's.
        if (MailBox) {
            // Done while the finished events still exist, since AddSystemEvents gave the mailbox
            // pointers to them and they are deleted further down.
            MailBox->DropQueuedCalls();
        }
        for (mtsCommandBase * clone : Clones) {
            delete clone;
        }
        EventVoidGenerators.DeleteAll();
        delete MailBox;
        return;
    }
    // copies first: their clones run on the original's callables and commands
    for (const EndUserEntry & entry : EndUserInterfaces) {
        // A blanked entry is null, which delete accepts; the copy it stood for is in
        // RemovedDuringPass and goes next.
        delete entry.Copy;
    }
    for (mtsInterfaceProvided * copy : RemovedDuringPass) {
        delete copy;
    }
    // The public maps go before the objects their commands were built on: a filtered write refers
    // to a filter and a command held in CommandsInternal, and a queued write wraps a command held
    // in Kept.
    CommandsVoid.DeleteAll();
    CommandsVoidReturn.DeleteAll();
    CommandsWrite.DeleteAll();
    CommandsWriteReturn.DeleteAll();
    CommandsRead.DeleteAll();
    CommandsQualifiedRead.DeleteAll();
    EventVoidGenerators.DeleteAll();
    EventWriteGenerators.DeleteAll();
    CommandsInternal.DeleteAll();
    // Last of all, because the callables and wrapped write commands in here were handed as raw
    // pointers to the commands deleted above.
    Kept.clear();
}

void mtsInterfaceProvided::ToStream(std::ostream & outputStream) const
{
    // CommandsInternal is left out of the listing: its filters and inner write commands cannot be
    // obtained through the GetCommand methods, so they are no part of what a user sees.
    outputStream << "Provided Interface \"" << GetFullName() << "\"" << std::endl;
    CommandsVoid.ToStream(outputStream);
    CommandsVoidReturn.ToStream(outputStream);
    CommandsWrite.ToStream(outputStream);
    CommandsWriteReturn.ToStream(outputStream);
    CommandsRead.ToStream(outputStream);
    CommandsQualifiedRead.ToStream(outputStream);
    EventVoidGenerators.ToStream(outputStream);
    EventWriteGenerators.ToStream(outputStream);
}

void mtsInterfaceProvided::Cleanup(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Done base class Cleanup " << Name << std::endl;
}

void mtsInterfaceProvided::SetMailBoxSize(unsigned int size)
{
    if (QueueingPolicy == MTS_COMMANDS_SHOULD_NOT_BE_QUEUED) {
        CMN_LOG_CLASS_INIT_WARNING << "SetMailBoxSize: interface \"" << GetFullName()
                                   << "\" is not queuing commands, calling SetMailBoxSize has no effect" << std::endl;
    }
    MailBoxSize = size;
}

void mtsInterfaceProvided::SetArgumentQueuesSize(unsigned int size)
{
    if (QueueingPolicy == MTS_COMMANDS_SHOULD_NOT_BE_QUEUED) {
        CMN_LOG_CLASS_INIT_WARNING << "SetArgumentQueuesSize: interface \"" << GetFullName()
                                   << "\" is not queuing commands, calling SetArgumentQueuesSize has no effect" << std::endl;
    }
    // Compared with the mailbox size as it stands now: 100 against the default 64 is stored but
    // draws the warning. A size takes effect when a copy is made, so users already connected keep
    // the queues they have.
    if (size > MailBoxSize) {
        CMN_LOG_CLASS_INIT_WARNING << "SetArgumentQueuesSize: interface \"" << GetFullName()
                                   << "\", argument queues size (" << size << ") greater than mailbox size ("
                                   << MailBoxSize << "), the extra space won't be used" << std::endl;
    }
    ArgumentQueuesSize = size;
}

void mtsInterfaceProvided::SetMailBoxAndArgumentQueuesSize(unsigned int size)
{
    // The mailbox comes first, so that the check in the second call sees the new size. Going from
    // 64 to 128 the other way round would warn that 128 is greater than 64.
    SetMailBoxSize(size);
    SetArgumentQueuesSize(size);
}

// Decides whether a new command is queued, by combining its own policy with that of the interface.
// The answer is true in two cases, both on a queueing interface: the command follows the
// interface, or asks for queueing itself. Asking for it on an interface that does not queue is
// logged as an error and answered false, so the caller still adds the command, in its direct form.
bool mtsInterfaceProvided::UseQueueBasedOnInterfacePolicy(mtsCommandQueueingPolicy queueingPolicy,
                                                          const std::string & methodName,
                                                          const std::string & commandName)
{
    const bool interfaceQueues = (QueueingPolicy == MTS_COMMANDS_SHOULD_BE_QUEUED);
    switch (queueingPolicy) {
    case MTS_COMMAND_FOLLOWS_INTERFACE_POLICY:
        return interfaceQueues;
    case MTS_COMMAND_QUEUED:
        if (interfaceQueues) {
            CMN_LOG_CLASS_INIT_DEBUG << methodName << ": adding queued command \"" << commandName
                                     << "\" to provided interface \"" << GetFullName()
                                     << "\" which has beed created with policy " << PolicyName(true)
                                     << ", this is the default therefore there is no need to explicitely define the queueing policy"
                                     << std::endl;
            return true;
        }
        CMN_LOG_CLASS_INIT_ERROR << methodName << ": adding queued command \"" << commandName
                                 << "\" to provided interface \"" << GetFullName()
                                 << "\" which has beed created with policy " << PolicyName(false)
                                 << " is not possible.  The command will NOT be queued" << std::endl;
        return false;
    case MTS_COMMAND_NOT_QUEUED:
        // Opting out is accepted on a queueing interface. The method behind such a command can
        // then run at the same time as one that the provider's thread takes from a mailbox, hence
        // the louder message than in the other branch.
        if (interfaceQueues) {
            CMN_LOG_CLASS_INIT_VERBOSE << methodName << ": adding non queued command \"" << commandName
                                       << "\" to provided interface \"" << GetFullName()
                                       << "\" which has beed created with policy " << PolicyName(true)
                                       << ", thread safety has to be provided by the underlying method" << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_DEBUG << methodName << ": adding non queued command \"" << commandName
                                     << "\" to provided interface \"" << GetFullName()
                                     << "\" which has beed created with policy " << PolicyName(false)
                                     << ", this is the default therefore there is no need to explicitely define the queueing policy"
                                     << std::endl;
        }
        return false;
    }
    // Reached just for a value outside the three enumerators above; the command is then added
    // unqueued.
    CMN_LOG_CLASS_INIT_ERROR << "UseQueueBasedOnInterfacePolicy: this case should nerver happen" << std::endl;
    return false;
}

// Runs the waiting calls of the users in the calling thread and returns how many were executed.
// One mailbox is worked off before the next is looked at, in the order the users were listed: 3
// calls from the first user and 2 from the second give 5.
unsigned int mtsInterfaceProvided::ProcessMailBoxes(void)
{
    if (EndUserInterface) {
        CMN_LOG_CLASS_RUN_ERROR << "ProcessMailBoxes: called on end user interface for " << GetFullName() << std::endl;
        return 0;
    }
    unsigned int numberOfCommands = 0;
    const MailBoxPass pass(*this);
    mtsInterfaceProvided * copy;
    // no lock is held while a call runs: a call may connect or disconnect users of this interface
    for (size_t index = 0; pass.CopyAt(index, copy); ++index) {
        // A null copy was removed during a walk, and a copy made with size 0 has no mailbox; both
        // are passed over.
        mtsMailBox * mailBox = copy ? copy->GetMailBox() : nullptr;
        if (mailBox) {
            // A call may remove the very copy it came from. The mailbox stays valid for the next
            // turn of this loop, since the raised depth keeps that copy alive until the outermost
            // pass has ended.
            while (mailBox->ExecuteNext()) {
                ++numberOfCommands;
            }
        }
    }
    return numberOfCommands;
}

// Closes the mailboxes of the listed users and returns the sum of the calls they dropped. On a
// copy it does nothing and returns 0, because the list of users belongs to the original.
size_t mtsInterfaceProvided::CloseMailBoxes(void)
{
    if (EndUserInterface) {
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
        // Set before the walk so that no copy slips through: one listed earlier is reached by the
        // walk, and one listed later finds the flag under the same lock and is closed by
        // GetEndUserInterface.
        MailBoxesClosed = true;
    }
    size_t dropped = 0;
    // as ProcessMailBoxes walks: without the lock, since releasing a caller raises its events
    const MailBoxPass pass(*this);
    mtsInterfaceProvided * copy;
    for (size_t index = 0; pass.CopyAt(index, copy); ++index) {
        if (copy) {
            dropped += copy->CloseOwnMailBox();
        }
    }
    return dropped;
}

size_t mtsInterfaceProvided::CloseOwnMailBox(void)
{
    // The clones are disabled before the mailbox closes, so that new callers meet a disabled
    // command first. Shared commands are not among the clones and stay in use for the original's
    // other users. Without a mailbox there are no clones either, and the answer is 0.
    for (mtsCommandBase * clone : Clones) {
        clone->Disable();
    }
    return MailBox ? MailBox->Close() : 0;
}

template <class _objectType>
void mtsInterfaceProvided::Keep(_objectType * object)
{
    // Kept holds objects of different types behind void pointers. The deleter casts back to the
    // type known here, since deleting through a void pointer would run no destructor. The object
    // must have been allocated with new and must not be deleted elsewhere afterwards.
    Kept.emplace_back(object, [](void * kept) { delete static_cast<_objectType *>(kept); });
}

// Adding commands -------------------------------------------------------------------------------

template <class _commandType>
_commandType * mtsInterfaceProvided::AddReadyCommand(const char * operationName, bool nullNamesInterface,
                                                     cmnNamedMap<_commandType> & map, _commandType * command)
{
    // The flag picks one of two wordings for a null command, according to the calling overload;
    // null is returned in both cases.
    if (!command) {
        if (nullNamesInterface) {
            CMN_LOG_CLASS_INIT_ERROR << operationName << ": attempt to add undefined command (null command pointer) to interface \""
                                     << GetFullName() << "\"" << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_ERROR << operationName << ": unable to create command \"\"" << std::endl;
        }
        return nullptr;
    }
    // A refused command is not deleted: the caller made it and still owns it. Once entered, it is
    // deleted together with the map's other entries by the original's destructor.
    if (!map.AddItem(command->GetName(), command, CMN_LOG_LEVEL_INIT_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << operationName << ": unable to add command \"" << command->GetName() << "\""
                                 << std::endl;
        return nullptr;
    }
    return command;
}

template <class _commandType>
_commandType * mtsInterfaceProvided::AddCreatedCommand(const char * operationName, bool queued, const std::string & name,
                                                       cmnNamedMap<_commandType> & map, _commandType * command)
{
    // Unlike in AddReadyCommand, a refused command is deleted here, because it was created within
    // this class and no outside caller has a pointer to it.
    if (!map.AddItem(name, command, CMN_LOG_LEVEL_INIT_ERROR)) {
        delete command;
        CMN_LOG_CLASS_INIT_ERROR << operationName << (queued ? ": unable to add queued command \"" : ": unable to add command \"")
                                 << name << "\"" << std::endl;
        return nullptr;
    }
    return command;
}

template <class _commandType, class _callableType, class _make>
_commandType * mtsInterfaceProvided::AddCallableCommand(const char * operationName, const std::string & interfaceName,
                                                        _callableType * callable, const std::string & name,
                                                        cmnNamedMap<_commandType> & map, _make make)
{
    // Common path for commands built on a callable. After this check, make builds the command and
    // reports through its bool whether it is the queued kind, and AddCreatedCommand enters or
    // deletes it. Nothing has been created yet at this point, so a null callable leaves no trace
    // but the log line.
    if (!callable) {
        CMN_LOG_CLASS_INIT_ERROR << operationName << ": attempt to add undefined command (null callable pointer) to interface \""
                                 << interfaceName << "\"" << std::endl;
        return nullptr;
    }
    bool queued = false;
    // Kept as a statement of its own: inside the argument list below, queued could be read before
    // make has set it.
    _commandType * created = make(queued);
    _commandType * command = AddCreatedCommand(operationName, queued, name, map, created);
    if (command) {
        // The callable passes to this interface only on success. When the map has refused the
        // name, the callable still belongs to the caller, who has to dispose of it or try again.
        Keep(callable);
    }
    return command;
}

mtsCommandVoid * mtsInterfaceProvided::AddCommandVoid(mtsCallableVoidBase * callable, const std::string & name,
                                                      mtsCommandQueueingPolicy queueingPolicy)
{
    return AddCommandVoid(callable, name, queueingPolicy, [](mtsCallableVoidBase * callable, const std::string & name) {
        return new mtsCommandVoid(callable, name);
    });
}

// makeDirect is used only when the command is not queued; a queued one is an mtsCommandQueuedVoid
// whatever factory was passed.
mtsCommandVoid * mtsInterfaceProvided::AddCommandVoid(mtsCallableVoidBase * callable, const std::string & name,
                                                      mtsCommandQueueingPolicy queueingPolicy,
                                                      MakeCommandVoidType makeDirect)
{
    return AddCallableCommand("AddCommandVoid", GetFullName(), callable, name, CommandsVoid,
                              [&](bool & queued) -> mtsCommandVoid * {
                                  queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandVoid", name);
                                  if (queued) {
                                      // No mailbox and size 0: this command is the pattern from
                                      // which the copy constructor makes clones, and each clone
                                      // gets the user's mailbox and queue size.
                                      return new mtsCommandQueuedVoid(callable, name, nullptr, 0);
                                  }
                                  return makeDirect(callable, name);
                              });
}

mtsCommandVoidReturn * mtsInterfaceProvided::AddCommandVoidReturn(mtsCallableReadBase * callable, const std::string & name,
                                                                  mtsGenericObject * resultPrototype,
                                                                  mtsCommandQueueingPolicy queueingPolicy)
{
    return AddCallableCommand("AddCommandVoidReturn", GetFullName(), callable, name, CommandsVoidReturn,
                              [&](bool & queued) -> mtsCommandVoidReturn * {
                                  queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandVoidReturn", name);
                                  if (queued) {
                                      // The null is the mailbox here too; Clone supplies the real
                                      // one for each user that has one.
                                      return new mtsCommandQueuedVoidReturn(callable, name, resultPrototype, nullptr);
                                  }
                                  return new mtsCommandVoidReturn(callable, name, resultPrototype);
                              });
}

mtsCommandWriteReturn * mtsInterfaceProvided::AddCommandWriteReturn(mtsCallableWriteReturnBase * callable,
                                                                    const std::string & name,
                                                                    mtsGenericObject * argumentPrototype,
                                                                    mtsGenericObject * resultPrototype,
                                                                    mtsCommandQueueingPolicy queueingPolicy)
{
    return AddCallableCommand("AddCommandWriteReturn", GetFullName(), callable, name, CommandsWriteReturn,
                              [&](bool & queued) -> mtsCommandWriteReturn * {
                                  // Asked inside the lambda, and so after the null check: a
                                  // missing callable logs one error and no message about policies.
                                  queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandWriteReturn", name);
                                  if (queued) {
                                      return new mtsCommandQueuedWriteReturn(callable, name, argumentPrototype,
                                                                             resultPrototype, nullptr);
                                  }
                                  return new mtsCommandWriteReturn(callable, name, argumentPrototype, resultPrototype);
                              });
}

mtsCommandRead * mtsInterfaceProvided::AddCommandRead(mtsCallableReadBase * callable, const std::string & name,
                                                      mtsGenericObject * argumentPrototype)
{
    // Reads have no queueing policy. The bool is left false, the command is created in its direct
    // form, and copies do not clone it.
    return AddCallableCommand("AddCommandRead", GetFullName(), callable, name, CommandsRead, [&](bool &) {
        return new mtsCommandRead(callable, name, argumentPrototype);
    });
}

mtsCommandQualifiedRead * mtsInterfaceProvided::AddCommandQualifiedRead(mtsCallableQualifiedReadBase * callable,
                                                                        const std::string & name,
                                                                        mtsGenericObject * argument1Prototype,
                                                                        mtsGenericObject * argument2Prototype)
{
    // this one names the interface by its short name
    return AddCallableCommand("AddCommandQualifiedRead", Name, callable, name, CommandsQualifiedRead, [&](bool &) {
        return new mtsCommandQualifiedRead(callable, name, argument1Prototype, argument2Prototype);
    });
}

// Adds a ready-made write command, wrapped when it is to be queued. Unqueued, the command itself
// goes into the map; queued, the map holds the wrapper under the same name and the command moves
// to Kept. After a refusal the command still belongs to the caller in both cases.
mtsCommandWriteBase * mtsInterfaceProvided::AddCommandWrite(mtsCommandWriteBase * command,
                                                            mtsCommandQueueingPolicy queueingPolicy)
{
    if (!command) {
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandWrite: attempt to add undefined command (null pointer) to interface \""
                                 << GetFullName() << "\"" << std::endl;
        return nullptr;
    }
    const std::string name = command->GetName();
    if (!UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandWrite", name)) {
        if (!CommandsWrite.AddItem(name, command, CMN_LOG_LEVEL_INIT_ERROR)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddCommandWrite: unable to add command \"" << name << "\"" << std::endl;
            return nullptr;
        }
        return command;
    }
    mtsCommandWriteBase * queued = AddCreatedCommand<mtsCommandWriteBase>(
        "AddCommandWrite", true, name, CommandsWrite, new mtsCommandQueuedWriteGeneric(nullptr, command, 0));
    if (queued) {
        Keep(command);
    }
    return queued;
}

// Registers a write command combined with a filter. Both parts go into CommandsInternal and the
// combination into CommandsWrite under the command's name. With a command "SetGoal" and a filter
// "Clip", the internal keys are "Clip" and "SetGoalWrite", and users ask for "SetGoal".
mtsCommandWriteBase * mtsInterfaceProvided::AddCommandFilteredWrite(mtsCommandQualifiedRead * filter,
                                                                    mtsCommandWriteBase * command,
                                                                    mtsCommandQueueingPolicy queueingPolicy)
{
    if (!filter || !command) {
        return nullptr;
    }
    const std::string name = command->GetName();
    const std::string filterName = filter->GetName();
    const std::string internalName = name + "Write";
    // A refused filtered write leaves the filter and the command with the caller: the internal
    // entries are taken out again without deleting them.
    auto withdraw = [this](const std::string & entryName) {
        CommandsInternal.GetEntries().erase(entryName);
    };
    // The steps are ordered so that each failure has little to undo: a refused filter nothing, a
    // refused command the filter's entry, and a refused combination both entries.
    if (!CommandsInternal.AddItem(filterName, filter, CMN_LOG_LEVEL_INIT_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandFilteredWrite: unable to add filter \"" << name << "\"" << std::endl;
        return nullptr;
    }
    if (!CommandsInternal.AddItem(internalName, command, CMN_LOG_LEVEL_INIT_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandFilteredWrite: unable to add command \"" << name << "\"" << std::endl;
        withdraw(filterName);
        return nullptr;
    }
    mtsCommandWriteBase * filtered = nullptr;
    if (UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandFilteredWrite", name)) {
        filtered = new mtsCommandFilteredQueuedWrite(filter, command);
    } else {
        filtered = new mtsCommandFilteredWrite(filter, command);
    }
    if (!CommandsWrite.AddItem(name, filtered, CMN_LOG_LEVEL_INIT_ERROR)) {
        // The combination was created here and nobody else has it, so it is deleted, while its two
        // parts go back to the caller.
        delete filtered;
        withdraw(filterName);
        withdraw(internalName);
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandFilteredWrite: unable to add queued command \"" << name << "\""
                                 << std::endl;
        return nullptr;
    }
    return filtered;
}

void mtsInterfaceProvided::LogInvalidAccessor(const char * operationName, const std::string & name)
{
    CMN_LOG_CLASS_INIT_ERROR << operationName << ": invalid accessor for command " << name << std::endl;
}

mtsCommandVoid * mtsInterfaceProvided::AddCommandVoid(mtsCommandVoid * command)
{
    return AddReadyCommand("AddCommandVoid", true, CommandsVoid, command);
}

mtsCommandVoidReturn * mtsInterfaceProvided::AddCommandVoidReturn(mtsCommandVoidReturn * command)
{
    return AddReadyCommand("AddCommandVoidReturn", true, CommandsVoidReturn, command);
}

mtsCommandWriteReturn * mtsInterfaceProvided::AddCommandWriteReturn(mtsCommandWriteReturn * command)
{
    return AddReadyCommand("AddCommandWriteReturn", true, CommandsWriteReturn, command);
}

mtsCommandRead * mtsInterfaceProvided::AddCommandRead(mtsCommandRead * command)
{
    return AddReadyCommand("AddCommandRead", false, CommandsRead, command);
}

mtsCommandQualifiedRead * mtsInterfaceProvided::AddCommandQualifiedRead(mtsCommandQualifiedRead * command)
{
    return AddReadyCommand("AddCommandQualifiedRead", false, CommandsQualifiedRead, command);
}

// Events ------------------------------------------------------------------------------------------

namespace {
    // Serves both kinds of event: AddEvent is overloaded on the generator type, so the same call
    // reaches the void or the write map. A refused generator is deleted here, so after a null
    // answer the pointer that was passed in must not be used again.
    template <class _generatorType>
    _generatorType * EnterGenerator(mtsInterfaceProvided & owner, const char * operationName, const std::string & name,
                                    _generatorType * generator)
    {
        if (!generator) {
            CMN_LOG_CLASS_INSTANCE_INIT_ERROR(&owner) << operationName << ": unable to create multi-cast command for event \""
                                                      << name << "\"" << std::endl;
            return nullptr;
        }
        if (owner.AddEvent(name, generator)) {
            return generator;
        }
        delete generator;
        CMN_LOG_CLASS_INSTANCE_INIT_ERROR(&owner) << operationName << ": unable to add event \"" << name << "\""
                                                  << std::endl;
        return nullptr;
    }
}

mtsMulticastCommandVoid * mtsInterfaceProvided::AddEventGenerator(const char * operationName, const std::string & name,
                                                                  mtsMulticastCommandVoid * generator)
{
    return EnterGenerator(*this, operationName, name, generator);
}

mtsMulticastCommandWriteBase * mtsInterfaceProvided::AddEventGenerator(const char * operationName, const std::string & name,
                                                                       mtsMulticastCommandWriteBase * generator)
{
    return EnterGenerator(*this, operationName, name, generator);
}

mtsMulticastCommandVoid * mtsInterfaceProvided::AddEventVoid(const std::string & name)
{
    // The new generator goes straight into the call, as AddEventGenerator either enters it or
    // deletes it; the returned pointer is owned by the event map.
    return AddEventGenerator("AddEventVoid", name, new mtsMulticastCommandVoid(name));
}

mtsMulticastCommandWriteBase * mtsInterfaceProvided::AddEventWriteGeneric(const std::string & name,
                                                                          const mtsGenericObject & argumentPrototype)
{
    mtsMulticastCommandWriteBase * generator = new mtsMulticastCommandWriteGeneric(name, argumentPrototype);
    return AddEventGenerator("AddEventWriteGeneric", name, generator);
}

bool mtsInterfaceProvided::AddEventVoid(mtsFunctionVoid & eventTrigger, const std::string & name)
{
    mtsMulticastCommandVoid * generator = AddEventVoid(name);
    // Bind is reached only with an event at hand, so when the name was refused the trigger keeps
    // whatever it was bound to before.
    return generator && eventTrigger.Bind(generator);
}

bool mtsInterfaceProvided::BindEvent(mtsFunctionWrite & eventTrigger, mtsMulticastCommandWriteBase * generator)
{
    // generator may be null, as it comes unchecked from the call that creates the event.
    return generator && eventTrigger.Bind(generator);
}

bool mtsInterfaceProvided::AddEventWriteGeneric(mtsFunctionWrite & eventTrigger, const std::string & name,
                                                const mtsGenericObject & argumentPrototype)
{
    return BindEvent(eventTrigger, AddEventWriteGeneric(name, argumentPrototype));
}

// A name serves one kind of event, so the write map is searched before the void event is entered.
// That look-up runs at level none, since finding nothing is the normal case. On refusal the
// generator is not deleted; that is left to the caller, as EnterGenerator does.
bool mtsInterfaceProvided::AddEvent(const std::string & name, mtsMulticastCommandVoid * generator)
{
    if (EventWriteGenerators.GetItem(name, CMN_LOG_LEVEL_NONE)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "AddEvent (void): event " << name << " already exists as write event, ignored."
                                   << std::endl;
        return false;
    }
    return EventVoidGenerators.AddItem(name, generator, CMN_LOG_LEVEL_INIT_ERROR);
}

// The same rule from the other side: when a void event "Moved" exists, a write event "Moved" is
// refused.
bool mtsInterfaceProvided::AddEvent(const std::string & name, mtsMulticastCommandWriteBase * generator)
{
    if (EventVoidGenerators.GetItem(name, CMN_LOG_LEVEL_NONE)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "AddEvent (write): event " << name << " already exists as void event, ignored."
                                   << std::endl;
        return false;
    }
    return EventWriteGenerators.AddItem(name, generator, CMN_LOG_LEVEL_INIT_ERROR);
}

// Adds the two events that report finished blocking calls, one for calls without and one for calls
// with a returned value. GetEndUserInterface runs this on each new copy that is not a proxy, so
// the events are tied to that user's mailbox and not to those of other users.
bool mtsInterfaceProvided::AddSystemEvents(void)
{
    // each event is made the mailbox's finished event for its kind of call, when there is a mailbox
    auto addSystemEvent = [this](const char * name, const char * calls,
                                 bool returnCalls) -> mtsMulticastCommandVoid * {
        mtsMulticastCommandVoid * event = AddEventVoid(name);
        if (!event) {
            CMN_LOG_CLASS_INIT_ERROR << "AddSystemEvents: unable to add void event \"" << name << "\" to interface \""
                                     << GetFullName() << "\"" << std::endl;
        } else if (MailBox) {
            if (returnCalls) {
                MailBox->SetPostCommandReturnDequeuedCommand(event);
            } else {
                MailBox->SetPostCommandDequeuedCommand(event);
            }
        } else {
            // Not a failure: a copy made with size 0 has no mailbox, and the event is still
            // entered and returned.
            CMN_LOG_CLASS_INIT_VERBOSE << "AddSystemEvents: can not set mailbox post dequeued command for " << calls
                                       << " for interface \"" << GetFullName() << "\"" << std::endl;
        }
        return event;
    };
    BlockingCommandExecuted = addSystemEvent("BlockingCommandExecuted", "blocking commands", false);
    // After a first failure the second event is not attempted, and BlockingCommandReturnExecuted
    // keeps the value it had.
    if (!BlockingCommandExecuted) {
        return false;
    }
    BlockingCommandReturnExecuted = addSystemEvent("BlockingCommandReturnExecuted", "blocking return commands", true);
    return BlockingCommandReturnExecuted != nullptr;
}

mtsMulticastCommandVoid * mtsInterfaceProvided::GetEventVoid(const std::string & name) const
{
    if (!OriginalInterface) {
        return EventVoidGenerators.GetItem(name, CMN_LOG_LEVEL_INIT_ERROR);
    }
    // On a copy its own map comes first, since that is where its system events are, and then the
    // original is asked. Finding nothing here is usual, hence the debug level; a miss on the
    // original is logged as an error.
    mtsMulticastCommandVoid * event = EventVoidGenerators.GetItem(name, CMN_LOG_LEVEL_INIT_DEBUG);
    if (event) {
        CMN_LOG_CLASS_INIT_DEBUG << "GetEventVoid: found event \"" << name << "\" in provided interface \""
                                 << GetFullName() << "\"" << std::endl;
        return event;
    }
    CMN_LOG_CLASS_INIT_DEBUG << "GetEventVoid: looking for event \"" << name << "\" in provided interface \""
                             << OriginalInterface->GetFullName() << "\"" << std::endl;
    return OriginalInterface->GetEventVoid(name);
}

mtsMulticastCommandWriteBase * mtsInterfaceProvided::GetEventWrite(const std::string & name) const
{
    // The constructor of a copy brings no write events over, so the question goes to the original.
    if (OriginalInterface) {
        return OriginalInterface->GetEventWrite(name);
    }
    return EventWriteGenerators.GetItem(name, CMN_LOG_LEVEL_INIT_ERROR);
}

// An event may refuse a handler (a write handler of another payload class) and ignores a null one:
// the answer is whether the handler observes the event afterwards.
template <class _handlerType, class _generatorType>
bool mtsInterfaceProvided::AttachObserver(_generatorType * event, _handlerType * handler)
{
    // Judged by the number of entries and not by mere presence: a handler that stood there once
    // and is refused stays at 1, which gives false, while going from 0 to 1 or from 1 to 2 gives
    // true.
    const size_t before = CountOf(event->GetCommands(), handler);
    event->AddCommand(handler);
    return CountOf(event->GetCommands(), handler) > before;
}

template <class _handlerType, class _generatorType>
bool mtsInterfaceProvided::DetachObserver(const char * kind, const std::string & eventName, _generatorType * event,
                                          _handlerType * handler)
{
    // Callers pass the result of their look-up without testing it, so an unknown event name ends
    // here.
    if (!event) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveObserver (" << kind << "): cannot find event named \"" << eventName << "\""
                                 << std::endl;
        return false;
    }
    if (!event->RemoveCommand(handler)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveObserver (" << kind << "): did not find handler for event " << eventName
                                 << std::endl;
        return false;
    }
    return true;
}

bool mtsInterfaceProvided::AddObserver(const std::string & eventName, mtsCommandVoid * handler)
{
    // On a copy this finds the copy's own system events first. A handler for
    // BlockingCommandExecuted is thus attached to the event of this one user, while a handler for
    // an ordinary event is attached to the original's event.
    mtsMulticastCommandVoid * event = GetEventVoid(eventName);
    if (event) {
        return AttachObserver(event, handler);
    }
    if (OriginalInterface) {
        return OriginalInterface->AddObserver(eventName, handler);
    }
    CMN_LOG_CLASS_INIT_ERROR << "AddObserver (void): cannot find event named \"" << eventName << "\"" << std::endl;
    return false;
}

bool mtsInterfaceProvided::AddObserver(const std::string & eventName, mtsCommandWriteBase * handler)
{
    if (OriginalInterface) {
        return OriginalInterface->AddObserver(eventName, handler);
    }
    // Looked up at debug level, because this method reports a miss itself further down and one
    // error line is enough.
    mtsMulticastCommandWriteBase * event = EventWriteGenerators.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (event) {
        return AttachObserver(event, handler);
    }
    CMN_LOG_CLASS_INIT_ERROR << "AddObserver (write): cannot find event named \"" << eventName << "\"" << std::endl;
    return false;
}

bool mtsInterfaceProvided::RemoveObserver(const std::string & eventName, mtsCommandVoid * handler)
{
    if (OriginalInterface) {
        // the copy's own events (the system events) are where AddObserver put their handlers
        mtsMulticastCommandVoid * own = EventVoidGenerators.GetItem(eventName, CMN_LOG_LEVEL_NONE);
        // A hit ends the search: when the handler is not attached to the copy's own event, the
        // answer is false and the original is not tried.
        if (own) {
            return DetachObserver("void", eventName, own, handler);
        }
        return OriginalInterface->RemoveObserver(eventName, handler);
    }
    return DetachObserver("void", eventName, GetEventVoid(eventName), handler);
}

bool mtsInterfaceProvided::RemoveObserver(const std::string & eventName, mtsCommandWriteBase * handler)
{
    if (OriginalInterface) {
        return OriginalInterface->RemoveObserver(eventName, handler);
    }
    return DetachObserver("write", eventName, EventWriteGenerators.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG), handler);
}

// Applies a whole list to the interface named inside it, which need not be this object, and
// records the outcome for each entry in out. The two lists may be the same object; otherwise the
// entries are copied first, so that in stays unchanged.
void mtsInterfaceProvided::ApplyObserverList(const char * operationName, bool add,
                                             const mtsEventHandlerList & in, mtsEventHandlerList & out)
{
    if (&out != &in) {
        out = in;
    }
    mtsInterfaceProvided * target = in.Provided;
    if (!target) {
        // a list that came through the raw form names no interface
        CMN_LOG_CLASS_RUN_ERROR << operationName << ": the list names no provided interface" << std::endl;
    }
    for (mtsEventHandlerList::InfoVoid & entry : out.VoidEvents) {
        // Without a target the call is skipped and Result becomes false, which also overwrites a
        // value left from an earlier use of the list.
        entry.Result = target && (add ? target->AddObserver(entry.EventName, entry.Handler)
                                      : target->RemoveObserver(entry.EventName, entry.Handler));
    }
    for (mtsEventHandlerList::InfoWrite & entry : out.WriteEvents) {
        entry.Result = target && (add ? target->AddObserver(entry.EventName, entry.Handler)
                                      : target->RemoveObserver(entry.EventName, entry.Handler));
    }
}

void mtsInterfaceProvided::AddObserverList(const mtsEventHandlerList & in, mtsEventHandlerList & out)
{
    ApplyObserverList("AddObserverList", true, in, out);
}

void mtsInterfaceProvided::RemoveObserverList(const mtsEventHandlerList & in, mtsEventHandlerList & out)
{
    ApplyObserverList("RemoveObserverList", false, in, out);
}

// End-user copies --------------------------------------------------------------------------------

std::string mtsInterfaceProvided::BuildEndUserInterfaceName(const mtsInterfaceProvided * originalInterface,
                                                            const std::string & userName)
{
    // An interface "Robot" and a user "Gui" give "Robot[Gui]". This runs while the base class of a
    // copy is being initialized, when the copy has no usable members yet, so it works from its
    // arguments alone.
    return originalInterface->GetName() + "[" + userName + "]";
}

// Creates a copy for one user and lists it. Each call makes a new copy, even for a user name that
// is already listed. The original keeps ownership: the pointer is valid until
// RemoveEndUserInterface or the original's destructor deletes the copy.
mtsInterfaceProvided * mtsInterfaceProvided::GetEndUserInterface(const std::string & userName)
{
    unsigned int userId;
    unsigned int mailBoxSize;
    unsigned int argumentQueuesSize;
    {
        std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
        // The number identifies the copy in log lines and is not unique for good: after users 1
        // and 2, one DecreaseUserCounter brings the counter back to 1, and the next user gets 2
        // again. Removal goes by address for that reason too.
        userId = ++UserCounter;
        UserName = userName;
        mailBoxSize = MailBoxSize;
        argumentQueuesSize = ArgumentQueuesSize;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "GetEndUserInterface: interface \"" << GetFullName() << "\" creating new copy (#"
                               << userId << ") for user \"" << userName << "\"" << std::endl;
    mtsInterfaceProvided * copy = new mtsInterfaceProvided(this, userName, mailBoxSize, argumentQueuesSize);
    // complete before it is listed, where the provider's thread may meet it
    if (!IsProxy) {
        copy->AddSystemEvents();
    }
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    if (MailBoxesClosed) {
        // nobody will run its calls; fresh, it has neither writer nor queued call
        copy->CloseOwnMailBox();
    }
    EndUserInterfaces.push_back(EndUserEntry{userId, copy});
    return copy;
}

// Takes a copy off the list and destroys it, now or at the end of a running walk. Null means that
// the copy is gone or about to go, and is also the answer to a null argument; otherwise the
// argument comes back unchanged and nothing was removed. A caller can thus assign the answer to
// its own pointer.
mtsInterfaceProvided * mtsInterfaceProvided::RemoveEndUserInterface(mtsInterfaceProvided * interfaceProvided,
                                                                    const std::string & userName)
{
    if (!interfaceProvided) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveEndUserInterface: interface \"" << GetFullName()
                                << "\": null provided interface" << std::endl;
        return nullptr;
    }
    if (OriginalInterface) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveEndUserInterface: interface \"" << GetFullName()
                                << "\": called on object that is not an original interface" << std::endl;
        return interfaceProvided;
    }
    // The argument is only compared with the listed copies, never read: two removals of one copy
    // may meet (a disconnection reaches a process both from its manager component and from the
    // global manager), and the second then holds a copy the first has destroyed.
    unsigned int userId = 0;
    bool found = false;
    bool destroyNow = false;
    {
        std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
        for (std::vector<EndUserEntry>::iterator entry = EndUserInterfaces.begin(); entry != EndUserInterfaces.end(); ++entry) {
            if (entry->Copy == interfaceProvided) {
                found = true;
                userId = entry->UserId;
                if (PassDepth > 0) {
                    // ProcessMailBoxes may be draining this very copy: it destroys it when done
                    entry->Copy = nullptr;
                    // With its entry blank, the copy disappears from the look-ups at once, while
                    // the object itself lives on until the pass deletes it.
                    RemovedDuringPass.push_back(interfaceProvided);
                } else {
                    // Erasing makes the iterator invalid, so the loop has to be left without
                    // another step; the break below sees to that.
                    EndUserInterfaces.erase(entry);
                    destroyNow = true;
                }
                break;
            }
        }
    }
    // Tested after the search and just to choose the message: the original is not in its own list,
    // and passing it deserves a clearer text than the general one for an unknown copy.
    if (!found && (interfaceProvided == this)) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveEndUserInterface: interface \"" << GetFullName()
                                << "\": parameter not an end-user interface" << std::endl;
        return interfaceProvided;
    }
    if (!found) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveEndUserInterface: interface \"" << GetFullName()
                                << "\" could not find end-user interface for user \"" << userName << "\"" << std::endl;
        return interfaceProvided;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "RemoveEndUserInterface: interface \"" << GetFullName() << "\" removing copy (#"
                              << userId << ") for user \"" << userName << "\"" << std::endl;
    if (destroyNow) {
        // Runs outside the lock for the same reason as in MailBoxPass: dropping the copy's waiting
        // calls may lead back into this interface.
        delete interfaceProvided;
    }
    return nullptr;
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfEndUserInterfaces(void) const
{
    std::vector<std::string> names;
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    for (const EndUserEntry & entry : EndUserInterfaces) {
        // A user whose removal is pending is no longer named, though its copy still exists. A name
        // used for two copies appears twice.
        if (entry.Copy) {
            names.push_back(entry.Copy->UserName);
        }
    }
    return names;
}

mtsInterfaceProvided * mtsInterfaceProvided::FindEndUserInterfaceByName(const std::string & userName) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    // Of two copies with the same user name, the one listed first is returned. The lock ends with
    // the search, so the pointer holds only as long as nobody removes that copy.
    for (const EndUserEntry & entry : EndUserInterfaces) {
        if (entry.Copy && (entry.Copy->UserName == userName)) {
            return entry.Copy;
        }
    }
    return nullptr;
}

bool mtsInterfaceProvided::ListsEndUserInterface(const mtsInterfaceProvidedOrOutput * candidate) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    for (const EndUserEntry & entry : EndUserInterfaces) {
        // Addresses are compared and the candidate is never read, so a pointer to a copy already
        // destroyed can be asked about. The cast brings both sides to the same base type first.
        if (entry.Copy && (static_cast<const mtsInterfaceProvidedOrOutput *>(entry.Copy) == candidate)) {
            return true;
        }
    }
    return false;
}

unsigned int mtsInterfaceProvided::DecreaseUserCounter(void)
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    // Stops at 0, as an unsigned counter would otherwise wrap round to its largest value.
    if (UserCounter > 0) {
        --UserCounter;
    }
    return UserCounter;
}

// Counts the copies created, less the calls of DecreaseUserCounter. RemoveEndUserInterface does
// not lower it, so it can differ from GetNumberOfEndUsers, which looks at the list itself.
unsigned int mtsInterfaceProvided::GetUserCounter(void) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    return UserCounter;
}

unsigned int mtsInterfaceProvided::GetNumberOfEndUsers(void) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    // Blanks are not counted: three entries of which one was blanked during a walk give 2.
    return static_cast<unsigned int>(
        std::count_if(EndUserInterfaces.begin(), EndUserInterfaces.end(),
                      [](const EndUserEntry & entry) { return entry.Copy != nullptr; }));
}

// Chooses whose map answers a request for a command that may be queued. A copy with a mailbox uses
// its own map, which holds its clones; a copy without one was given no commands and uses the
// original's. Asked on the original itself the answer is null with an error, because the queued
// commands there have no mailbox.
const mtsInterfaceProvided * mtsInterfaceProvided::CommandSource(const char * getterName,
                                                                 const std::string & commandName) const
{
    if (!OriginalInterface) {
        CMN_LOG_CLASS_INIT_ERROR << getterName << ": cannot retrieve command " << commandName
                                 << " from \"factory\" interface \"" << GetFullName()
                                 << "\", you must call GetEndUserInterface to make sure you are using an end-user interface"
                                 << std::endl;
        return nullptr;
    }
    return MailBox ? this : OriginalInterface;
}

template <class _commandType>
_commandType * mtsInterfaceProvided::GetUserCommand(const char * getterName,
                                                    cmnNamedMap<_commandType> mtsInterfaceProvided::* map,
                                                    const std::string & commandName) const
{
    const mtsInterfaceProvided * source = CommandSource(getterName, commandName);
    // map is a pointer to member, so the same kind of map, CommandsWrite for example, is picked
    // from whichever interface CommandSource has named. A null source was already logged there.
    return source ? (source->*map).GetItem(commandName, CMN_LOG_LEVEL_INIT_ERROR) : nullptr;
}

mtsCommandVoid * mtsInterfaceProvided::GetCommandVoid(const std::string & commandName) const
{
    return GetUserCommand("GetCommandVoid", &mtsInterfaceProvided::CommandsVoid, commandName);
}

mtsCommandVoidReturn * mtsInterfaceProvided::GetCommandVoidReturn(const std::string & commandName) const
{
    return GetUserCommand("GetCommandVoidReturn", &mtsInterfaceProvided::CommandsVoidReturn, commandName);
}

mtsCommandWriteBase * mtsInterfaceProvided::GetCommandWrite(const std::string & commandName) const
{
    return GetUserCommand("GetCommandWrite", &mtsInterfaceProvided::CommandsWrite, commandName);
}

mtsCommandWriteReturn * mtsInterfaceProvided::GetCommandWriteReturn(const std::string & commandName) const
{
    return GetUserCommand("GetCommandWriteReturn", &mtsInterfaceProvided::CommandsWriteReturn, commandName);
}

mtsCommandRead * mtsInterfaceProvided::GetCommandRead(const std::string & commandName) const
{
    // CommandSource is not involved: read commands are not cloned, so no mailbox has to be chosen,
    // and asking on the original is not treated as an error.
    return Original()->CommandsRead.GetItem(commandName, CMN_LOG_LEVEL_INIT_ERROR);
}

mtsCommandQualifiedRead * mtsInterfaceProvided::GetCommandQualifiedRead(const std::string & commandName) const
{
    return Original()->CommandsQualifiedRead.GetItem(commandName, CMN_LOG_LEVEL_INIT_ERROR);
}

// Names and descriptions -------------------------------------------------------------------------

std::vector<std::string> mtsInterfaceProvided::GetNamesOfCommands(void) const
{
    std::vector<std::string> names;
    // The names come grouped by kind, in the order of this list. Each kind has its own map, so a
    // name used for two kinds appears twice.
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
    // Taken through Original(), so the system events in a copy's own map do not show up among the
    // names.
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
    // Fields are matched with prototypes by position: field 0 receives prototype 0. Describe uses
    // one _count for both arrays, so a different number of fields and prototypes does not compile.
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
            bool complete = true;
            for (const std::string & name : names) {
                const _itemType * item = map.GetItem(name, CMN_LOG_LEVEL_RUN_DEBUG);
                if (!item) {
                    CMN_LOG_CLASS_INSTANCE_RUN_ERROR(&Owner) << "GetDescription: null " << kind << ": " << name << std::endl;
                    // One missing element does not end the work: the remaining names are still
                    // described and only the answer turns false.
                    complete = false;
                    continue;
                }
                // For void commands and events _count is 0: the search below finds nothing to
                // object to, the loop over the fields does not run, and the element carries just
                // its name.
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
                elements.push_back(element);
            }
            return complete;
        }

    private:
        std::string Serialize(const mtsGenericObject & prototype) {
            // Emptied before each prototype, so that the returned text holds this one alone,
            // although the stream and the serializer are used again.
            Stream.str("");
            Serializer.Serialize(prototype, true);
            return Stream.str();
        }

        const mtsInterfaceProvided & Owner;
        // Has to stay declared before Serializer, which is constructed on it: members are
        // initialized in the order of their declaration and destroyed in reverse.
        std::stringstream Stream;
        cmnSerializer Serializer;
    };
}

// Describes the commands and events kind by kind. Elements are appended, so the vectors in
// description should arrive empty. A false answer means that at least one element was left out;
// the others are filled in all the same.
bool mtsInterfaceProvided::GetDescription(mtsInterfaceCommon::InterfaceProvidedDescription & description)
{
    using namespace mtsInterfaceCommon;
    DescriptionWriter writer(*this);
    bool complete = true;
    // The call is evaluated whatever complete holds, since &= does not stop early as && would: one
    // incomplete kind does not keep the later ones from being described.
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
                                    // The order here must match the order of the two fields above.
                                    // Both are plain strings, so swapping one pair would compile
                                    // and store the second argument's prototype under the first.
                                    return Prototypes<2>{{command.GetArgument1Prototype(), command.GetArgument2Prototype()}};
                                });
    complete &= writer.Describe("void return command", GetNamesOfCommandsVoidReturn(), CommandsVoidReturn,
                                description.CommandsVoidReturn,
                                PrototypeFields<CommandVoidReturnElement, 1>{{&CommandVoidReturnElement::ResultPrototypeSerialized}},
                                [](const mtsCommandVoidReturn & command) {
                                    return Prototypes<1>{{command.GetResultPrototype()}};
                                });
    complete &= writer.Describe("write return command", GetNamesOfCommandsWriteReturn(), CommandsWriteReturn,
                                description.CommandsWriteReturn,
                                PrototypeFields<CommandWriteReturnElement, 2>{
                                    {&CommandWriteReturnElement::ArgumentPrototypeSerialized,
                                     &CommandWriteReturnElement::ResultPrototypeSerialized}},
                                [](const mtsCommandWriteReturn & command) {
                                    // The argument comes first and the result second, as in the
                                    // field list; the same caution about the order applies.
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
