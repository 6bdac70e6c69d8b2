// Root of the queued write commands: a direct write command whose calls are run later, by the
// thread that empties the mailbox, each with its own copy of the argument.
#pragma once

#include <mtsBlockingCallState.h>
#include <mtsCommandWriteBase.h>
#include <mtsQueue.h>

class mtsMailBox;

// Execute copies the argument into the argument queue and the caller's blocking type into the
// flag queue, then writes the command into the mailbox and answers RESULT_QUEUED; the mailbox's
// owner runs the actual command with the oldest argument (mtsMailBox::ExecuteNext). A refused call
// takes back exactly what it stored (the newest entries), so arguments and flags always pair with
// this command's entries in the mailbox, in order. The command held by a provided interface itself
// has no mailbox and answers RESULT_NO_MAILBOX: it is the source of each user's clone.
//
// The name and the argument prototype are the actual command's (not owned, nor is the mailbox).
// The kinds differ in how they hold arguments: typed (mtsCommandQueuedWrite), any class known at
// run time (mtsCommandQueuedWriteGeneric), filtered first (mtsCommandFilteredQueuedWrite).
class mtsCommandQueuedWriteBase: public mtsCommandWriteBase, public mtsBlockingCallState
{
public:
    ~mtsCommandQueuedWriteBase() override;

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override;
    // the actual command's, or null
    const mtsGenericObject * GetArgumentPrototype(void) const override;

    virtual mtsCommandWriteBase * GetActualCommand(void) const;
    // the same command with the given mailbox and queue size, enabled
    virtual mtsCommandQueuedWriteBase * Clone(mtsMailBox * mailBox, size_t size) const = 0;
    // re-sizes the argument and flag queues; queued calls are dropped
    virtual void Allocate(size_t size) = 0;
    // Provider: the oldest queued argument, or null; then its removal.
    virtual mtsGenericObject * ArgumentPeek(void) = 0;
    virtual void ArgumentGet(void) = 0;
    // the mailbox's name, or "NULL"
    virtual std::string GetMailBoxName(void) const;

    void ToStream(std::ostream & outputStream) const override;

    // Provider: removes and answers the oldest flag (not blocking when none).
    mtsBlockingType BlockingFlagGet(void) {
        mtsBlockingType flag = MTS_NOT_BLOCKING_CALL;
        BlockingFlagQueue.Get(flag);
        return flag;
    }
    mtsMailBox * GetMailBox(void) const {
        return MailBox;
    }

protected:
    // className starts every log line of Execute; each kind sizes both queues
    mtsCommandQueuedWriteBase(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand, const char * className);

    // Writer side of the argument queue: RESULT_SUCCEEDED when stored, RESULT_INVALID_INPUT_TYPE
    // (nothing logged) for an argument the kind cannot hold, RESULT_ARGUMENT_QUEUE_FULL otherwise;
    // then the removal of the newest stored argument.
    virtual mtsExecutionResult ArgumentPut(const mtsGenericObject & argument) = 0;
    virtual void ArgumentUnPutNewest(void) = 0;

    mtsMailBox * MailBox;
    mtsCommandWriteBase * ActualCommand;
    mtsQueue<mtsBlockingType> BlockingFlagQueue;

private:
    const char * ClassName;
};
