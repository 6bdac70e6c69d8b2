// A provider process for tests across processes. It joins the global manager at --gcm (the port
// comes from config.GCM of ORVEX_ROOT) as process --process (default "ProvProc") and runs a
// periodic task --component (default "Provider", period --period seconds, default 0.002) with the
// provided interface --interface (default "Prov"):
//   "SetValue"  queued write of a double: stores it, then raises "Changed" with it
//   "GetValue"  read of the stored double
//   "Reset"     queued void: stores 0
//   "Compute"   void-return: waits --compute-delay seconds (default 0), raises "Tick" and answers
//               twice the stored value
//   "Scale"     write-return: answers the argument times the stored value
//   "Tick"      void event; "Changed" write event of a double
// It reports "ready" once the task is active, then one line per command it runs:
// "<component> <command> [<argument>]". SIGINT or SIGTERM ends it with status 0; a failed start
// exits with 1, bad options with 2. --log-classes names classes (comma-separated) whose every
// line goes to orvexLog.txt of the working folder.
#include "mtsCrossProcessProgram.h"

#include <mtsInterfaceProvided.h>
#include <mtsManagerLocal.h>
#include <mtsTaskPeriodic.h>

#include <osaSleep.h>

#include <sstream>

namespace {

std::string Text(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

class mtsCrossProcessProviderTask: public mtsTaskPeriodic
{
public:
    mtsCrossProcessProviderTask(const std::string & name, double period, const std::string & interfaceName,
                                double computeDelay):
        mtsTaskPeriodic(name, period),
        ComputeDelay(computeDelay)
    {
        mtsInterfaceProvided * provided = AddInterfaceProvided(interfaceName);
        provided->AddCommandWrite(&mtsCrossProcessProviderTask::SetValue, this, "SetValue", 0.0);
        provided->AddCommandRead(&mtsCrossProcessProviderTask::GetValue, this, "GetValue", 0.0);
        provided->AddCommandVoid(&mtsCrossProcessProviderTask::Reset, this, "Reset");
        provided->AddCommandVoidReturn(&mtsCrossProcessProviderTask::Compute, this, "Compute", 0.0);
        provided->AddCommandWriteReturn(&mtsCrossProcessProviderTask::Scale, this, "Scale", 0.0, 0.0);
        provided->AddEventVoid(Tick, "Tick");
        provided->AddEventWrite(Changed, "Changed", 0.0);
    }
    void Run(void) override {
        ProcessQueuedCommands();
        ProcessQueuedEventHandlers();
    }

private:
    void SetValue(const double & value) {
        Value = value;
        mtsCrossProcess::Report(GetName() + " SetValue " + Text(value));
        Changed(value);
    }
    void GetValue(double & value) const {
        value = Value;
    }
    void Reset(void) {
        Value = 0.0;
        mtsCrossProcess::Report(GetName() + " Reset");
    }
    void Compute(double & result) {
        mtsCrossProcess::Report(GetName() + " Compute");
        osaSleep(ComputeDelay);
        Tick();
        result = 2.0 * Value;
    }
    void Scale(const double & factor, double & result) {
        mtsCrossProcess::Report(GetName() + " Scale " + Text(factor));
        result = factor * Value;
    }

    double Value = 0.0;
    double ComputeDelay;
    mtsFunctionVoid Tick;
    mtsFunctionWrite Changed;
};

} // namespace

int main(int argc, char * argv[])
{
    const osaStopSignals stopSignals;
    std::map<std::string, std::string> options = {{"gcm", "127.0.0.1"}, {"process", "ProvProc"},
                                                  {"component", "Provider"}, {"interface", "Prov"},
                                                  {"period", "0.002"}, {"compute-delay", "0"}, {"log-classes", ""}};
    if (!mtsCrossProcess::ParseOptions(argc, argv, options)) {
        return 2;
    }
    mtsManagerLocal * manager = mtsCrossProcess::Join(options);
    if (!manager) {
        return 1;
    }
    mtsCrossProcessProviderTask provider(options["component"], std::stod(options["period"]), options["interface"],
                                         std::stod(options["compute-delay"]));
    if (!manager->AddComponent(&provider)) {
        std::fprintf(stderr, "failed to add the provider\n");
        return 1;
    }
    manager->CreateAll();
    manager->WaitForStateAll(mtsComponentState::READY, 20.0);
    manager->StartAll();
    if (!manager->WaitForStateAll(mtsComponentState::ACTIVE, 20.0)) {
        std::fprintf(stderr, "the provider did not become active\n");
        return 1;
    }
    mtsCrossProcess::Report("ready");
    stopSignals.Wait();
    manager->KillAll();
    manager->WaitForStateAll(mtsComponentState::FINISHED, 5.0);
    manager->Cleanup();
    return 0;
}
