// A void command whose calls are run later, by the thread that empties its mailbox.
#pragma once

#include <mtsBlockingCallState.h>
#include <mtsCommandVoid.h>
#include <mtsQueue.h>

class mtsMailBox;

// Execute stores the caller's blocking type in the flag queue, writes the command into the mailbox
// and answers RESULT_QUEUED; the mailbox's owner later takes the flag back and runs the callable
// (mtsMailBox::ExecuteNext). A refused call takes back what it stored, so the flags always pair
// with this command's entries in the mailbox, in order. The command held by a provided interface
// itself has no mailbox and answers RESULT_NO_MAILBOX: it is the source of each user's clone. The
// callable and the mailbox are not owned.
class mtsCommandQueuedVoid: public mtsCommandVoid, public mtsBlockingCallState
{
public:
    // no callable, no mailbox, no storage
    mtsCommandQueuedVoid(void);
    mtsCommandQueuedVoid(mtsCallableVoidBase * callable, const std::string & name, mtsMailBox * mailBox,
                         size_t size);
    ~mtsCommandQueuedVoid() override;

    mtsExecutionResult Execute(mtsBlockingType blocking) override;
    // the same callable and name with the given mailbox and flag queue size, enabled
    virtual mtsCommandQueuedVoid * Clone(mtsMailBox * mailBox, size_t size) const;
    // nothing to size beyond the flags
    virtual void Allocate(size_t size);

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
    // the mailbox's name, or "null pointer!"
    std::string GetMailBoxName(void) const;

private:
    mtsMailBox * MailBox;
    mtsQueue<mtsBlockingType> BlockingFlagQueue;
};
