// Events and calls across a real link with a round trip of its own (two hosts made by
// linkBench.py: network namespaces on the private test subnet, the user's link delayed), next to
// raw Ice calls of the same size on the same link:
// - EventBurst: the provider raises Burst events of 10 doubles at once (a write event, through the
//   link's send queue) and the user takes them all; beside it RawEventCalls, as many raw two-way
//   Ice calls carrying the bytes of such an event (its id and serialized text), all begun at once
//   (asynchronous invocations: as many in flight as the network takes), and all answered;
// - AnswerWhileStreaming: a blocking queued write-return while the provider raises an event every
//   1 ms cycle; beside it RawCall, one raw two-way call: the link's round trip;
// - Connection: one connection of the user's required interface to the provider's provided
//   interface (Connect, timed; Disconnect, not), in round trips of the link.
// This program is the user process ("UserProc") on its host; it starts the global manager's host,
// the provider ("ProvProc", with --provider) and the raw Ice server (with --raw-ice-server) on the
// far host, through the command prefix in ORVEX_LINK_BENCH_FAR (ip netns exec <host>), the far
// host's address in ORVEX_LINK_BENCH_FAR_ADDRESS and its own in ORVEX_LINK_BENCH_OWN_ADDRESS.
// Every wait is bounded, every child is stopped at the end, and a child whose parent dies ends
// with it.
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>
#include <mtsProxySerializer.h>
#include <mtsTaskPeriodic.h>
#include <mtsTestChildProcess.h>
#include <mtsVector.h>

#include <osaStopSignals.h>

#include <benchCrossProcess.h>
#include <benchRatioReporter.h>

#include <benchmark/benchmark.h>

#include <Ice/Ice.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char * const RawEventOperation = "ExecuteEventWriteSerialized";
const char * const ParentVariable = "ORVEX_LINK_BENCH_PARENT";
// bound of every wait on a child or on the events, in seconds
const double StartBound = 60.0;
const double StopBound = 10.0;
const double EventBound = 60.0;
const size_t TickSize = 10;
// events of one burst: below the send queue's 4096 messages, with room for answers
const int Burst = 3000;

std::string Environment(const char * name, const char * otherwise)
{
    const char * value = std::getenv(name);
    return value ? value : otherwise;
}

std::string FarAddress(void)
{
    return Environment("ORVEX_LINK_BENCH_FAR_ADDRESS", "127.0.0.1");
}

// answers every call with an empty result, as a void operation does
class RawEventServant: public Ice::Blobject
{
public:
    bool ice_invoke(const std::vector<Ice::Byte> & inParameters, std::vector<Ice::Byte> & outParameters,
                    const Ice::Current & current) override {
        Ice::InputStream in(current.adapter->getCommunicator(), current.encoding, inParameters);
        Ice::Long eventID;
        std::string argument;
        in.startEncapsulation();
        in.read(eventID);
        in.read(argument);
        in.endEncapsulation();
        Ice::OutputStream out(current.adapter->getCommunicator(), current.encoding);
        out.startEncapsulation();
        out.endEncapsulation();
        out.finished(outParameters);
        return true;
    }
};

// The provider's 1 ms task: a burst of events on request, an event every cycle while streaming,
// and a queued write-return.
class LinkProvider: public mtsTaskPeriodic
{
public:
    LinkProvider(void):
        mtsTaskPeriodic("Provider", 0.001),
        Value(TickSize)
    {
        mtsInterfaceProvided * provided = AddInterfaceProvided("Prov");
        provided->SetMailBoxAndArgumentQueuesSize(4096);
        provided->AddCommandWrite(&LinkProvider::RaiseBurst, this, "Burst", 0.0);
        provided->AddCommandWrite(&LinkProvider::SetStreaming, this, "Stream", 0.0);
        provided->AddCommandWriteReturn(&LinkProvider::Twice, this, "Twice", 0.0, 0.0);
        provided->AddEventWrite(Tick, "Tick", mtsDoubleVec(TickSize));
    }
    void Run(void) override {
        ProcessQueuedCommands();
        if (Streaming) {
            Raise();
        }
    }

private:
    void Raise(void) {
        Value[0] = static_cast<double>(++Sequence);
        Tick(Value);
    }
    void RaiseBurst(const double & count) {
        for (int index = 0; index < static_cast<int>(count); ++index) {
            Raise();
        }
    }
    void SetStreaming(const double & on) {
        Streaming = (on != 0.0);
    }
    void Twice(const double & argument, double & result) {
        result = 2.0 * argument;
    }

    mtsFunctionWrite Tick;
    mtsDoubleVec Value;
    unsigned long Sequence = 0;
    bool Streaming = false;
};

// The user's component: the provider's commands and a count of the events taken.
class LinkUser: public mtsComponent
{
public:
    LinkUser(void): mtsComponent("User")
    {
        mtsInterfaceRequired * required = AddInterfaceRequired("Req");
        required->AddFunction("Burst", Burst);
        required->AddFunction("Stream", Stream);
        required->AddFunction("Twice", Twice);
        required->AddEventHandlerWrite(&LinkUser::OnTick, this, "Tick", MTS_EVENT_HANDLER_NOT_QUEUED);
    }
    // waits, within the bound, until count events have been taken in all
    bool WaitForEvents(unsigned long count) {
        std::unique_lock<std::mutex> lock(Mutex);
        return Changed.wait_for(lock, std::chrono::duration<double>(EventBound), [this, count] { return Events >= count; });
    }
    unsigned long Taken(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Events;
    }

    mtsFunctionWrite Burst;
    mtsFunctionWrite Stream;
    mtsFunctionWriteReturn Twice;

private:
    void OnTick(const mtsDoubleVec &) {
        std::lock_guard<std::mutex> lock(Mutex);
        ++Events;
        Changed.notify_all();
    }
    std::mutex Mutex;
    std::condition_variable Changed;
    unsigned long Events = 0;
};

class LinkProcesses
{
public:
    explicit LinkProcesses(const std::string & program): Program(program) {}
    ~LinkProcesses() {
        Stop();
    }

    bool Start(void) {
        if (!benchMakeRunFolder("linkBench", Folder, Error)) {
            return false;
        }
        if (!benchMakeShareFolder(ORVEX_BENCH_BUILD_ROOT, Folder, GCMPort, Error)) {
            return false;
        }
        std::string ready;
        if (!StartChild(RawServer, "raw-ice-server", {Program, benchRawServerOption}, benchRawServerReady, ready)) {
            return false;
        }
        RawServerPort = benchTextAfter(ready, benchRawServerReady);
        if (!StartChild(GCM, "orvexGCM", {Program, benchExecOption, ORVEX_GCM_PROGRAM, "--host", FarAddress(), "--port", GCMPort},
                        benchGCMReady, ready)
            || !StartChild(Provider, "provider", {Program, benchProviderOption}, benchProviderReady, ready)) {
            return false;
        }
        try {
            Manager = mtsManagerLocal::GetInstance(FarAddress(), "UserProc",
                                                   Environment("ORVEX_LINK_BENCH_OWN_ADDRESS", "127.0.0.1"));
        } catch (const std::exception & exception) {
            Error = exception.what();
            return false;
        }
        User = new LinkUser;
        if (!Manager->AddComponent(User)) {
            Error = "the user component was refused";
            return false;
        }
        Manager->CreateAll();
        Manager->StartAll();
        if (!Connect()) {
            Error = "the connection to the provider process failed";
            return false;
        }
        return true;
    }

    bool Connect(void) {
        Connected = Manager->Connect("UserProc", "User", "Req", "ProvProc", "Provider", "Prov", 5);
        return Connected;
    }

    // takes the connection down and waits, within the bound, for its proxy to leave this process
    bool Disconnect(void) {
        bool gone = false;
        if (!Connected || !benchDisconnectProvider(Manager, StopBound, &gone)) {
            return false;
        }
        Connected = false;
        return gone;
    }

    void Stop(void) {
        if (Manager) {
            Disconnect();
        }
        benchStopChildren({&Provider, &RawServer, &GCM}, StopBound, Folder);
    }

    std::string Program;
    std::string Folder;
    std::string Error;
    std::string RawServerPort;
    bool Ready = false;
    bool Connected = false;
    mtsManagerLocal * Manager = nullptr;
    LinkUser * User = nullptr;

private:
    // a child on the far host, through the prefix
    bool StartChild(mtsTestChildProcess & child, const std::string & name, const std::vector<std::string> & command,
                    const char * readyText, std::string & ready) {
        std::vector<std::string> words;
        std::istringstream prefix(Environment("ORVEX_LINK_BENCH_FAR", ""));
        for (std::string word; prefix >> word;) {
            words.push_back(word);
        }
        words.insert(words.end(), command.begin(), command.end());
        return benchStartChild(child, Folder, name, words, readyText, StartBound, ready, Error);
    }

    std::string GCMPort;
    mtsTestChildProcess GCM;
    mtsTestChildProcess Provider;
    mtsTestChildProcess RawServer;
};

LinkProcesses * Processes = nullptr;

// the text of a Tick once the link has described its class: the serializer's second text
std::string SerializedTick(void)
{
    mtsDoubleVec value(TickSize);
    for (size_t index = 0; index < TickSize; ++index) {
        value[index] = 1000.0 + 0.125 * static_cast<double>(index);
    }
    return benchSerializedOnLink(value);
}

struct RawLink {
    ~RawLink() {
        if (Communicator) {
            Communicator->destroy();
        }
    }
    Ice::CommunicatorPtr Communicator;
    Ice::ObjectPrx Server;
    std::vector<Ice::Byte> InParameters;
};

bool MakeRawLink(RawLink & link, benchmark::State & state)
{
    if (!Processes->Ready) {
        state.SkipWithError(Processes->Error.c_str());
        return false;
    }
    const std::string argument = SerializedTick();
    link.Communicator = benchMakeCommunicator("config.client");
    link.Server = link.Communicator->stringToProxy("RawEvents:tcp -h " + FarAddress() + " -p " + Processes->RawServerPort);
    Ice::OutputStream out(link.Communicator);
    out.startEncapsulation();
    out.write(static_cast<Ice::Long>(1));
    out.write(argument);
    out.endEncapsulation();
    out.finished(link.InParameters);
    // the first call, untimed, makes the link
    std::vector<Ice::Byte> outParameters;
    link.Server->ice_invoke(RawEventOperation, Ice::Normal, link.InParameters, outParameters);
    state.counters["bytes"] = static_cast<double>(argument.size());
    return true;
}

void RawCall(benchmark::State & state)
{
    RawLink link;
    try {
        if (!MakeRawLink(link, state)) {
            return;
        }
        std::vector<Ice::Byte> outParameters;
        for (auto _ : state) {
            link.Server->ice_invoke(RawEventOperation, Ice::Normal, link.InParameters, outParameters);
        }
    } catch (const std::exception & exception) {
        state.SkipWithError(exception.what());
    }
}

void RawEventCalls(benchmark::State & state)
{
    RawLink link;
    try {
        if (!MakeRawLink(link, state)) {
            return;
        }
        std::vector<Ice::AsyncResultPtr> calls(Burst);
        for (auto _ : state) {
            for (Ice::AsyncResultPtr & call : calls) {
                call = link.Server->begin_ice_invoke(RawEventOperation, Ice::Normal, link.InParameters);
            }
            std::vector<Ice::Byte> outParameters;
            for (Ice::AsyncResultPtr & call : calls) {
                link.Server->end_ice_invoke(outParameters, call);
            }
        }
        state.SetItemsProcessed(state.iterations() * Burst);
    } catch (const std::exception & exception) {
        state.SkipWithError(exception.what());
    }
}

void EventBurst(benchmark::State & state)
{
    if (!Processes->Ready || !Processes->Connected) {
        state.SkipWithError(Processes->Error.c_str());
        return;
    }
    LinkUser & user = *Processes->User;
    for (auto _ : state) {
        const unsigned long before = user.Taken();
        const mtsExecutionResult result = user.Burst(mtsDouble(Burst));
        if (!result.IsOK() || !user.WaitForEvents(before + Burst)) {
            state.SkipWithError(("the burst did not come: " + mtsExecutionResult::ToString(result.GetResult())).c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Burst);
}

void AnswerWhileStreaming(benchmark::State & state)
{
    if (!Processes->Ready || !Processes->Connected) {
        state.SkipWithError(Processes->Error.c_str());
        return;
    }
    LinkUser & user = *Processes->User;
    user.Stream(mtsDouble(1.0));
    const unsigned long before = user.Taken();
    user.WaitForEvents(before + 100);
    mtsDouble value(0.0);
    double argument = 1.0;
    for (auto _ : state) {
        const mtsExecutionResult result = user.Twice(mtsDouble(argument), value);
        if (!result.IsOK() || (*value.GetValuePointer() != 2.0 * argument)) {
            state.SkipWithError("the write-return failed");
            break;
        }
        argument += 1.0;
    }
    user.Stream(mtsDouble(0.0));
}

void Connection(benchmark::State & state)
{
    if (!Processes->Ready) {
        state.SkipWithError(Processes->Error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool down = !Processes->Connected || Processes->Disconnect();
        state.ResumeTiming();
        if (!down || !Processes->Connect()) {
            state.SkipWithError("the connection failed");
            break;
        }
    }
}

const int Repetitions = 5;
BENCHMARK(RawCall)->UseRealTime()->Repetitions(Repetitions)->ComputeStatistics("min", benchRatioReporter::Least)
    ->ReportAggregatesOnly(true);
BENCHMARK(RawEventCalls)->UseRealTime()->Iterations(3)->Repetitions(Repetitions)
    ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
BENCHMARK(EventBurst)->UseRealTime()->Iterations(3)->Repetitions(Repetitions)
    ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
BENCHMARK(AnswerWhileStreaming)->UseRealTime()->Iterations(20)->Repetitions(Repetitions)
    ->ComputeStatistics("min", benchRatioReporter::Least)->ComputeStatistics("max", [](const std::vector<double> & values) {
        return *std::max_element(values.begin(), values.end());
    })->ReportAggregatesOnly(true);
BENCHMARK(Connection)->UseRealTime()->Iterations(1)->Repetitions(3)->ComputeStatistics("min", benchRatioReporter::Least)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char ** argv)
{
    if (benchIsRole(argc, argv, benchRawServerOption)) {
        return benchRunRawServer(ParentVariable, new RawEventServant, "RawEvents", FarAddress(), benchRawServerReady,
                                 "raw ice server");
    }
    if (benchIsRole(argc, argv, benchProviderOption)) {
        return benchRunProvider(ParentVariable, [](void) { return new LinkProvider; }, benchProviderReady, StartBound, StopBound,
                                FarAddress());
    }
    if ((argc > 2) && (std::strcmp(argv[1], benchExecOption) == 0)) {
        return benchExecAsChild(ParentVariable, argv + 2);
    }
    std::string program;
    if (!benchInitialize(argc, argv) || !benchPrepareChildren("linkBench", ParentVariable, program)) {
        return 1;
    }
    LinkProcesses processes(program);
    Processes = &processes;
    processes.Ready = processes.Start();
    if (!processes.Ready) {
        std::cerr << "linkBench: " << processes.Error << std::endl;
    }
    // a ratio of times: the events at 0.8 of raw Ice's rate or better is a time ratio of 1.25 or less
    benchRatioReporter reporter({
        {"event burst / raw Ice calls in flight (time; at most 1.25: the events at 0.8 of raw Ice's rate)", "EventBurst", "RawEventCalls",
         1.25, "the window or the receiving side's one dispatch thread"},
        {"queued write-return's answer while events stream / round trip (raw Ice call)", "AnswerWhileStreaming",
         "RawCall", 0.0, ""},
        {"one connection / round trip (raw Ice call): its round trips", "Connection", "RawCall", 0.0, ""},
    });
    benchRunThenExit(&reporter, [&processes](void) { processes.Stop(); });
}
