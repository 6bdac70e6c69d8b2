// What the queued void-return and write-return commands share: a mailbox, the pending caller's
// result object, and the one call in flight.
#pragma once

#include <mtsBlockingCallState.h>
#include <mtsMailBox.h>

#include <cmnLogger.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

class mtsGenericObject;

// _commandBase is the direct command kind (mtsCommandVoidReturn or mtsCommandWriteReturn). A call
// keeps pointers to the caller's objects, writes the command into the mailbox and answers
// RESULT_QUEUED; the mailbox's owner runs the callable on those objects. The caller always waits
// (mtsFunctionVoidReturn, mtsFunctionWriteReturn), so one call is in flight at a time: another is
// refused with RESULT_ARGUMENT_QUEUE_FULL until the previous one is finished. A caller that gives
// up waiting withdraws its call, which then never touches its objects (mtsBlockingCallState).
//
// The source command (held by a provided interface, no mailbox) owns its callable's prototypes
// through _commandBase; clones share them and release nothing.
//
// A caller whose objects may go before its queued call has run (the function that runs another
// process's calls here answers "queued" at once, and may be removed with its connection while the
// provider runs the call) shares their ownership with the command (KeepCallObjects): the command
// holds them until it is destroyed itself, which is never while the provider's thread runs or may
// still run one of its calls (an end-user copy removed during a pass of its mailbox is destroyed
// once the pass ends; one removed outside a pass drops its queued calls unrun). Set by the caller
// before it posts a call, released only by the destructor.
template <class _commandBase>
class mtsCommandQueuedReturn: public _commandBase, public mtsBlockingCallState
{
public:
    mtsMailBox * GetMailBox(void) const {
        return MailBox;
    }
    // the mailbox's name, or "null pointer!"
    std::string GetMailBoxName(void) const {
        return MailBox ? MailBox->GetName() : std::string("null pointer!");
    }
    mtsGenericObject * GetResultPointer(void) const {
        return ResultPointer;
    }
    // Shares the ownership of what the caller's calls use (see above); replaces what was kept.
    void KeepCallObjects(std::shared_ptr<void> objects) {
        CallObjects = std::move(objects);
    }

protected:
    template <class... _arguments>
    mtsCommandQueuedReturn(mtsMailBox * mailBox, bool ownsPrototypes, _arguments &&... arguments):
        _commandBase(std::forward<_arguments>(arguments)...),
        MailBox(mailBox),
        ResultPointer(nullptr),
        OwnsPrototypes(ownsPrototypes)
    {}

    // Caller: the steps common to both kinds; keepObjects stores the caller's pointers once the
    // call may be posted, self is the command of its own kind. className starts every log line.
    template <class _command, class _keepObjects>
    mtsExecutionResult Post(_command * self, const char * className, _keepObjects keepObjects) {
        if (!this->IsEnabled()) {
            return mtsExecutionResult::RESULT_DISABLED;
        }
        if (!MailBox) {
            CMN_LOG_RUN_ERROR << "Class " << className << ": Execute: no mailbox for \"" << this->Name << "\""
                              << std::endl;
            return mtsExecutionResult::RESULT_NO_MAILBOX;
        }
        if (!BeginBlockingCall()) {
            CMN_LOG_RUN_ERROR << "Class " << className << ": Execute: previous call still pending for \""
                              << this->Name << "\"" << std::endl;
            return mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
        }
        keepObjects();
        if (!MailBox->Write(self)) {
            CancelBlockingCall();
            CMN_LOG_RUN_ERROR << "Class " << className << ": Execute: mailbox full for \"" << this->Name << "\""
                              << std::endl;
            return mtsExecutionResult::RESULT_MAILBOX_FULL;
        }
        return mtsExecutionResult::RESULT_QUEUED;
    }

    void ToStreamWithCallable(std::ostream & outputStream, const char * className) const {
        outputStream << className << ": MailBox \"" << GetMailBoxName() << "\" for command(void) with result using ";
        if (this->Callable) {
            outputStream << *this->Callable;
        } else {
            outputStream << "no callable";
        }
        this->EnableStateToStream(outputStream);
    }

    mtsMailBox * MailBox;
    mtsGenericObject * ResultPointer;
    std::shared_ptr<void> CallObjects;
    // false in clones: each kind's destructor then clears the prototype pointers it shares, before
    // _commandBase would release them
    const bool OwnsPrototypes;
};
