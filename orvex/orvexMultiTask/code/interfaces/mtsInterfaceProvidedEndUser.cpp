// End-user copies of an original interface: made, listed and removed for each user, and the
// commands a user finds through its copy.
#include <mtsInterfaceProvided.h>

#include <algorithm>

// Creates, lists and destroys the copies of an original interface that are handed to its users,
// and finds commands for a user through such a copy. GetEndUserInterface builds a copy and lists
// it; RemoveEndUserInterface takes it off the list and deletes it, or leaves that to
// ProcessMailBoxes when a pass is running. EndUserInterfacesMutex guards the list and the user
// counter. Void and write commands are looked up in the copy itself when it has a mailbox and in
// the original otherwise. BuildEndUserInterfaceName joins both names, so interface "Arm" with user
// "GUI" gives "Arm[GUI]".
std::string mtsInterfaceProvided::BuildEndUserInterfaceName(const mtsInterfaceProvided * originalInterface,
                                                            const std::string & userName)
{
    return originalInterface->GetName() + "[" + userName + "]";
}

mtsInterfaceProvided * mtsInterfaceProvided::GetEndUserInterface(const std::string & userName)
{
    unsigned int userId;
    unsigned int mailBoxSize;
    unsigned int argumentQueuesSize;
    {
        std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
        // Incremented before it is read, so a counter at 2 makes this user #3. The settings are
        // copied out here because the constructor below runs without the lock.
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
    // Checked and listed under one hold of the lock, so the flag can't change under this mutex
    // between the test and the push_back. A copy with a closed mailbox is listed and returned all
    // the same.
    if (MailBoxesClosed) {
        // nobody will run its calls; fresh, it has neither writer nor queued call
        copy->CloseOwnMailBox();
    }
    EndUserInterfaces.push_back(EndUserEntry{userId, copy});
    return copy;
}

// Returns nullptr when the copy was removed and gives the argument back when it was refused; a
// null argument also yields nullptr, so that value alone doesn't prove a removal. Copies are
// matched by address, and userName serves only the log messages.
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
                // During a pass the entry stays in the vector with a null Copy, so this removal
                // doesn't shift the list under the pass, and the methods here that read the list
                // skip it. A second removal then no longer matches and ends in the not-found
                // branch.
                if (PassDepth > 0) {
                    // ProcessMailBoxes may be draining this very copy: it destroys it when done
                    entry->Copy = nullptr;
                    RemovedDuringPass.push_back(interfaceProvided);
                } else {
                    EndUserInterfaces.erase(entry);
                    destroyNow = true;
                }
                break;
            }
        }
    }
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
    // Deleted after the lock is released, so the copy's destructor doesn't run while this call
    // holds the list mutex.
    if (destroyNow) {
        delete interfaceProvided;
    }
    return nullptr;
}

std::vector<std::string> mtsInterfaceProvided::GetNamesOfEndUserInterfaces(void) const
{
    std::vector<std::string> names;
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    for (const EndUserEntry & entry : EndUserInterfaces) {
        if (entry.Copy) {
            names.push_back(entry.Copy->UserName);
        }
    }
    return names;
}

// The lock ends with the return, so the pointer is good only until that copy is removed. Names
// aren't checked for uniqueness on creation: of two copies for one user, the one listed first is
// found.
mtsInterfaceProvided * mtsInterfaceProvided::FindEndUserInterfaceByName(const std::string & userName) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    for (const EndUserEntry & entry : EndUserInterfaces) {
        if (entry.Copy && (entry.Copy->UserName == userName)) {
            return entry.Copy;
        }
    }
    return nullptr;
}

// Only addresses are compared and candidate is never dereferenced, so it may point to a copy that
// is already gone. The cast brings both sides to the same base type.
bool mtsInterfaceProvided::ListsEndUserInterface(const mtsInterfaceProvidedOrOutput * candidate) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    for (const EndUserEntry & entry : EndUserInterfaces) {
        if (entry.Copy && (static_cast<const mtsInterfaceProvidedOrOutput *>(entry.Copy) == candidate)) {
            return true;
        }
    }
    return false;
}

unsigned int mtsInterfaceProvided::DecreaseUserCounter(void)
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    // Stops at 0, where an unsigned decrement would wrap around. Since the counter also numbers
    // the users, an id can come back: from 3 down to 2, the next copy is #3 again.
    if (UserCounter > 0) {
        --UserCounter;
    }
    return UserCounter;
}

unsigned int mtsInterfaceProvided::GetUserCounter(void) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    return UserCounter;
}

// Counts the copies still listed, which can differ from the counter: after three creations and one
// removal this gives 2, while the removal itself leaves UserCounter as it was.
unsigned int mtsInterfaceProvided::GetNumberOfEndUsers(void) const
{
    std::lock_guard<std::mutex> lock(EndUserInterfacesMutex);
    return static_cast<unsigned int>(
        std::count_if(EndUserInterfaces.begin(), EndUserInterfaces.end(),
                      [](const EndUserEntry & entry) { return entry.Copy != nullptr; }));
}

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

// The pointer to member picks the map, so one body serves all four getters and the choice of
// interface stays in CommandSource. A null source has already been logged there.
template <class _commandType>
_commandType * mtsInterfaceProvided::GetUserCommand(const char * getterName,
                                                    cmnNamedMap<_commandType> mtsInterfaceProvided::* map,
                                                    const std::string & commandName) const
{
    const mtsInterfaceProvided * source = CommandSource(getterName, commandName);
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

// Has no CommandSource check, so unlike the four getters above it doesn't turn away a call made on
// an original interface.
mtsCommandRead * mtsInterfaceProvided::GetCommandRead(const std::string & commandName) const
{
    return Original()->CommandsRead.GetItem(commandName, CMN_LOG_LEVEL_INIT_ERROR);
}

mtsCommandQualifiedRead * mtsInterfaceProvided::GetCommandQualifiedRead(const std::string & commandName) const
{
    return Original()->CommandsQualifiedRead.GetItem(commandName, CMN_LOG_LEVEL_INIT_ERROR);
}
