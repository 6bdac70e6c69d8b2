/*
 * Turns a void call into an entry in a mailbox, to be run by the thread that empties it. Execute
 * claims the blocking state if the caller waits, stores the blocking flag, and writes the command
 * into the mailbox last. When a step fails, the earlier ones are undone in reverse order, so a
 * refused call leaves no trace in the queue or the blocking state.
 */
#include "mtsCommandQueuedVoid.h"

#include <mtsCallableVoidBase.h>
#include <mtsMailBox.h>

#include <cmnLogRarely.h>
#include <cmnLogger.h>

#include <ostream>

mtsCommandQueuedVoid::mtsCommandQueuedVoid(void):
    mtsCommandVoid(),
    MailBox(nullptr)
{}

mtsCommandQueuedVoid::mtsCommandQueuedVoid(mtsCallableVoidBase * callable, const std::string & name,
                                           mtsMailBox * mailBox, size_t size):
    mtsCommandVoid(callable, name),
    MailBox(mailBox),
    BlockingFlagQueue(size, MTS_NOT_BLOCKING_CALL)
{}

mtsCommandQueuedVoid::~mtsCommandQueuedVoid() = default;

mtsExecutionResult mtsCommandQueuedVoid::Execute(mtsBlockingType blocking)
{
    if (!IsEnabled()) {
        return mtsExecutionResult::RESULT_DISABLED;
    }
    if (!MailBox) {
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class mtsCommandQueuedVoid: Execute: no mailbox for \"" << Name << "\"" << std::endl;
        });
        return mtsExecutionResult::RESULT_NO_MAILBOX;
    }
    const bool blocks = (blocking == MTS_BLOCKING_CALL);
    // Only a blocking call claims the state, so calls that do not block can still be queued behind
    // a pending blocking one, up to the room in the flag queue and the mailbox.
    if (blocks && !BeginBlockingCall()) {
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class mtsCommandQueuedVoid: Execute: previous blocking call still pending for \""
                              << Name << "\"" << std::endl;
        });
        return mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
    }
    // The flag goes in before the mailbox entry because the owner may take the command as soon as
    // it is written. With the order reversed, it could find no flag and treat a blocking call as
    // not blocking.
    if (!BlockingFlagQueue.Put(blocking)) {
        if (blocks) {
            CancelBlockingCall();
        }
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class mtsCommandQueuedVoid: Execute: BlockingFlagQueue full for \"" << Name << "\""
                              << std::endl;
        });
        return mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
    }
    if (!MailBox->Write(this)) {
        // The newest flag is this call's own; the older ones belong to calls still waiting in the
        // mailbox. With two calls queued and a third refused, the third flag goes and the first
        // two keep their order.
        BlockingFlagQueue.UnPutNewest();
        if (blocks) {
            CancelBlockingCall();
        }
        // as a queued write's (mtsCommandQueuedWriteBase::Execute)
        if (MailBox->IsClosed()) {
            return mtsExecutionResult::RESULT_DISABLED;
        }
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "Class mtsCommandQueuedVoid: Execute: Mailbox full for \"" << Name << "\"" << std::endl;
        });
        return mtsExecutionResult::RESULT_MAILBOX_FULL;
    }
    return mtsExecutionResult::RESULT_QUEUED;
}

mtsCommandQueuedVoid * mtsCommandQueuedVoid::Clone(mtsMailBox * mailBox, size_t size) const
{
    // The clone gets its own empty flag queue, so calls pending on this command stay with it.
    return new mtsCommandQueuedVoid(Callable, Name, mailBox, size);
}

// The size is ignored: the flag queue keeps the size given to the constructor.
void mtsCommandQueuedVoid::Allocate(size_t)
{}

std::string mtsCommandQueuedVoid::GetMailBoxName(void) const
{
    return MailBox ? MailBox->GetName() : std::string("null pointer!");
}

void mtsCommandQueuedVoid::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandQueuedVoid: Mailbox \"" << GetMailBoxName() << "\" for command(void) using ";
    if (Callable) {
        outputStream << *Callable;
    } else {
        outputStream << "no callable";
    }
    EnableStateToStream(outputStream);
}
