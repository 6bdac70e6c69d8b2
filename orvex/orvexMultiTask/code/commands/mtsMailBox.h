// The queue of calls waiting for a component's thread: queued commands write themselves in, the
// owner's thread runs them one by one.
#pragma once

#include <mtsExecutionResult.h>
#include <mtsQueue.h>

#include <atomic>
#include <string>

class mtsBlockingCallState;
class mtsCallableVoidBase;
class mtsCommandBase;
class mtsCommandQueuedVoid;
class mtsCommandQueuedVoidReturn;
class mtsCommandQueuedWriteBase;
class mtsCommandQueuedWriteReturn;
class mtsCommandVoid;

// Holds pointers to queued commands (mtsCommandQueuedVoid, mtsCommandQueuedWriteBase and its kinds,
// mtsCommandQueuedVoidReturn, mtsCommandQueuedWriteReturn), oldest first; each command keeps its
// own arguments and blocking flags, which pair with its entries here in order. One thread writes
// (the user of one copy of a provided interface, or one event source), one thread runs (the
// owner's); nothing is locked and nothing is allocated after construction (mtsQueue). The mailbox
// owns neither the commands, nor the callable run after each Write, nor the two finished events.
//
// A caller waiting for a blocking call is released by the finished event that ExecuteNext raises
// once the call has run, or that DropQueuedCalls raises for a call dropped without running.
//
// A mailbox whose owner stops for good is closed (Close): from then on every Write is refused, and
// what was queued is dropped. Close may run on any thread once the owner's thread runs no more
// calls; a Write under way on the writer's thread is waited for, so that no call slips in behind
// the drop and waits for ever. A writer pays two atomic steps for this.
class mtsMailBox
{
public:
    // size slots (size - 1 calls); the callable, when given, runs after every Write (a task woken
    // by its mailbox uses it)
    mtsMailBox(const std::string & name, size_t size, mtsCallableVoidBase * postCommandQueuedCallable = nullptr);
    mtsMailBox(const mtsMailBox &) = delete;
    mtsMailBox & operator=(const mtsMailBox &) = delete;
    ~mtsMailBox();

    // Writer: appends the command; false when full or closed. The post-queued callable runs either
    // way.
    // Only the queued kinds write themselves in, each with its kind, so the owner's thread knows
    // each entry's class without a run-time type test or a virtual call.
    bool Write(mtsCommandQueuedVoid * command);
    bool Write(mtsCommandQueuedWriteBase * command);
    bool Write(mtsCommandQueuedVoidReturn * command);
    bool Write(mtsCommandQueuedWriteReturn * command);

    // Owner: runs the oldest call and removes it; false when there is none. A call that answers a
    // failure is logged and removed like any other; so is a call with a result whose caller gave up
    // waiting, which is not run ("undefined"). A waiting caller is told what the call answered. An
    // exception of the call passes on, after the call's argument and the call were removed and a
    // waiting caller was released with RESULT_UNDEFINED.
    bool ExecuteNext(void);

    // Owner: removes every pending call without running it, with its argument and flag; a waiting
    // caller is released and told RESULT_DISABLED. For a mailbox whose owner stops for good.
    // Answers the number of calls dropped.
    size_t DropQueuedCalls(void);

    // Refuses every later Write, waits for a Write under way, then drops what is queued (as
    // DropQueuedCalls); answers the number dropped. Only by the owner's thread, or once it runs no
    // more calls. Closing again drops what is left and refuses as before.
    size_t Close(void);
    bool IsClosed(void) const {
        return Closed.load(std::memory_order_acquire);
    }

    // Raises the event for a finished blocking void or write call, or else the one for a finished
    // void-return or write-return call, when set; never both.
    void TriggerFinishedEvents(bool isBlocking, bool isReturn);

    void SetPostCommandDequeuedCommand(mtsCommandVoid * command) {
        PostCommandDequeuedCommand = command;
    }
    void SetPostCommandReturnDequeuedCommand(mtsCommandVoid * command) {
        PostCommandReturnDequeuedCommand = command;
    }

    // Owner, while nobody writes: another number of slots; pending calls are dropped first (as by
    // DropQueuedCalls). The same size keeps them.
    void SetSize(size_t size);
    size_t GetSize(void) const {
        return CommandQueue.GetSize();
    }

    bool IsEmpty(void) const {
        return CommandQueue.IsEmpty();
    }
    const std::string & GetName(void) const {
        return Name;
    }

private:
    // The class of the command of an entry, as the Write that stored it knew it.
    enum EntryKind { ENTRY_VOID, ENTRY_WRITE, ENTRY_VOID_RETURN, ENTRY_WRITE_RETURN };
    struct Entry {
        mtsCommandBase * Command;
        EntryKind Kind;
    };
    // the caller of the call being dequeued (mtsMailBox.cpp)
    struct Waiter;

    bool WriteCommand(mtsCommandBase * command, EntryKind kind);
    // Takes the entry's flag and argument, and runs the call when asked to and its caller still
    // waits for it (mtsMailBox.cpp).
    static void Dequeue(const Entry & entry, bool run, Waiter & waiter, mtsExecutionResult & result);
    // the caller waiting for a call, when there is one: told the outcome, then woken
    void Release(mtsBlockingCallState * waitingCall, bool isReturn, mtsExecutionResult outcome);

    mtsQueue<Entry> CommandQueue;
    std::string Name;
    mtsCallableVoidBase * PostCommandQueuedCallable;
    mtsCommandVoid * PostCommandDequeuedCommand;
    mtsCommandVoid * PostCommandReturnDequeuedCommand;
    // Close's handshake with the writer: each announces itself before looking at the other's flag
    std::atomic<bool> Closed{false};
    std::atomic<unsigned int> WritesUnderWay{0};
};
