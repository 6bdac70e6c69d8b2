/*
 * Builds both sides of each delayed call and runs the cycle that joins them. Apart from the one
 * for reads, the adding methods create one delayed object and use it on both interfaces: one side
 * records into it or forwards through it, the other is what it calls or fires later. Run empties
 * the mailboxes, which fills the queues of those objects, and then compares the recorded times
 * with the process clock less Latency. The interfaces work with the objects' addresses, so the
 * objects must stay in place until the thread has ended.
 */
#include "mtsComponentAddLatency.h"

#include <mtsCallableQualifiedReadMethodGeneric.h>
#include <mtsCommandWriteGeneric.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>

#include <osaTimeServer.h>

CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(mtsComponentAddLatency, mtsTaskPeriodic, mtsTaskPeriodicConstructorArg)

namespace {
    // a prototype's copy of its own class
    mtsGenericObject * CopyOf(const mtsGenericObject & prototype)
    {
        cmnGenericObject * copy = prototype.Services()->Create(prototype);
        mtsGenericObject * created = dynamic_cast<mtsGenericObject *>(copy);
        // The cast also gives null when Create answered null, so both failures end in the same
        // branch, where deleting a null pointer does nothing. The caller must expect null.
        if (!created) {
            delete copy;
        }
        return created;
    }

    // a new delayed object, kept by its list
    template <class _delayed, class... _arguments>
    _delayed * Append(std::vector<std::unique_ptr<_delayed> > & list, const _arguments &... arguments)
    {
        // Each object has an allocation of its own, so the address given to the interfaces stays
        // valid when the vector grows and moves its pointers.
        list.emplace_back(new _delayed(arguments...));
        return list.back().get();
    }

    // Answers a reference to one of its two arguments, so the result may be used only while both
    // strings exist.
    const std::string & NameOr(const std::string & name, const std::string & otherwise)
    {
        return name.empty() ? otherwise : name;
    }
}

mtsComponentAddLatency::mtsComponentAddLatency(const std::string & componentName, double periodInSeconds):
    mtsTaskPeriodic(componentName, periodInSeconds, false, 100, true),
    Latency(1.0),
    StateTableWithLatency(10000, "DataWithLatency")
{
    // The initialiser above only gives SetLatency a previous value to read; this call is what sets
    // the delay of the table.
    SetLatency(1.0);
}

mtsComponentAddLatency::mtsComponentAddLatency(const mtsTaskPeriodicConstructorArg & argument):
    mtsTaskPeriodic(argument),
    Latency(1.0),
    StateTableWithLatency(10000, "DataWithLatency")
{
    SetLatency(1.0);
}

mtsComponentAddLatency::~mtsComponentAddLatency()
{
    // the thread ends while what its cycles use still exists
    EndThreadBeforeDestruction();
    // Left to the members' own destruction, the table would go first, as it is declared last.
    // Clearing the lists here deletes the placeholders while the table still exists.
    DelayedReads.clear();
    DelayedQualifiedReads.clear();
    DelayedVoids.clear();
    DelayedWrites.clear();
}

double mtsComponentAddLatency::SetLatency(double latencyInSeconds)
{
    const double previous = Latency;
    Latency = latencyInSeconds;
    // A refused period (zero or less) leaves no delay rather than a division by it.
    const double period = GetPeriodicity();
    const double rows = (period > 0.0) ? (latencyInSeconds / period) : 0.0;
    // The comparison also turns a negative latency into no delay, as converting a negative double
    // to uint32_t is undefined. With a period of 0.25 s, a latency of 1.0 s gives 4 rows and 0.7 s
    // gives 2.8, cut to 2, so the table may lag by up to one period less than the queues, which
    // use Latency itself.
    StateTableWithLatency.SetDelay((rows > 0.0) ? static_cast<uint32_t>(rows) : 0u);
    return previous;
}

bool mtsComponentAddLatency::AddCommandReadDelayed(mtsGenericObject * placeHolder,
                                                   mtsInterfaceRequired * interfaceRequired,
                                                   const std::string & functionName)
{
    // The delayed read takes over the placeholder and deletes it, so it must come from new and the
    // caller must not delete it.
    interfaceRequired->AddFunction(functionName, *Append(DelayedReads, functionName, placeHolder), MTS_REQUIRED);
    return true;
}

bool mtsComponentAddLatency::AddCommandQualifiedReadDelayed(const mtsGenericObject & argument1Prototype,
                                                            const mtsGenericObject & argument2Prototype,
                                                            mtsInterfaceRequired * interfaceRequired,
                                                            const std::string & functionName,
                                                            mtsInterfaceProvided * interfaceProvided,
                                                            const std::string & commandName)
{
    mtsComponentAddLatencyDelayedQualifiedRead * delayed = Append(DelayedQualifiedReads, functionName);
    interfaceRequired->AddFunction(functionName, *delayed, MTS_REQUIRED);
    std::unique_ptr<mtsCallableQualifiedReadBase> callable(
        new mtsCallableQualifiedReadMethodGeneric<mtsComponentAddLatencyDelayedQualifiedRead>(
            &mtsComponentAddLatencyDelayedQualifiedRead::ForwardQualifiedRead, delayed));
    // The callable stays owned here until the interface has accepted it; a refused one is deleted
    // on return. The command gets copies of the prototypes, so the caller keeps its own.
    if (interfaceProvided->AddCommandQualifiedRead(callable.get(), NameOr(commandName, functionName),
                                                   CopyOf(argument1Prototype), CopyOf(argument2Prototype))) {
        callable.release();
    }
    return true;
}

bool mtsComponentAddLatency::AddCommandVoidDelayed(mtsInterfaceRequired * interfaceRequired,
                                                   const std::string & functionName,
                                                   mtsInterfaceProvided * interfaceProvided,
                                                   const std::string & commandName)
{
    mtsComponentAddLatencyDelayedVoid * delayed = Append(DelayedVoids, functionName);
    interfaceRequired->AddFunction(functionName, *delayed, MTS_REQUIRED);
    // A user's call only reaches RecordCall, which notes the time. The source is called later,
    // through the function part of the same object.
    interfaceProvided->AddCommandVoid(&mtsComponentAddLatencyDelayedVoid::RecordCall, delayed,
                                      NameOr(commandName, functionName), MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    return true;
}

bool mtsComponentAddLatency::AddCommandWriteDelayed(const mtsGenericObject & argumentPrototype,
                                                    mtsInterfaceRequired * interfaceRequired,
                                                    const std::string & functionName,
                                                    mtsInterfaceProvided * interfaceProvided,
                                                    const std::string & commandName)
{
    mtsComponentAddLatencyDelayedWrite * delayed = Append(DelayedWrites, functionName);
    interfaceRequired->AddFunction(functionName, *delayed, MTS_REQUIRED);
    // the interface keeps the command once added; a refused one is the caller's
    std::unique_ptr<mtsCommandWriteBase> command(new mtsCommandWriteGeneric<mtsComponentAddLatencyDelayedWrite>(
        &mtsComponentAddLatencyDelayedWrite::RecordArgument, delayed, NameOr(commandName, functionName),
        &argumentPrototype));
    if (interfaceProvided->AddCommandWrite(command.get(), MTS_COMMAND_FOLLOWS_INTERFACE_POLICY)) {
        command.release();
    }
    return true;
}

bool mtsComponentAddLatency::AddEventVoidDelayed(mtsInterfaceRequired * interfaceRequired,
                                                 const std::string & eventName,
                                                 mtsInterfaceProvided * interfaceProvided,
                                                 const std::string & newEventName)
{
    mtsComponentAddLatencyDelayedVoid * delayed = Append(DelayedVoids, eventName);
    // The roles are turned round for an event: the handler on the required interface records, and
    // the object itself becomes the trigger of the new event, so its Execute fires that event.
    interfaceRequired->AddEventHandlerVoid(&mtsComponentAddLatencyDelayedVoid::RecordCall, delayed, eventName,
                                           MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    interfaceProvided->AddEventVoid(*delayed, NameOr(newEventName, eventName));
    return true;
}

bool mtsComponentAddLatency::AddEventWriteDelayed(const mtsGenericObject & argumentPrototype,
                                                  mtsInterfaceRequired * interfaceRequired,
                                                  const std::string & eventName,
                                                  mtsInterfaceProvided * interfaceProvided,
                                                  const std::string & newEventName)
{
    // Events share the list with the write commands, so Run passes both on in the same way.
    mtsComponentAddLatencyDelayedWrite * delayed = Append(DelayedWrites, eventName);
    interfaceRequired->AddEventHandlerWriteGeneric(&mtsComponentAddLatencyDelayedWrite::RecordArgument, delayed,
                                                   eventName, MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    interfaceProvided->AddEventWriteGeneric(*delayed, NameOr(newEventName, eventName), argumentPrototype);
    return true;
}

template <class _delayed>
void mtsComponentAddLatency::PassOn(const std::vector<std::unique_ptr<_delayed> > & delayed, double delayedTime)
{
    for (const std::unique_ptr<_delayed> & entry : delayed) {
        const mtsExecutionResult result = entry->Execute(delayedTime);
        // An undefined result is what an object answers when none of its entries was due, which is
        // normal in a cycle and not logged. A failure does not keep the other objects of the list
        // from their turn.
        if (!result.IsOK() && (result != mtsExecutionResult::RESULT_UNDEFINED)) {
            CMN_LOG_CLASS_RUN_ERROR << "Run: delayed call \"" << entry->GetName() << "\" could not be passed on ("
                                    << result << "), it is dropped" << std::endl;
        }
    }
}

void mtsComponentAddLatency::Run(void)
{
    ProcessQueuedEventHandlers();
    ProcessQueuedCommands();
    StateTableWithLatency.Start();
    // The reads run between Start and Advance so that the fetched values belong to the row that
    // this cycle completes.
    for (const std::unique_ptr<mtsComponentAddLatencyDelayedRead> & read : DelayedReads) {
        read->Execute();
    }
    StateTableWithLatency.Advance();
    // One time serves both lists, so all queues are judged by the same instant. With a latency of
    // 1.0, an entry recorded at 5.0 is not yet due at 6.0 (5.0 is not below 5.0) but is at 6.25.
    const double delayedTime = osaTimeServer::Process().GetRelativeTime() - Latency;
    // Order by time holds within one object only: if a write recorded at 3.0 and a void recorded
    // at 3.1 are both due, the void goes first.
    PassOn(DelayedVoids, delayedTime);
    PassOn(DelayedWrites, delayedTime);
}
