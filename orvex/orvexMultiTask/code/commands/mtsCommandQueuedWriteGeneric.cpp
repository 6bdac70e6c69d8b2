/*
 * Stores the arguments of queued writes until the mailbox is emptied and the actual command runs
 * on them. ArgumentPut adds at the writer's end, while mtsMailBox::Dequeue peeks at an argument,
 * executes the actual command with it and then calls ArgumentGet. The argument queue and the flag
 * queue get their storage together in Allocate, which needs the actual command's prototype first.
 */
#include "mtsCommandQueuedWriteGeneric.h"

#include <mtsGenericObject.h>

#include <cmnClassServicesBase.h>
#include <cmnLogger.h>

mtsCommandQueuedWriteGeneric::mtsCommandQueuedWriteGeneric(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand,
                                                           size_t size):
    mtsCommandQueuedWriteBase(mailBox, actualCommand, "mtsCommandQueuedWriteGeneric"),
    ArgumentQueueSize(size)
{
    // A missing prototype does not stop construction: Allocate then leaves both queues as they
    // are, and a later SetArgumentPrototype sizes them.
    if (!ActualCommand || !ActualCommand->GetArgumentPrototype()) {
        CMN_LOG_INIT_DEBUG << "Class mtsCommandQueuedWriteGeneric: constructor: can't find argument prototype "
                           << "from actual command \"" << Name << "\"" << std::endl;
    }
    // Called from a constructor, this virtual call runs the Allocate of this class, even if a
    // derived class overrides it.
    Allocate(ArgumentQueueSize);
}

mtsCommandQueuedWriteGeneric::~mtsCommandQueuedWriteGeneric() = default;

void mtsCommandQueuedWriteGeneric::SetArgumentPrototype(mtsGenericObject * argumentPrototype)
{
    // The prototype has to be set before Allocate, which reads it back through ActualCommand.
    if (ActualCommand) {
        ActualCommand->SetArgumentPrototype(argumentPrototype);
    }
    Allocate(ArgumentQueueSize);
}

mtsCommandQueuedWriteBase * mtsCommandQueuedWriteGeneric::Clone(mtsMailBox * mailBox, size_t size) const
{
    // The copy shares the actual command by pointer but has its own queues, so calls pending here
    // are not carried over.
    return new mtsCommandQueuedWriteGeneric(mailBox, ActualCommand, size);
}

// The queue holds objects of the actual command's argument class, also for the filtered form,
// whose own prototype is the filter's input.
void mtsCommandQueuedWriteGeneric::Allocate(size_t size)
{
    if (size == ArgumentsQueue.GetAvailable()) {
        return;
    }
    if (ArgumentsQueue.GetAvailable() != 0) {
        CMN_LOG_INIT_WARNING << "Class mtsCommandQueuedWriteGeneric: Allocate: changing ArgumentsQueue size from "
                             << ArgumentsQueue.GetAvailable() << " to " << size << std::endl;
    }
    const mtsGenericObject * prototype = ActualCommand ? ActualCommand->GetArgumentPrototype() : nullptr;
    if (!prototype) {
        CMN_LOG_INIT_ERROR << "Class mtsCommandQueuedWriteGeneric: Allocate: can't find argument prototype "
                           << "from actual command \"" << Name << "\"" << std::endl;
        return;
    }
    CMN_LOG_INIT_DEBUG << "Class mtsCommandQueuedWriteGeneric: Allocate: resizing argument queue to " << size
                       << " with \"" << prototype->Services()->GetName() << "\"" << std::endl;
    ArgumentsQueue.SetSize(size, *prototype);
    // Dequeue takes one flag and one argument for each queued write, so the two queues are resized
    // in the same step.
    BlockingFlagQueue.SetSize(size, MTS_NOT_BLOCKING_CALL);
}

mtsGenericObject * mtsCommandQueuedWriteGeneric::ArgumentPeek(void)
{
    // The argument stays in its slot while the actual command reads it; on null, Dequeue executes
    // nothing.
    return ArgumentsQueue.Peek();
}

void mtsCommandQueuedWriteGeneric::ArgumentGet(void)
{
    ArgumentsQueue.Get();
}

mtsExecutionResult mtsCommandQueuedWriteGeneric::ArgumentPut(const mtsGenericObject & argument)
{
    return ArgumentsQueue.Put(argument) ? mtsExecutionResult::RESULT_SUCCEEDED
                                        : mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
}

void mtsCommandQueuedWriteGeneric::ArgumentUnPutNewest(void)
{
    ArgumentsQueue.UnPutNewest();
}
