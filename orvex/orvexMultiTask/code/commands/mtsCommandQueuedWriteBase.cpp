/*
 * Holds the queuing steps shared by the queued write commands, while derived classes supply the
 * argument storage through ArgumentPut and ArgumentUnPutNewest. Execute fills the argument queue,
 * claims the blocking state for a waiting caller, fills the flag queue and then writes to the
 * mailbox. Each refusal undoes what was done before it, which keeps the n-th argument, the n-th
 * flag and the n-th mailbox entry of this command parts of the same call.
 */
#include "mtsCommandQueuedWriteBase.h"

#include <mtsMailBox.h>

#include <cmnLogRarely.h>
#include <cmnLogger.h>

#include <ostream>

// The flag queue is not sized here; a derived class does that along with its argument queue. Only
// the className pointer is kept, so the text must outlive the command, as a string literal does.
mtsCommandQueuedWriteBase::mtsCommandQueuedWriteBase(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand,
                                                     const char * className):
    mtsCommandWriteBase(actualCommand ? actualCommand->GetName() : std::string("??")),
    MailBox(mailBox),
    ActualCommand(actualCommand),
    ClassName(className)
{}

mtsCommandQueuedWriteBase::~mtsCommandQueuedWriteBase() = default;

mtsExecutionResult mtsCommandQueuedWriteBase::Execute(const mtsGenericObject & argument, mtsBlockingType blocking)
{
    if (!IsEnabled()) {
        return mtsExecutionResult::RESULT_DISABLED;
    }
    if (!MailBox) {
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class " << ClassName << ": Execute: no mailbox for \"" << Name << "\"" << std::endl;
        });
        return mtsExecutionResult::RESULT_NO_MAILBOX;
    }
    // The argument is stored before the blocking state is claimed, so every later refusal has to
    // take it back, including the one for a pending blocking call.
    const mtsExecutionResult stored = ArgumentPut(argument);
    // Nothing was stored for an argument of the wrong class, so there is nothing to undo, and the
    // caller learns that the class was at fault rather than the room in the queue.
    if (stored == mtsExecutionResult::RESULT_INVALID_INPUT_TYPE) {
        return stored;
    }
    if (stored != mtsExecutionResult::RESULT_SUCCEEDED) {
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class " << ClassName << ": Execute: ArgumentsQueue full for \"" << Name << "\""
                              << std::endl;
        });
        return mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
    }
    const bool blocks = (blocking == MTS_BLOCKING_CALL);
    // Only blocking calls compete for this state. If one is pending, a second blocking call is
    // refused, while a call that does not block skips the test and can still be queued.
    if (blocks && !BeginBlockingCall()) {
        ArgumentUnPutNewest();
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class " << ClassName << ": Execute: previous blocking call still pending for \""
                              << Name << "\"" << std::endl;
        });
        return mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
    }
    if (!BlockingFlagQueue.Put(blocking)) {
        // Without this removal the next accepted call would run with the refused call's argument,
        // and each later one would be off by one as well.
        ArgumentUnPutNewest();
        if (blocks) {
            CancelBlockingCall();
        }
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class " << ClassName << ": Execute: BlockingFlagQueue full for \"" << Name << "\""
                              << std::endl;
        });
        return mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
    }
    // This comes last because the owner may run the command at once, and by then both its argument
    // and its flag must be in place.
    if (!MailBox->Write(this)) {
        // Taking back the newest entries relies on no other thread adding to these queues in
        // between. With arguments A and B queued and C refused here, C leaves, and A and B still
        // match their two mailbox entries.
        ArgumentUnPutNewest();
        BlockingFlagQueue.UnPutNewest();
        if (blocks) {
            CancelBlockingCall();
        }
        // Its owner stopped for good (an event raised to a task that has ended, until the link
        // goes): refused as a disabled command is, the close having said what it dropped.
        if (MailBox->IsClosed()) {
            return mtsExecutionResult::RESULT_DISABLED;
        }
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class " << ClassName << ": Execute: mailbox full for \"" << Name << "\"" << std::endl;
        });
        return mtsExecutionResult::RESULT_MAILBOX_FULL;
    }
    return mtsExecutionResult::RESULT_QUEUED;
}

const mtsGenericObject * mtsCommandQueuedWriteBase::GetArgumentPrototype(void) const
{
    // The prototype is looked up at each call and belongs to the actual command, so the pointer is
    // good only as long as that command keeps it.
    return ActualCommand ? ActualCommand->GetArgumentPrototype() : nullptr;
}

mtsCommandWriteBase * mtsCommandQueuedWriteBase::GetActualCommand(void) const
{
    return ActualCommand;
}

std::string mtsCommandQueuedWriteBase::GetMailBoxName(void) const
{
    return MailBox ? MailBox->GetName() : std::string("NULL");
}

void mtsCommandQueuedWriteBase::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandQueuedWrite: MailBox \"" << (MailBox ? MailBox->GetName() : std::string("Undefined"))
                 << "\" for command ";
    if (ActualCommand) {
        outputStream << *ActualCommand;
    } else {
        outputStream << "none";
    }
    EnableStateToStream(outputStream);
}
