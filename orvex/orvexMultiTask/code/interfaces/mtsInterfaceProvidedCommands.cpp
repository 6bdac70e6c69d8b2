// Adding commands to an original interface: the queueing policy of each command, the queued or
// direct command made from a callable, and ready commands added as they are.
#include <mtsInterfaceProvided.h>

#include <mtsCallableQualifiedReadBase.h>
#include <mtsCallableReadBase.h>
#include <mtsCallableVoidBase.h>
#include <mtsCallableWriteReturnBase.h>
#include <mtsCommandFilteredQueuedWrite.h>
#include <mtsCommandFilteredWrite.h>
#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandQueuedWriteReturn.h>

namespace {
    // Gives the policy's enumerator name as log text. The two strings must stay in step with the
    // enumerators by hand, since nothing ties them together.
    const char * PolicyName(bool queues)
    {
        return queues ? "MTS_COMMANDS_SHOULD_BE_QUEUED" : "MTS_COMMANDS_SHOULD_NOT_BE_QUEUED";
    }
}

// Settles whether a command gets queued, combining its own policy with that of the interface. True
// comes back only when the interface itself queues: a command can opt out of queueing but can't
// opt in. For example, MTS_COMMAND_NOT_QUEUED on a queueing interface gives false, and
// MTS_COMMAND_QUEUED on a non-queueing one also gives false. methodName and commandName serve the
// log messages alone.
bool mtsInterfaceProvided::UseQueueBasedOnInterfacePolicy(mtsCommandQueueingPolicy queueingPolicy,
                                                          const std::string & methodName,
                                                          const std::string & commandName)
{
    // Any interface policy other than MTS_COMMANDS_SHOULD_BE_QUEUED counts as not queueing.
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
        // The request is refused but the command isn't: the false result makes the callers go on
        // and add a direct command, so a non-null return from them doesn't prove that queueing
        // took place.
        CMN_LOG_CLASS_INIT_ERROR << methodName << ": adding queued command \"" << commandName
                                 << "\" to provided interface \"" << GetFullName()
                                 << "\" which has beed created with policy " << PolicyName(false)
                                 << " is not possible.  The command will NOT be queued" << std::endl;
        return false;
    case MTS_COMMAND_NOT_QUEUED:
        // Both branches end in the same false; they differ in log level and text. Opting out of an
        // interface's queue moves the duty of thread safety to the method being called, hence the
        // more visible message.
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
    // Reached only when the value matches none of the three cases, for instance after an
    // enumerator is added without a case here. The fallback is a direct command.
    CMN_LOG_CLASS_INIT_ERROR << "UseQueueBasedOnInterfacePolicy: this case should nerver happen" << std::endl;
    return false;
}

// Hands an object to the interface for later deletion. Kept holds objects of unrelated types as
// void pointers, so each entry carries a deleter that casts back to the type known here; deleting
// through void * would be undefined. That type is the static one, often a base class such as
// mtsCallableVoidBase, so a derived object needs a virtual destructor in that base.
template <class _objectType>
void mtsInterfaceProvided::Keep(_objectType * object)
{
    Kept.emplace_back(object, [](void * kept) { delete static_cast<_objectType *>(kept); });
}

// Files a command built by the caller under the command's own name and returns the same pointer,
// or null on failure. nullNamesInterface only picks which message is logged for a null command.
template <class _commandType>
_commandType * mtsInterfaceProvided::AddReadyCommand(const char * operationName, bool nullNamesInterface,
                                                     cmnNamedMap<_commandType> & map, _commandType * command)
{
    if (!command) {
        if (nullNamesInterface) {
            CMN_LOG_CLASS_INIT_ERROR << operationName << ": attempt to add undefined command (null command pointer) to interface \""
                                     << GetFullName() << "\"" << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_ERROR << operationName << ": unable to create command \"\"" << std::endl;
        }
        return nullptr;
    }
    // A command the map refuses is not deleted here, unlike in AddCreatedCommand, because the
    // caller made it and still holds it.
    if (!map.AddItem(command->GetName(), command, CMN_LOG_LEVEL_INIT_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << operationName << ": unable to add command \"" << command->GetName() << "\""
                                 << std::endl;
        return nullptr;
    }
    return command;
}

// Files a command that was allocated on the caller's behalf, so a refusal by the map must also
// destroy it. The name is logged after that delete, so it must not refer to a string stored inside
// the command.
template <class _commandType>
_commandType * mtsInterfaceProvided::AddCreatedCommand(const char * operationName, bool queued, const std::string & name,
                                                       cmnNamedMap<_commandType> & map, _commandType * command)
{
    if (!map.AddItem(name, command, CMN_LOG_LEVEL_INIT_ERROR)) {
        delete command;
        CMN_LOG_CLASS_INIT_ERROR << operationName << (queued ? ": unable to add queued command \"" : ": unable to add command \"")
                                 << name << "\"" << std::endl;
        return nullptr;
    }
    return command;
}

// Common path for commands made from a callable: check the callable, let make build the command,
// file it, then keep the callable. make receives a bool by reference to report whether it chose a
// queued command; callers that never queue leave it false.
template <class _commandType, class _callableType, class _make>
_commandType * mtsInterfaceProvided::AddCallableCommand(const char * operationName, const std::string & interfaceName,
                                                        _callableType * callable, const std::string & name,
                                                        cmnNamedMap<_commandType> & map, _make make)
{
    // Checked before make runs, so a null callable neither allocates a command nor triggers the
    // queueing policy messages.
    if (!callable) {
        CMN_LOG_CLASS_INIT_ERROR << operationName << ": attempt to add undefined command (null callable pointer) to interface \""
                                 << interfaceName << "\"" << std::endl;
        return nullptr;
    }
    bool queued = false;
    // Kept as its own statement because make writes queued. Nested in the call below, the order of
    // evaluating the arguments would be unspecified and queued could be copied before it was set.
    _commandType * created = make(queued);
    _commandType * command = AddCreatedCommand(operationName, queued, name, map, created);
    // The callable is taken over only once its command is in the map. On failure the command is
    // gone but the callable still belongs to the caller, who may reuse or delete it.
    if (command) {
        Keep(callable);
    }
    return command;
}

mtsCommandVoid * mtsInterfaceProvided::AddCommandVoid(mtsCallableVoidBase * callable, const std::string & name,
                                                      mtsCommandQueueingPolicy queueingPolicy)
{
    // Supplies plain mtsCommandVoid construction as the way to make the direct command and leaves
    // the rest to the overload below.
    return AddCommandVoid(callable, name, queueingPolicy, [](mtsCallableVoidBase * callable, const std::string & name) {
        return new mtsCommandVoid(callable, name);
    });
}

// makeDirect lets a caller substitute its own kind of direct command. It is skipped when the
// command is queued, and used when MTS_COMMAND_QUEUED is refused by a non-queueing interface.
mtsCommandVoid * mtsInterfaceProvided::AddCommandVoid(mtsCallableVoidBase * callable, const std::string & name,
                                                      mtsCommandQueueingPolicy queueingPolicy,
                                                      MakeCommandVoidType makeDirect)
{
    return AddCallableCommand("AddCommandVoid", GetFullName(), callable, name, CommandsVoid,
                              [&](bool & queued) -> mtsCommandVoid * {
                                  // Written through the reference so that AddCallableCommand can
                                  // word its failure message to match the kind of command built.
                                  queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandVoid", name);
                                  if (queued) {
                                      return new mtsCommandQueuedVoid(callable, name, nullptr, 0);
                                  }
                                  return makeDirect(callable, name);
                              });
}

mtsCommandVoidReturn * mtsInterfaceProvided::AddCommandVoidReturn(mtsCallableReadBase * callable, const std::string & name,
                                                                  mtsGenericObject * resultPrototype,
                                                                  mtsCommandQueueingPolicy queueingPolicy)
{
    // The lambda spells out its return type because its two returns have different pointer types,
    // which deduction would reject. The prototype goes to whichever command is built; only the
    // callable is passed to Keep.
    return AddCallableCommand("AddCommandVoidReturn", GetFullName(), callable, name, CommandsVoidReturn,
                              [&](bool & queued) -> mtsCommandVoidReturn * {
                                  queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandVoidReturn", name);
                                  if (queued) {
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
    // Same scheme as AddCommandVoidReturn, with an argument prototype as well. Neither prototype
    // is checked for null here.
    return AddCallableCommand("AddCommandWriteReturn", GetFullName(), callable, name, CommandsWriteReturn,
                              [&](bool & queued) -> mtsCommandWriteReturn * {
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
    // Takes no queueing policy and always builds a direct command. The unnamed bool is left
    // untouched, so queued stays false in AddCallableCommand.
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

// Adds a write command directly or behind a queued wrapper. The result is the caller's own pointer
// in the direct case but a different object when queued, so callers must use the returned pointer.
mtsCommandWriteBase * mtsInterfaceProvided::AddCommandWrite(mtsCommandWriteBase * command,
                                                            mtsCommandQueueingPolicy queueingPolicy)
{
    if (!command) {
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandWrite: attempt to add undefined command (null pointer) to interface \""
                                 << GetFullName() << "\"" << std::endl;
        return nullptr;
    }
    const std::string name = command->GetName();
    // On the direct path the command itself goes into the map and isn't passed to Keep. If the map
    // refuses it, it stays with the caller.
    if (!UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandWrite", name)) {
        if (!CommandsWrite.AddItem(name, command, CMN_LOG_LEVEL_INIT_ERROR)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddCommandWrite: unable to add command \"" << name << "\"" << std::endl;
            return nullptr;
        }
        return command;
    }
    // The template argument is explicit because deduction would conflict: the map holds
    // mtsCommandWriteBase while the new object is a mtsCommandQueuedWriteGeneric.
    mtsCommandWriteBase * queued = AddCreatedCommand<mtsCommandWriteBase>(
        "AddCommandWrite", true, name, CommandsWrite, new mtsCommandQueuedWriteGeneric(nullptr, command, 0));
    // The map entry is the wrapper, so the original command needs an owner of its own. If filing
    // failed, only the wrapper was deleted and the command remains the caller's.
    if (queued) {
        Keep(command);
    }
    return queued;
}

// Spreads a filtered write over two maps. With a filter named "Check" and a command named "Move",
// CommandsInternal gets "Check" and "MoveWrite", while CommandsWrite gets the combined command as
// "Move". Either all three entries are made or none of this call's entries remain.
mtsCommandWriteBase * mtsInterfaceProvided::AddCommandFilteredWrite(mtsCommandQualifiedRead * filter,
                                                                    mtsCommandWriteBase * command,
                                                                    mtsCommandQueueingPolicy queueingPolicy)
{
    // A null filter or command returns null without a log message, unlike the other add methods.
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
    if (!CommandsInternal.AddItem(filterName, filter, CMN_LOG_LEVEL_INIT_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandFilteredWrite: unable to add filter \"" << name << "\"" << std::endl;
        return nullptr;
    }
    if (!CommandsInternal.AddItem(internalName, command, CMN_LOG_LEVEL_INIT_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandFilteredWrite: unable to add command \"" << name << "\"" << std::endl;
        // Only the filter is withdrawn. The entry under internalName was not made by this call, so
        // erasing that name could drop a command added earlier.
        withdraw(filterName);
        return nullptr;
    }
    mtsCommandWriteBase * filtered = nullptr;
    if (UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddCommandFilteredWrite", name)) {
        filtered = new mtsCommandFilteredQueuedWrite(filter, command);
    } else {
        filtered = new mtsCommandFilteredWrite(filter, command);
    }
    // The combined command takes the original name, so users look it up as they would a plain
    // write. It was allocated here and is deleted on refusal, whereas the filter and command are
    // merely unlisted.
    if (!CommandsWrite.AddItem(name, filtered, CMN_LOG_LEVEL_INIT_ERROR)) {
        delete filtered;
        withdraw(filterName);
        withdraw(internalName);
        CMN_LOG_CLASS_INIT_ERROR << "AddCommandFilteredWrite: unable to add queued command \"" << name << "\""
                                 << std::endl;
        return nullptr;
    }
    return filtered;
}

// Only logs; it changes no state and returns nothing, so the calling code must itself stop adding
// the command.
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

// Passes false, so a null command is reported as one that could not be created, with an empty
// name, rather than as an undefined command added to this interface.
mtsCommandRead * mtsInterfaceProvided::AddCommandRead(mtsCommandRead * command)
{
    return AddReadyCommand("AddCommandRead", false, CommandsRead, command);
}

mtsCommandQualifiedRead * mtsInterfaceProvided::AddCommandQualifiedRead(mtsCommandQualifiedRead * command)
{
    return AddReadyCommand("AddCommandQualifiedRead", false, CommandsQualifiedRead, command);
}
