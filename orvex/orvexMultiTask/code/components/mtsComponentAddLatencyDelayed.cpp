/*
 * Records calls with their time and replays them through the function that each class derives
 * from. RecordCall and RecordArgument append to a queue, and Execute hands that queue to the
 * shared PassOn with a lambda that makes the real call. Entries are appended in the order of
 * recording, so the front is the oldest and the walk can stop at the first one not yet due. Reads
 * and qualified reads keep no queue.
 */
#include "mtsComponentAddLatencyDelayed.h"

#include <cmnClassServicesBase.h>
#include <cmnLogger.h>
#include <osaTimeServer.h>

namespace {
    // the process's relative time, the clock of the component's cycles
    double Now(void)
    {
        return osaTimeServer::Process().GetRelativeTime();
    }

    // A void's queue holds bare times and a write's holds pairs; the two overloads let PassOn
    // handle both.
    double RecordingTime(double entry)
    {
        return entry;
    }

    template <class _argument>
    double RecordingTime(const std::pair<double, _argument> & entry)
    {
        return entry.first;
    }

    // The pass-on shared by calls and events of both kinds: oldest first, each entry recorded
    // strictly before delayedTime, until the first failure; a failed entry is gone too.
    template <class _queue, class _call>
    mtsExecutionResult PassOn(_queue & queue, double delayedTime, _call call)
    {
        mtsExecutionResult result;
        while (!queue.empty() && (RecordingTime(queue.front()) < delayedTime)) {
            result = call(queue.front());
            // Popped only after the call, because a write's entry owns the argument that the call
            // reads.
            queue.pop_front();
            if (!result.IsOK()) {
                break;
            }
        }
        return result;
    }
}

mtsComponentAddLatencyDelayedRead::mtsComponentAddLatencyDelayedRead(const std::string & name,
                                                                     mtsGenericObject * placeHolder):
    Name(name),
    PlaceHolder(placeHolder)
{}

mtsExecutionResult mtsComponentAddLatencyDelayedRead::Execute(void)
{
    // The base must be named: a plain Execute would find this class's own method, which hides the
    // inherited one.
    return mtsFunctionRead::Execute(*PlaceHolder);
}

mtsComponentAddLatencyDelayedQualifiedRead::mtsComponentAddLatencyDelayedQualifiedRead(const std::string & name):
    Name(name)
{}

bool mtsComponentAddLatencyDelayedQualifiedRead::ForwardQualifiedRead(const mtsGenericObject & argument,
                                                                      mtsGenericObject & result)
{
    return mtsFunctionQualifiedRead::Execute(argument, result).IsOK();
}

mtsComponentAddLatencyDelayedVoid::mtsComponentAddLatencyDelayedVoid(const std::string & name):
    Name(name)
{}

void mtsComponentAddLatencyDelayedVoid::RecordCall(void)
{
    Queue.push_back(Now());
}

mtsExecutionResult mtsComponentAddLatencyDelayedVoid::Execute(double delayedTime)
{
    return PassOn(Queue, delayedTime, [this](double) { return mtsFunctionVoid::Execute(); });
}

mtsComponentAddLatencyDelayedWrite::mtsComponentAddLatencyDelayedWrite(const std::string & name):
    Name(name)
{}

void mtsComponentAddLatencyDelayedWrite::RecordArgument(const mtsGenericObject & argument)
{
    // Taken before the copy is made, so that the time spent copying does not lengthen the delay.
    const double now = Now();
    std::unique_ptr<cmnGenericObject> copy(argument.Services()->Create(argument));
    mtsGenericObject * genericCopy = dynamic_cast<mtsGenericObject *>(copy.get());
    if (!genericCopy) {
        // a class-level line of the argument's class, which could not copy it
        CMN_LOG_CLASS_INSTANCE_RUN_ERROR(&argument) << "oops, can't create a copy of parameter" << std::endl;
        return;
    }
    // Both pointers name the same object; ownership has to leave this one before the queue's entry
    // takes it.
    copy.release();
    Queue.emplace_back(now, std::unique_ptr<mtsGenericObject>(genericCopy));
}

mtsExecutionResult mtsComponentAddLatencyDelayedWrite::Execute(double delayedTime)
{
    return PassOn(Queue, delayedTime, [this](const std::pair<double, std::unique_ptr<mtsGenericObject> > & entry) {
        return mtsFunctionWrite::Execute(*entry.second);
    });
}
