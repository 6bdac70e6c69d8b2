/*
 * Builds and destroys provided interfaces and empties the mailboxes of their end-user copies. The
 * first constructor makes an original that records policy and sizes; the second makes a copy, with
 * clones of the queued commands on a mailbox of its own. ProcessMailBoxes, CloseMailBoxes and
 * HasQueuedCalls walk the copies through a MailBoxPass, which locks the list for one step at a
 * time. Deletion of copies removed meanwhile waits for the outermost pass to end, so a pointer
 * obtained from CopyAt stays usable throughout the walk.
 */
#include <mtsInterfaceProvided.h>

#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWriteBase.h>
#include <mtsCommandQueuedWriteReturn.h>
#include <mtsMailBox.h>

#include <algorithm>

CMN_IMPLEMENT_SERVICES(mtsInterfaceProvided)

namespace {
    const unsigned int DefaultQueueSize = 64;
}

// One walk of the list of copies by ProcessMailBoxes. Copies removed during the walk are blanked in
// the list and destroyed once the outermost walk ends, also when a queued call throws.
class mtsInterfaceProvided::MailBoxPass
{
public:
    explicit MailBoxPass(mtsInterfaceProvided & original): Original(original) {
        std::lock_guard<std::mutex> lock(Original.EndUserInterfacesMutex);
        // A depth and not a flag, since a queued call may start another walk. The inner pass then
        // takes the depth from 2 to 1 on leaving and cleans up nothing, which keeps the outer
        // walk's index valid.
        ++Original.PassDepth;
    }
    ~MailBoxPass() {
        // Filled under the lock but deleted after it is released: destroying a copy releases
        // blocked callers, and code that came back for this non-recursive mutex would deadlock.
        std::vector<mtsInterfaceProvided *> removed;
        {
            std::lock_guard<std::mutex> lock(Original.EndUserInterfacesMutex);
            if (--Original.PassDepth > 0) {
                return;
            }
            std::vector<EndUserEntry> & list = Original.EndUserInterfaces;
            // Blanks are squeezed out only when no walk is left, because erasing shifts places.
            // With A, blank, C and a walk about to read index 2, an earlier erase would move C to
            // index 1 and the walk would miss it.
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const EndUserEntry & entry) { return entry.Copy == nullptr; }),
                       list.end());
            removed.swap(Original.RemovedDuringPass);
        }
        for (mtsInterfaceProvided * copy : removed) {
            delete copy;
        }
    }
    // the copy at that place (null for a blank), or false past the end
    bool CopyAt(size_t index, mtsInterfaceProvided * & copy) const {
        // The size is read afresh at each step, so a copy appended during the walk is still
        // visited, and an index survives a reallocation of the vector where an iterator would not.
        std::lock_guard<std::mutex> lock(Original.EndUserInterfacesMutex);
        if (index >= Original.EndUserInterfaces.size()) {
            return false;
        }
        copy = Original.EndUserInterfaces[index].Copy;
        return true;
    }

private:
    // Must outlive the pass, whose destructor still locks its mutex and edits its list.
    mtsInterfaceProvided & Original;
};

mtsInterfaceProvided::mtsInterfaceProvided(const std::string & name, mtsComponent * component,
                                           mtsInterfaceQueueingPolicy queueingPolicy,
                                           mtsCallableVoidBase * postCommandQueuedCallable, bool isProxy):
    mtsInterfaceProvidedOrOutput(name, component),
    IsProxy(isProxy),
    QueueingPolicy(queueingPolicy),
    MailBoxSize(DefaultQueueSize),
    ArgumentQueuesSize(DefaultQueueSize),
    OriginalInterface(nullptr),
    EndUserInterface(false),
    UserName("OriginalInterface"),
    PostCommandQueuedCallable(postCommandQueuedCallable)
{
    if (queueingPolicy == MTS_COMMANDS_FOLLOW_COMPONENT_POLICY) {
        CMN_LOG_CLASS_INIT_ERROR << "constructor: interface queueing policy has not been set correctly for component \""
                                 << name << "\"" << std::endl;
    }
    if (postCommandQueuedCallable && (queueingPolicy == MTS_COMMANDS_SHOULD_NOT_BE_QUEUED)) {
        CMN_LOG_CLASS_INIT_ERROR << "constructor: a post command queued callable has been provided while queueing is turned off for component \""
                                 << name << "\"" << std::endl;
    }
    if (queueingPolicy == MTS_COMMANDS_SHOULD_NOT_BE_QUEUED) {
        // A size of 0 is what makes the copy constructor skip the mailbox and the cloning.
        MailBoxSize = 0;
    }
    SetUpMaps();
}

// The original must not be null, as the initializers already read from it. The post-queue callable
// is shared with the original, not duplicated.
mtsInterfaceProvided::mtsInterfaceProvided(mtsInterfaceProvided * originalInterface, const std::string & userName,
                                           unsigned int mailBoxSize, unsigned int argumentQueuesSize):
    mtsInterfaceProvidedOrOutput(BuildEndUserInterfaceName(originalInterface, userName),
                                 originalInterface->GetComponent()),
    IsProxy(originalInterface->IsProxy),
    QueueingPolicy(MTS_COMMANDS_SHOULD_BE_QUEUED),
    MailBoxSize(mailBoxSize),
    ArgumentQueuesSize(argumentQueuesSize),
    OriginalInterface(originalInterface),
    EndUserInterface(true),
    UserName(userName),
    PostCommandQueuedCallable(originalInterface->PostCommandQueuedCallable)
{
    SetUpMaps();
    // On this path the copy's command maps and Clones stay empty, so lookups have to be answered
    // by the original.
    if (mailBoxSize == 0) {
        // no mailbox: the users call the original's commands
        return;
    }
    // Has to exist before copyMap runs, since each clone is given this pointer.
    MailBox = new mtsMailBox(Name, mailBoxSize, PostCommandQueuedCallable);

    // Queued commands are cloned onto this copy's mailbox, all others shared with the original.
    const std::string fullName = GetFullName();
    // Fills one map of the copy from the original's. The clone argument answers null for a command
    // that is not queued, and the original's pointer is then entered under the same name.
    auto copyMap = [&](const char * kind, const auto & source, auto & target, auto clone) {
        for (const auto & entry : source) {
            auto * command = entry.second;
            auto * cloned = command ? clone(command) : nullptr;
            if (cloned) {
                // The record of what this copy must delete. Its maps mix clones with the
                // original's commands, so the destructor cannot go by them.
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
    // The dynamic cast inside each lambda decides whether a command is queued. Just the four kinds
    // that can be queued are copied; the constructor leaves the read and event maps empty.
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

// Run by both constructors before anything is entered. A new map needs a line here and, if it owns
// its elements, a DeleteAll in the original's part of the destructor.
void mtsInterfaceProvided::SetUpMaps(void)
{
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

mtsInterfaceProvided::~mtsInterfaceProvided()
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Class destructor" << std::endl;
    if (EndUserInterface) {
        // Calls still waiting are dropped, which releases a caller blocked on one of them; then the
        // copy's own go: clones, system events and mailbox. The shared commands are the original's.
        if (MailBox) {
            // Comes first because releasing a caller can raise this copy's system events, which
            // must still exist at that point.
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
        // An entry blanked during a walk holds null, which delete ignores; the copy it stood for
        // is in RemovedDuringPass, so none is deleted twice.
        delete entry.Copy;
    }
    for (mtsInterfaceProvided * copy : RemovedDuringPass) {
        delete copy;
    }
    CommandsVoid.DeleteAll();
    CommandsVoidReturn.DeleteAll();
    CommandsWrite.DeleteAll();
    CommandsWriteReturn.DeleteAll();
    CommandsRead.DeleteAll();
    CommandsQualifiedRead.DeleteAll();
    EventVoidGenerators.DeleteAll();
    EventWriteGenerators.DeleteAll();
    CommandsInternal.DeleteAll();
    // Last, because the commands deleted above may refer to the callables and wrapped commands
    // held here.
    Kept.clear();
}

// Prints this interface's own maps only, so a copy does not show the original's reads. Internal
// commands are left out.
void mtsInterfaceProvided::ToStream(std::ostream & outputStream) const
{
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
    // Compares with the mailbox size in force now: 128 against a mailbox of 64 warns, yet 128 is
    // stored.
    if (size > MailBoxSize) {
        CMN_LOG_CLASS_INIT_WARNING << "SetArgumentQueuesSize: interface \"" << GetFullName()
                                   << "\", argument queues size (" << size << ") greater than mailbox size ("
                                   << MailBoxSize << "), the extra space won't be used" << std::endl;
    }
    ArgumentQueuesSize = size;
}

void mtsInterfaceProvided::SetMailBoxAndArgumentQueuesSize(unsigned int size)
{
    // The mailbox goes first because the second call compares with it. Raising both from 64 to 256
    // in the other order would warn needlessly.
    SetMailBoxSize(size);
    SetArgumentQueuesSize(size);
}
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
        // Stays valid even if a call run below removes this very copy, since the pass puts off its
        // destruction.
        mtsMailBox * mailBox = copy ? copy->GetMailBox() : nullptr;
        if (mailBox) {
            // Calls that arrive during the draining are run and counted too. Copies holding 3, 0
            // and 2 calls give 5.
            while (mailBox->ExecuteNext()) {
                ++numberOfCommands;
            }
        }
    }
    return numberOfCommands;
}

size_t mtsInterfaceProvided::CloseMailBoxes(void)
{
    if (EndUserInterface) {
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
        // Set before the walk so that no copy slips through: one listed earlier is met by the
        // walk, one made later starts closed. Setting it afterwards would leave a gap between the
        // two.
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

bool mtsInterfaceProvided::HasQueuedCalls(void)
{
    if (EndUserInterface) {
        return false;
    }
    // This walk can be the outermost one too, so copies removed meanwhile may be destroyed on the
    // calling thread, also on the early return.
    const MailBoxPass pass(*this);
    mtsInterfaceProvided * copy;
    for (size_t index = 0; pass.CopyAt(index, copy); ++index) {
        const mtsMailBox * mailBox = copy ? copy->GetMailBox() : nullptr;
        // The answer holds for the moment of the test only; a user may queue a call right after
        // it.
        if (mailBox && !mailBox->IsEmpty()) {
            return true;
        }
    }
    return false;
}

size_t mtsInterfaceProvided::CloseOwnMailBox(void)
{
    // Only the clones are disabled. The other commands in the maps are the original's and serve
    // the other copies as well.
    for (mtsCommandBase * clone : Clones) {
        clone->Disable();
    }
    return MailBox ? MailBox->Close() : 0;
}
