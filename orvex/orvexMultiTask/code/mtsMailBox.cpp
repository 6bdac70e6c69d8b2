/*
 * Passes queued calls from the side that writes them to the side that runs them. The Write
 * overloads put command pointers into one queue; ExecuteNext runs the front one through
 * mtsMailBoxDequeue and releases a caller that waits for it. DropQueuedCalls takes the same path
 * without running anything, so that arguments, flags and waiting callers are still dealt with. An
 * entry is first only peeked at, and is removed after that work is done.
 */
#include "mtsMailBox.h"

#include <mtsCallableReadBase.h>
#include <mtsCallableVoidBase.h>
#include <mtsCallableWriteReturnBase.h>
#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWriteBase.h>
#include <mtsCommandQueuedWriteReturn.h>

#include <cmnLogger.h>

#include <exception>

namespace {
    // The caller of the call being dequeued: released once the call is done.
    struct mtsMailBoxWaiter {
        // Set only when TakeBlockingCall succeeded; null means that there is nobody to release.
        mtsBlockingCallState * State = nullptr;
        // Stays false for calls with a result, which are blocking by their kind and carry no flag
        // that is read here.
        bool IsBlocking = false;
        // Chooses which of the two finished events Release triggers.
        bool IsReturn = false;
    };

    // The argument of a queued write leaves its queue when the call is done, also when it throws.
    class mtsMailBoxArgumentRelease
    {
    public:
        explicit mtsMailBoxArgumentRelease(mtsCommandQueuedWriteBase * command): Command(command) {}
        ~mtsMailBoxArgumentRelease() {
            // Removes the argument that ArgumentPeek showed. It has to stay queued until the
            // command has run, because Execute works on a reference to it.
            Command->ArgumentGet();
        }
    private:
        mtsCommandQueuedWriteBase * Command;
    };
}

// A null callable means that writing notifies nobody. Both dequeued commands start as null, so
// TriggerFinishedEvents does nothing until they are set.
mtsMailBox::mtsMailBox(const std::string & name, size_t size, mtsCallableVoidBase * postCommandQueuedCallable):
    CommandQueue(size, nullptr),
    Name(name),
    PostCommandQueuedCallable(postCommandQueuedCallable),
    PostCommandDequeuedCommand(nullptr),
    PostCommandReturnDequeuedCommand(nullptr)
{}

mtsMailBox::~mtsMailBox() = default;

bool mtsMailBox::Write(mtsCommandQueuedVoid * command)
{
    return WriteCommand(command);
}

bool mtsMailBox::Write(mtsCommandQueuedWriteBase * command)
{
    return WriteCommand(command);
}

bool mtsMailBox::Write(mtsCommandQueuedVoidReturn * command)
{
    return WriteCommand(command);
}

bool mtsMailBox::Write(mtsCommandQueuedWriteReturn * command)
{
    return WriteCommand(command);
}

bool mtsMailBox::WriteCommand(mtsCommandBase * command)
{
    const bool queued = CommandQueue.Put(command);
    // The callable runs whether or not Put accepted the command; only the returned flag tells the
    // writer if the call was queued.
    if (PostCommandQueuedCallable) {
        PostCommandQueuedCallable->Execute();
    }
    return queued;
}

// The kind is told by the argument count and Returns: only the queued kinds are ever written here
// (Write). A blocking call (every call with a result) is taken from
// its caller's state first: one its caller gave up is not waited for, and one with a result then
// does not run at all, since it would touch the caller's objects.
static bool mtsMailBoxDequeue(mtsCommandBase * command, bool run, mtsMailBoxWaiter & waiter,
                              mtsExecutionResult & result)
{
    const auto take = [&waiter](mtsBlockingCallState * state, bool isBlocking) {
        if (isBlocking && state->TakeBlockingCall()) {
            waiter.State = state;
        }
        return waiter.State != nullptr;
    };
    if (command->Returns()) {
        waiter.IsReturn = true;
        if (command->NumberOfArguments() == 0) {
            mtsCommandQueuedVoidReturn * commandVoidReturn = static_cast<mtsCommandQueuedVoidReturn *>(command);
            // The call is taken before run is tested: with run false, the other order would skip
            // the taking, and DropQueuedCalls would leave the caller waiting.
            if (take(commandVoidReturn, true) && run && commandVoidReturn->GetCallable()) {
                result = commandVoidReturn->GetCallable()->Execute(*commandVoidReturn->GetResultPointer());
            }
            return true;
        }
        if (command->NumberOfArguments() == 1) {
            mtsCommandQueuedWriteReturn * commandWriteReturn = static_cast<mtsCommandQueuedWriteReturn *>(command);
            if (take(commandWriteReturn, true) && run && commandWriteReturn->GetCallable()) {
                // Argument and result are both reached through pointers held by the command, hence
                // the need for a caller that still waits.
                result = commandWriteReturn->GetCallable()->Execute(*commandWriteReturn->GetArgumentPointer(),
                                                                    *commandWriteReturn->GetResultPointer());
            }
            return true;
        }
        return false;
    }
    if (command->NumberOfArguments() == 1) {
        mtsCommandQueuedWriteBase * commandWriteGeneric = static_cast<mtsCommandQueuedWriteBase *>(command);
        // The flag is fetched once for each dequeued call, also for a dropped one, to keep the
        // flags in step with the commands.
        waiter.IsBlocking = (commandWriteGeneric->BlockingFlagGet() == MTS_BLOCKING_CALL);
        // The answer is not used: a write whose caller gave up still runs, since its argument
        // comes from the command's own queue.
        take(commandWriteGeneric, waiter.IsBlocking);
        // Lives until the return below, so the argument is removed after Execute, and equally when
        // the call is dropped or has no actual command.
        const mtsMailBoxArgumentRelease release(commandWriteGeneric);
        mtsGenericObject * argument = commandWriteGeneric->ArgumentPeek();
        mtsCommandWriteBase * actualCommand = commandWriteGeneric->GetActualCommand();
        if (run && argument && actualCommand) {
            // Not blocking, because the call already runs here and the original caller is released
            // by the mailbox.
            result = actualCommand->Execute(*argument, MTS_NOT_BLOCKING_CALL);
        }
        return true;
    }
    if (command->NumberOfArguments() == 0) {
        mtsCommandQueuedVoid * commandVoid = static_cast<mtsCommandQueuedVoid *>(command);
        waiter.IsBlocking = (commandVoid->BlockingFlagGet() == MTS_BLOCKING_CALL);
        take(commandVoid, waiter.IsBlocking);
        // As with a write, a void call runs even if its caller has given up.
        if (run && commandVoid->GetCallable()) {
            result = commandVoid->GetCallable()->Execute();
        }
        return true;
    }
    return false;
}

bool mtsMailBox::ExecuteNext(void)
{
    mtsCommandBase * const * entry = CommandQueue.Peek();
    if (!entry) {
        return false;
    }
    mtsCommandBase * command = *entry;
    mtsMailBoxWaiter waiter;
    mtsExecutionResult result;
    // Argument and flag leave their queues, and the waiting caller is released, before the call
    // leaves the mailbox; failed calls release their caller too.
    const auto finish = [this, &waiter](void) {
        Release(waiter.State, waiter.IsReturn, mtsExecutionResult::RESULT_SUCCEEDED);
    };
    try {
        if (!mtsMailBoxDequeue(command, true, waiter, result)) {
            CMN_LOG_RUN_ERROR << "Class mtsMailBox: Invalid parameter in ExecuteNext" << std::endl;
            return false;
        }
    } catch (const std::exception & exception) {
        CMN_LOG_RUN_WARNING << "mtsMailbox \"" << Name << "\": ExecuteNext for command \"" << command->GetName()
                            << "\" caught exception \"" << exception.what() << "\"" << std::endl;
        // Unwinding has already removed a write's argument, so only the caller is left to release.
        // The entry is removed before the rethrow, or the next ExecuteNext would run the same
        // command again.
        finish();
        CommandQueue.Get();
        throw;
    } catch (...) {
        CMN_LOG_RUN_WARNING << "mtsMailbox \"" << Name << "\": ExecuteNext for command \"" << command->GetName()
                            << "\" caught exception, blocking = " << (waiter.IsBlocking ? 1 : 0) << std::endl;
        finish();
        CommandQueue.Get();
        throw;
    }
    finish();
    if (!result.IsOK()) {
        CMN_LOG_RUN_WARNING << "mtsMailbox \"" << Name << "\": ExecuteNext for command \"" << command->GetName()
                            << "\" failed, execution result is \"" << result << "\"" << std::endl;
    }
    CommandQueue.Get();
    // True means that a call was taken off the queue, not that it succeeded; a failed result is
    // only logged above.
    return true;
}

size_t mtsMailBox::DropQueuedCalls(void)
{
    size_t dropped = 0;
    // Peek is repeated after each Get, so the loop ends on an empty queue; three queued calls give
    // a return value of 3.
    for (mtsCommandBase * const * entry = CommandQueue.Peek(); entry; entry = CommandQueue.Peek()) {
        mtsMailBoxWaiter waiter;
        mtsExecutionResult unused;
        mtsMailBoxDequeue(*entry, false, waiter, unused);
        // RESULT_DISABLED lets a waiting caller tell a dropped call from one that ran.
        Release(waiter.State, waiter.IsReturn, mtsExecutionResult::RESULT_DISABLED);
        CommandQueue.Get();
        ++dropped;
    }
    return dropped;
}

void mtsMailBox::Release(mtsBlockingCallState * waitingCall, bool isReturn, mtsExecutionResult outcome)
{
    if (waitingCall) {
        waitingCall->FinishBlockingCall(outcome);
        // The two flags are opposites, so one release triggers at most one event: the first
        // command for void and write calls, the second for calls with a result.
        TriggerFinishedEvents(!isReturn, isReturn);
    }
}

void mtsMailBox::TriggerFinishedEvents(bool isBlocking, bool isReturn)
{
    if (isBlocking && PostCommandDequeuedCommand) {
        PostCommandDequeuedCommand->Execute(MTS_NOT_BLOCKING_CALL);
    } else if (isReturn && PostCommandReturnDequeuedCommand) {
        PostCommandReturnDequeuedCommand->Execute(MTS_NOT_BLOCKING_CALL);
    }
}

void mtsMailBox::SetSize(size_t size)
{
    // An unchanged size keeps the queued calls; any other size drops them first, so that no caller
    // is left waiting for a call lost in the resize.
    if (size == CommandQueue.GetSize()) {
        return;
    }
    DropQueuedCalls();
    CommandQueue.SetSize(size, nullptr);
}
