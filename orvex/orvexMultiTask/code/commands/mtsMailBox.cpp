#include "mtsMailBox.h"

#include <mtsCallableReadBase.h>
#include <mtsCallableVoidBase.h>
#include <mtsCallableWriteReturnBase.h>
#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWriteBase.h>
#include <mtsCommandQueuedWriteReturn.h>

#include <cmnLogRarely.h>
#include <cmnLogger.h>

#include <exception>
#include <thread>

// The caller of the call being dequeued: released once the call is done.
struct mtsMailBox::Waiter {
    mtsBlockingCallState * State = nullptr;
    bool IsBlocking = false;
    bool IsReturn = false;
};

namespace {
    // The argument of a queued write leaves its queue when the call is done, also when it throws.
    class mtsMailBoxArgumentRelease
    {
    public:
        explicit mtsMailBoxArgumentRelease(mtsCommandQueuedWriteBase * command): Command(command) {}
        ~mtsMailBoxArgumentRelease() {
            Command->ArgumentGet();
        }
    private:
        mtsCommandQueuedWriteBase * Command;
    };
}

mtsMailBox::mtsMailBox(const std::string & name, size_t size, mtsCallableVoidBase * postCommandQueuedCallable):
    CommandQueue(size, Entry{nullptr, ENTRY_VOID}),
    Name(name),
    PostCommandQueuedCallable(postCommandQueuedCallable),
    PostCommandDequeuedCommand(nullptr),
    PostCommandReturnDequeuedCommand(nullptr)
{}

mtsMailBox::~mtsMailBox() = default;

// inline: the writes below call it directly, not through the library's symbol table
inline bool mtsMailBox::WriteCommand(mtsCommandBase * command, EntryKind kind)
{
    // sequentially consistent with Close: either this write sees the mailbox closed, or Close sees
    // the write under way and waits for its entry, which it then drops
    WritesUnderWay.fetch_add(1, std::memory_order_seq_cst);
    const bool queued = !Closed.load(std::memory_order_seq_cst) && CommandQueue.Put(Entry{command, kind});
    WritesUnderWay.fetch_sub(1, std::memory_order_release);
    if (PostCommandQueuedCallable) {
        PostCommandQueuedCallable->Execute();
    }
    return queued;
}

bool mtsMailBox::Write(mtsCommandQueuedVoid * command)
{
    return WriteCommand(command, ENTRY_VOID);
}

bool mtsMailBox::Write(mtsCommandQueuedWriteBase * command)
{
    return WriteCommand(command, ENTRY_WRITE);
}

bool mtsMailBox::Write(mtsCommandQueuedVoidReturn * command)
{
    return WriteCommand(command, ENTRY_VOID_RETURN);
}

bool mtsMailBox::Write(mtsCommandQueuedWriteReturn * command)
{
    return WriteCommand(command, ENTRY_WRITE_RETURN);
}

// A blocking call (every call with a result) is taken from its caller's state first: one its
// caller gave up is not waited for, and one with a result then does not run at all, since it would
// touch the caller's objects.
void mtsMailBox::Dequeue(const Entry & entry, bool run, Waiter & waiter, mtsExecutionResult & result)
{
    const auto take = [&waiter](mtsBlockingCallState * state, bool isBlocking) {
        if (isBlocking && state->TakeBlockingCall()) {
            waiter.State = state;
        }
        return waiter.State != nullptr;
    };
    switch (entry.Kind) {
    case ENTRY_VOID_RETURN: {
        waiter.IsReturn = true;
        mtsCommandQueuedVoidReturn * commandVoidReturn = static_cast<mtsCommandQueuedVoidReturn *>(entry.Command);
        if (take(commandVoidReturn, true) && run && commandVoidReturn->GetCallable()) {
            result = commandVoidReturn->GetCallable()->Execute(*commandVoidReturn->GetResultPointer());
        }
        break;
    }
    case ENTRY_WRITE_RETURN: {
        waiter.IsReturn = true;
        mtsCommandQueuedWriteReturn * commandWriteReturn = static_cast<mtsCommandQueuedWriteReturn *>(entry.Command);
        if (take(commandWriteReturn, true) && run && commandWriteReturn->GetCallable()) {
            result = commandWriteReturn->GetCallable()->Execute(*commandWriteReturn->GetArgumentPointer(),
                                                                *commandWriteReturn->GetResultPointer());
        }
        break;
    }
    case ENTRY_WRITE: {
        mtsCommandQueuedWriteBase * commandWriteGeneric = static_cast<mtsCommandQueuedWriteBase *>(entry.Command);
        waiter.IsBlocking = (commandWriteGeneric->BlockingFlagGet() == MTS_BLOCKING_CALL);
        take(commandWriteGeneric, waiter.IsBlocking);
        const mtsMailBoxArgumentRelease release(commandWriteGeneric);
        mtsGenericObject * argument = commandWriteGeneric->ArgumentPeek();
        mtsCommandWriteBase * actualCommand = commandWriteGeneric->GetActualCommand();
        if (run && argument && actualCommand) {
            result = actualCommand->Execute(*argument, MTS_NOT_BLOCKING_CALL);
        }
        break;
    }
    case ENTRY_VOID: {
        mtsCommandQueuedVoid * commandVoid = static_cast<mtsCommandQueuedVoid *>(entry.Command);
        waiter.IsBlocking = (commandVoid->BlockingFlagGet() == MTS_BLOCKING_CALL);
        take(commandVoid, waiter.IsBlocking);
        if (run && commandVoid->GetCallable()) {
            result = commandVoid->GetCallable()->Execute();
        }
        break;
    }
    }
}

bool mtsMailBox::ExecuteNext(void)
{
    const Entry * entry = CommandQueue.Peek();
    if (!entry) {
        return false;
    }
    // the slot is the writer's again once the call leaves the mailbox
    const Entry next = *entry;
    Waiter waiter;
    mtsExecutionResult result;
    // Argument and flag leave their queues and the call leaves the mailbox before the waiting caller
    // is released, so that a caller making its next call at once finds the slot free; failed calls
    // release their caller too. The caller is answered what the execution answered (a refused
    // argument, a method returning false); a call that threw, or had nothing to run, answers the
    // result's RESULT_UNDEFINED.
    const auto finish = [this, &waiter, &result](void) {
        if (waiter.State) {
            Release(waiter.State, waiter.IsReturn, result);
        }
    };
    try {
        Dequeue(next, true, waiter, result);
    } catch (const std::exception & exception) {
        CMN_LOG_RUN_WARNING << "mtsMailbox \"" << Name << "\": ExecuteNext for command \"" << next.Command->GetName()
                            << "\" caught exception \"" << exception.what() << "\"" << std::endl;
        CommandQueue.Get();
        finish();
        throw;
    } catch (...) {
        CMN_LOG_RUN_WARNING << "mtsMailbox \"" << Name << "\": ExecuteNext for command \"" << next.Command->GetName()
                            << "\" caught exception, blocking = " << (waiter.IsBlocking ? 1 : 0) << std::endl;
        CommandQueue.Get();
        finish();
        throw;
    }
    CommandQueue.Get();
    finish();
    if (!result.IsOK()) {
        cmnLogRarely([&] {
            CMN_LOG_RUN_WARNING << "mtsMailbox \"" << Name << "\": ExecuteNext for command \"" << next.Command->GetName()
                                << "\" failed, execution result is \"" << result << "\"" << std::endl;
        });
    }
    return true;
}

size_t mtsMailBox::DropQueuedCalls(void)
{
    size_t dropped = 0;
    for (const Entry * entry = CommandQueue.Peek(); entry; entry = CommandQueue.Peek()) {
        Waiter waiter;
        mtsExecutionResult unused;
        Dequeue(*entry, false, waiter, unused);
        CommandQueue.Get();
        Release(waiter.State, waiter.IsReturn, mtsExecutionResult::RESULT_DISABLED);
        ++dropped;
    }
    return dropped;
}

size_t mtsMailBox::Close(void)
{
    Closed.store(true, std::memory_order_seq_cst);
    while (WritesUnderWay.load(std::memory_order_seq_cst) != 0) {
        std::this_thread::yield();
    }
    return DropQueuedCalls();
}

void mtsMailBox::Release(mtsBlockingCallState * waitingCall, bool isReturn, mtsExecutionResult outcome)
{
    if (waitingCall) {
        waitingCall->FinishBlockingCall(outcome);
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
    if (size == CommandQueue.GetSize()) {
        return;
    }
    DropQueuedCalls();
    CommandQueue.SetSize(size, Entry{nullptr, ENTRY_VOID});
}
