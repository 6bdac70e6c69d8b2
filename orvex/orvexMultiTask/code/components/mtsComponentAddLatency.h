// A periodic task that re-offers another component's commands and events later by a fixed latency,
// to try out components under the delay of a slow link.
#pragma once

#include <mtsComponentAddLatencyDelayed.h>
#include <mtsStateTable.h>
#include <mtsTaskPeriodic.h>

#include <memory>
#include <string>
#include <vector>

class mtsInterfaceProvided;
class mtsInterfaceRequired;

// Through a required interface of its own the component is connected to the source; through a
// provided interface of its own it offers the source's commands and events again:
// - a void or write call of a user, or a void or write event of the source, is recorded with its
//   time (a write with a copy of its argument) when the component empties its mailboxes at the
//   start of its cycle, and passed on, to the source's command or as the component's own event, by
//   the first cycle whose time minus the latency is strictly later than the recording;
// - every cycle each delayed read fetches the source's value into its placeholder and the row of
//   the table "DataWithLatency" is completed; that table's delayed reader stays latency / period
//   rows behind (whoever adds the columns offers the delayed reads to the users);
// - qualified reads pass through at once.
// A call that fails to pass on is dropped with a run-error line naming it and the result; the
// later entries of that command wait for the next cycle.
//
// The adding operations are called while the component is built, before its interfaces are
// connected, and always answer true. The delayed objects belong to the component; the commands and
// callables made for the provided interface belong to that interface.
class mtsComponentAddLatency: public mtsTaskPeriodic
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    // Not hard real time, 100 rows, a thread of its own; the latency is 1.0 s.
    mtsComponentAddLatency(const std::string & componentName, double periodInSeconds);
    explicit mtsComponentAddLatency(const mtsTaskPeriodicConstructorArg & argument);
    ~mtsComponentAddLatency() override;

    void Configure(const std::string & = "") override {}
    void Startup(void) override {}
    void Cleanup(void) override {}
    // Mailboxes first, then the delayed reads and the row of "DataWithLatency", then the pass-on of
    // every void and then every write whose entries are older than the latency.
    void Run(void) override;

    // Answers the previous latency; the table's delay becomes latency / period rows, truncated.
    double SetLatency(double latencyInSeconds);
    double GetLatency(void) const {
        return Latency;
    }
    mtsStateTable & GetStateTableWithLatency(void) {
        return StateTableWithLatency;
    }

    // An empty command or new event name stands for the function's or event's own name.
    bool AddCommandReadDelayed(mtsGenericObject * placeHolder, mtsInterfaceRequired * interfaceRequired,
                               const std::string & functionName);
    bool AddCommandQualifiedReadDelayed(const mtsGenericObject & argument1Prototype,
                                        const mtsGenericObject & argument2Prototype,
                                        mtsInterfaceRequired * interfaceRequired, const std::string & functionName,
                                        mtsInterfaceProvided * interfaceProvided, const std::string & commandName = "");
    bool AddCommandVoidDelayed(mtsInterfaceRequired * interfaceRequired, const std::string & functionName,
                               mtsInterfaceProvided * interfaceProvided, const std::string & commandName = "");
    bool AddCommandWriteDelayed(const mtsGenericObject & argumentPrototype, mtsInterfaceRequired * interfaceRequired,
                                const std::string & functionName, mtsInterfaceProvided * interfaceProvided,
                                const std::string & commandName = "");
    bool AddEventVoidDelayed(mtsInterfaceRequired * interfaceRequired, const std::string & eventName,
                             mtsInterfaceProvided * interfaceProvided, const std::string & newEventName = "");
    bool AddEventWriteDelayed(const mtsGenericObject & argumentPrototype, mtsInterfaceRequired * interfaceRequired,
                              const std::string & eventName, mtsInterfaceProvided * interfaceProvided,
                              const std::string & newEventName = "");

private:
    template <class _delayed>
    void PassOn(const std::vector<std::unique_ptr<_delayed> > & delayed, double delayedTime);

    std::vector<std::unique_ptr<mtsComponentAddLatencyDelayedRead> > DelayedReads;
    std::vector<std::unique_ptr<mtsComponentAddLatencyDelayedQualifiedRead> > DelayedQualifiedReads;
    std::vector<std::unique_ptr<mtsComponentAddLatencyDelayedVoid> > DelayedVoids;
    std::vector<std::unique_ptr<mtsComponentAddLatencyDelayedWrite> > DelayedWrites;
    double Latency;
    mtsStateTable StateTableWithLatency;
};
