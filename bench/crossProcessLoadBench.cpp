// Calls across processes under load on 127.0.0.1: one provider process and eight user processes,
// each user making, for the run's length, a remote queued write of a five-joint
// prmPositionJointSet (answered "queued", or refused as a full queue) followed by a blocking
// remote read of a prmPositionJointGet, while the provider raises a write event to every user at
// most once a millisecond. The run is made twice: as it is, and with user 0 stopped (SIGSTOP) from
// a fifth to three fifths of its length, longer than the link's loss bound for the default length.
// Then, beside them, the baseline: eight processes making raw two-way Ice calls carrying the same
// bytes to one raw server, for as long.
//
// Printed for each run: calls per second, the 99th percentile of each call's latency (the worst of
// the users'), the events the users took, every answer other than the expected one by its name,
// the memory of the global manager's host and of the provider before and after, and whether every
// queued write reached the provider, in order per user; the second run counts the users other
// than the stopped one, and so does a line of the first run for comparison. The run fails
// (status 1) when a call of a user that was not stopped was lost, came out of order or was
// answered otherwise.
//
//   crossProcessLoadBench [--seconds <s>] [--users <n>]
//
// This program plays every role (with --provider, --user, --raw-server, --raw-client, --exec);
// children end with their parent. Every wait is bounded.
#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>
#include <mtsProxyBaseSupport.h>
#include <mtsProxySerializer.h>
#include <mtsTaskFromSignal.h>
#include <mtsTestChildProcess.h>

#include <osaStopSignals.h>

#include <prmPositionJointGet.h>

#include <benchCrossProcess.h>
#include <prmPositionJointSet.h>

#include <Ice/Ice.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

typedef std::chrono::steady_clock Clock;

const char * const ParentVariable = "ORVEX_CROSS_PROCESS_LOAD_BENCH_PARENT";
const double StartBound = 30.0;
const double StopBound = 15.0;
const size_t NumberOfJoints = 5;
const unsigned int QueueSize = 4096;
const size_t MaximumUsers = 64;

// one line on standard output, written whole
void Say(const std::string & line)
{
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) {
        std::_Exit(3);
    }
}

double Seconds(const Clock::duration & duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Latencies of one kind of call, kept in a buffer made before the run so that the calls measured
// allocate nothing for it; the percentile in microseconds.
class Latencies
{
public:
    Latencies(void) { Samples.reserve(4000000); }
    void Add(const Clock::duration & duration) {
        if (Samples.size() < Samples.capacity()) {
            Samples.push_back(Seconds(duration) * 1.0e6);
        }
    }
    double Percentile(double fraction) {
        if (Samples.empty()) {
            return 0.0;
        }
        const size_t index = std::min(Samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(Samples.size())));
        std::nth_element(Samples.begin(), Samples.begin() + static_cast<long>(index), Samples.end());
        return Samples[index];
    }
private:
    std::vector<double> Samples;
};

// the value of "<name>=<value>" among the words of a line, empty for none
std::string Field(const std::string & line, const std::string & name)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word.compare(0, name.size() + 1, name + "=") == 0) {
            return word.substr(name.size() + 1);
        }
    }
    return "";
}

// ---------------------------------------------------------------------------------------------
// The provider process: its task keeps, per user, the count of writes and of those that came out
// of order (the first joint carries the user's sequence number, the second the user's number).

class loadProvider: public mtsTaskFromSignal
{
public:
    loadProvider(void):
        mtsTaskFromSignal("Provider"),
        Position(NumberOfJoints)
    {
        for (size_t user = 0; user < MaximumUsers; ++user) {
            Writes[user] = 0;
            OutOfOrder[user] = 0;
            Next[user] = 0;
        }
        if (mtsInterfaceProvided * provided = AddInterfaceProvided("Prov")) {
            provided->SetMailBoxAndArgumentQueuesSize(QueueSize);
            provided->AddCommandWrite(&loadProvider::SetPosition, this, "SetPosition", prmPositionJointSet(NumberOfJoints));
            provided->AddCommandRead(&loadProvider::GetPosition, this, "GetPosition", prmPositionJointGet(NumberOfJoints));
            provided->AddEventWrite(Moved, "Moved", mtsDouble(0.0));
        }
    }
    // the event at most once a millisecond, from the task's thread as a cycle of a task would
    void Run(void) override {
        ProcessQueuedCommands();
        const Clock::time_point now = Clock::now();
        if (now - LastRaise >= std::chrono::milliseconds(1)) {
            LastRaise = now;
            Moved(mtsDouble(static_cast<double>(++Raised)));
        }
    }
    void SetPosition(const prmPositionJointSet & goal) {
        const size_t user = static_cast<size_t>(goal.Goal()[1]);
        const unsigned long sequence = static_cast<unsigned long>(goal.Goal()[0]);
        if (user >= MaximumUsers) {
            return;
        }
        ++Writes[user];
        if (sequence != Next[user]) {
            ++OutOfOrder[user];
        }
        Next[user] = sequence + 1;
    }
    // set once, before the task starts: reads from the network threads share it
    void GetPosition(prmPositionJointGet & position) const {
        position = Position;
    }
    // written by the task, read by the process's main thread
    std::array<std::atomic<unsigned long>, MaximumUsers> Writes;
    std::array<std::atomic<unsigned long>, MaximumUsers> OutOfOrder;

private:
    std::array<unsigned long, MaximumUsers> Next;
    prmPositionJointGet Position;
    mtsFunctionWrite Moved;
    Clock::time_point LastRaise;
    unsigned long Raised = 0;
};

int RunProvider(void)
{
    const osaStopSignals stopping;
    if (!benchEndWithParent(ParentVariable)) {
        return 1;
    }
    try {
        loadProvider * provider = new loadProvider;
        if (!benchStartProvider(provider, StartBound)) {
            return 1;
        }
        Say("provider: ready");
        // each line on standard input asks for the counts so far
        std::string request;
        while (std::getline(std::cin, request)) {
            for (size_t user = 0; user < MaximumUsers; ++user) {
                if (provider->Writes[user] > 0) {
                    Say("provider: user=" + std::to_string(user) + " writes=" + std::to_string(provider->Writes[user])
                        + " outOfOrder=" + std::to_string(provider->OutOfOrder[user]));
                }
            }
            Say("provider: end");
        }
        stopping.Wait();
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "provider: %s\n", exception.what());
        return 1;
    }
    std::_Exit(0);
}

// ---------------------------------------------------------------------------------------------
// A user process: joins as "UserProc<n>", connects its "User" to the provider, waits for the
// parent's go (a line on standard input), runs for the given seconds and reports.

class loadUser: public mtsComponent
{
public:
    loadUser(void):
        mtsComponent("User")
    {
        if (mtsInterfaceRequired * required = AddInterfaceRequired("Req")) {
            required->AddFunction("SetPosition", SetPosition);
            required->AddFunction("GetPosition", GetPosition);
            required->AddEventHandlerWrite(&loadUser::OnMoved, this, "Moved", MTS_EVENT_HANDLER_NOT_QUEUED);
        }
    }
    mtsFunctionWrite SetPosition;
    mtsFunctionRead GetPosition;
    std::atomic<unsigned long> Events{0};

private:
    void OnMoved(const mtsDouble &) {
        ++Events;
    }
};

int RunUser(size_t number, double seconds)
{
    if (!benchEndWithParent(ParentVariable)) {
        return 1;
    }
    const std::string process = "UserProc" + std::to_string(number);
    try {
        mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", process, "127.0.0.1");
        loadUser * user = new loadUser;
        if (!manager->AddComponent(user)
            || !manager->Connect(process, "User", "Req", "ProvProc", "Provider", "Prov", 10)) {
            std::fprintf(stderr, "%s: the connection failed\n", process.c_str());
            return 1;
        }
        manager->CreateAll();
        manager->StartAll();
        Say("user: ready");
        // the answers counted: "queued", a refusal as a full queue, and any other answer by its name
        prmPositionJointSet goal(NumberOfJoints);
        prmPositionJointSet::VectorType values(NumberOfJoints);
        values.SetAll(0.0);
        values[1] = static_cast<double>(number);
        prmPositionJointGet position(NumberOfJoints);
        // the sequence number of the writes runs on over the runs
        unsigned long sequence = 0;
        // one run per "go" line, until another line
        std::string go;
        while (std::getline(std::cin, go) && (go == "go")) {
            Latencies writeTimes, readTimes;
            std::map<std::string, unsigned long> otherAnswers;
            unsigned long queued = 0, refused = 0, reads = 0;
            const unsigned long eventsBefore = user->Events;
            const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                               std::chrono::duration<double>(seconds));
            while (Clock::now() < end) {
                values[0] = static_cast<double>(sequence);
                goal.SetGoal(values);
                Clock::time_point start = Clock::now();
                const mtsExecutionResult written = user->SetPosition(goal);
                writeTimes.Add(Clock::now() - start);
                if (written == mtsExecutionResult::RESULT_QUEUED) {
                    ++queued;
                    ++sequence;
                } else if ((written == mtsExecutionResult::RESULT_MAILBOX_FULL)
                           || (written == mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL)) {
                    ++refused;
                } else {
                    ++otherAnswers["write:" + mtsExecutionResult::ToString(written)];
                }
                start = Clock::now();
                const mtsExecutionResult read = user->GetPosition(position);
                readTimes.Add(Clock::now() - start);
                if (read == mtsExecutionResult::RESULT_SUCCEEDED) {
                    ++reads;
                } else {
                    ++otherAnswers["read:" + mtsExecutionResult::ToString(read)];
                }
            }
            std::string others;
            for (const auto & answer : otherAnswers) {
                others += " " + answer.first + "=" + std::to_string(answer.second);
            }
            Say("user: number=" + std::to_string(number) + " queued=" + std::to_string(queued) + " refused="
                + std::to_string(refused) + " reads=" + std::to_string(reads) + " p99write="
                + std::to_string(writeTimes.Percentile(0.99)) + " p99read=" + std::to_string(readTimes.Percentile(0.99))
                + " events=" + std::to_string(user->Events - eventsBefore) + " others=" + std::to_string(otherAnswers.size())
                + others);
        }
        manager->Disconnect(process, "User", "Req", "ProvProc", "Provider", "Prov");
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "%s: %s\n", process.c_str(), exception.what());
        return 1;
    }
    // the manager's clean-up is left out, as the process ends now
    std::_Exit(0);
}

// ---------------------------------------------------------------------------------------------
// The baseline: a raw server (benchRunRawServer with benchRawWriteServant, "--raw-server") that
// decodes the bytes of a queued write and answers one byte, and raw clients that call it as the
// users call the provider.

int RunRawClient(const std::string & port, double seconds)
{
    if (!benchEndWithParent(ParentVariable)) {
        return 1;
    }
    try {
        Ice::CommunicatorHolder communicator(benchMakeCommunicator("config.client"));
        const Ice::ObjectPrx server = communicator->stringToProxy("RawBaseline:tcp -h 127.0.0.1 -p " + port);
        const std::string argument = benchSerializedPositionJointSet();
        std::vector<Ice::Byte> inParameters, outParameters;
        const auto call = [&](void) {
            return benchRawWriteCall(communicator.communicator(), server, argument, inParameters, outParameters);
        };
        call();
        Say("raw client: ready");
        std::string go;
        if (!std::getline(std::cin, go)) {
            return 1;
        }
        Latencies times;
        unsigned long calls = 0, failed = 0;
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            const Clock::time_point start = Clock::now();
            const bool answered = call();
            times.Add(Clock::now() - start);
            ++(answered ? calls : failed);
        }
        Say("raw client: calls=" + std::to_string(calls) + " failed=" + std::to_string(failed)
            + " p99=" + std::to_string(times.Percentile(0.99)));
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "raw client: %s\n", exception.what());
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The coordinator.

// A child whose standard input the coordinator writes (the go and stop lines), started through
// a pipe of its own.
class loadChild
{
public:
    bool Start(const std::string & program, const std::vector<std::string> & arguments, const std::string & folder,
               const std::string & readyText, std::string & error) {
        int ends[2];
        if (pipe(ends) != 0) {
            error = "no pipe";
            return false;
        }
        // the writing end stays with the coordinator alone
        fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        // the child reads the pipe as its standard input: it is its standard input while it starts
        const int saved = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        std::filesystem::create_directories(folder);
        const bool started = Process.Start(program, arguments, folder);
        dup2(saved, STDIN_FILENO);
        close(saved);
        Input = ends[1];
        if (!started || !Process.WaitForLine(readyText, StartBound, &Ready)) {
            error = folder + " did not start: " + Process.ErrorText();
            return false;
        }
        return true;
    }
    void Tell(const std::string & line) {
        const std::string text = line + "\n";
        if ((Input >= 0) && (write(Input, text.data(), text.size()) < 0)) {
            close(Input);
            Input = -1;
        }
    }
    void Stop(void) {
        if (Input >= 0) {
            close(Input);
            Input = -1;
        }
        benchStopChild(Process, StopBound);
    }
    ~loadChild() { Stop(); }
    mtsTestChildProcess Process;
    std::string Ready;
    int Input = -1;
};

int RunCoordinator(const std::string & program, double seconds, size_t users)
{
    std::string folder, port, error;
    if (!benchMakeRunFolder("crossProcessLoadBench", folder, error)) {
        std::cerr << "crossProcessLoadBench: " << error << std::endl;
        return 1;
    }
    setenv(ParentVariable, std::to_string(getpid()).c_str(), 1);
    int status = 0;
    {
        loadChild host, provider, rawServer;
        std::vector<std::unique_ptr<loadChild>> userProcesses, rawClients;
        const auto fail = [&error](void) {
            std::cerr << "crossProcessLoadBench: " << error << std::endl;
            return 1;
        };
        if (!benchMakeShareFolder(ORVEX_BENCH_BUILD_ROOT, folder, port, error)
            || !host.Start(program, {"--exec", ORVEX_GCM_PROGRAM, "--port", port}, folder + "/orvexGCM",
                           "orvexGCM: listening on", error)
            || !provider.Start(program, {"--provider"}, folder + "/provider", "provider: ready", error)) {
            status = fail();
        }
        for (size_t user = 0; (status == 0) && (user < users); ++user) {
            userProcesses.emplace_back(new loadChild);
            if (!userProcesses.back()->Start(program, {"--user", std::to_string(user), "--seconds", std::to_string(seconds)},
                                             folder + "/user" + std::to_string(user), "user: ready", error)) {
                status = fail();
            }
        }
        // The counts of one run: over all users, and over users 1 and up (user 0 is the one stopped
        // in the second run). Every user reports. The queued writes per user add up over the runs,
        // as the provider's counts do.
        std::map<size_t, unsigned long> queuedByUser;
        struct RunCounts {
            unsigned long Queued = 0, Refused = 0, Reads = 0, Events = 0;
            double P99Write = 0.0, P99Read = 0.0;
            std::string Others;
        };
        const auto runOnce = [&](bool stopUser0, RunCounts & all, RunCounts & others) {
            for (auto & user : userProcesses) {
                user->Tell("go");
            }
            if (stopUser0) {
                // from a fifth to three fifths of the run
                usleep(static_cast<useconds_t>(seconds * 0.2 * 1.0e6));
                userProcesses[0]->Process.Signal(SIGSTOP);
                usleep(static_cast<useconds_t>(seconds * 0.4 * 1.0e6));
                userProcesses[0]->Process.Signal(SIGCONT);
            }
            for (auto & user : userProcesses) {
                std::string line;
                if (!user->Process.WaitForLine("user: number=", seconds + 120.0, &line)) {
                    error = "a user did not report (" + user->Process.WaitForExit(1.0) + "): " + user->Process.ErrorText();
                    return false;
                }
                const size_t number = std::stoul(Field(line, "number"));
                const unsigned long queued = std::stoul(Field(line, "queued"));
                queuedByUser[number] += queued;
                for (RunCounts * counts : {&all, &others}) {
                    if ((counts == &others) && (number == 0)) {
                        continue;
                    }
                    counts->Queued += queued;
                    counts->Refused += std::stoul(Field(line, "refused"));
                    counts->Reads += std::stoul(Field(line, "reads"));
                    counts->Events += std::stoul(Field(line, "events"));
                    counts->P99Write = std::max(counts->P99Write, std::stod(Field(line, "p99write")));
                    counts->P99Read = std::max(counts->P99Read, std::stod(Field(line, "p99read")));
                    if (Field(line, "others") != "0") {
                        counts->Others += "\n  user " + std::to_string(number) + ": " + line;
                    }
                }
            }
            return true;
        };
        const auto print = [seconds](const char * title, const RunCounts & counts) {
            std::printf("  %s: %.0f calls/s (writes %lu queued, %lu refused as full, reads %lu), p99 latency (worst "
                        "user): write %.0f us, read %.0f us; events taken %lu\n", title,
                        static_cast<double>(counts.Queued + counts.Refused + counts.Reads) / seconds, counts.Queued,
                        counts.Refused, counts.Reads, counts.P99Write, counts.P99Read, counts.Events);
        };
        if (status == 0) {
            const long hostBefore = host.Process.ResidentKilobytes();
            const long providerBefore = provider.Process.ResidentKilobytes();
            RunCounts plain, plainOthers, stopped, stoppedOthers;
            if (!runOnce(false, plain, plainOthers) || !runOnce(true, stopped, stoppedOthers)) {
                status = fail();
            }
            const long hostAfter = host.Process.ResidentKilobytes();
            const long providerAfter = provider.Process.ResidentKilobytes();
            for (auto & user : userProcesses) {
                user->Tell("stop");
            }
            for (auto & user : userProcesses) {
                user->Process.WaitForExit(StopBound);
            }
            // the provider's account of what reached it, asked for until every queued write of the
            // users that were not stopped has run or the bound has passed
            unsigned long queued = 0, executed = 0, outOfOrder = 0, missing = 0;
            for (const auto & user : queuedByUser) {
                queued += (user.first == 0) ? 0 : user.second;
            }
            const Clock::time_point settled = Clock::now() + std::chrono::seconds(20);
            do {
                executed = outOfOrder = missing = 0;
                provider.Tell("report");
                std::string line;
                while (provider.Process.ReadLine(line, StopBound) && (line != "provider: end")) {
                    if (line.compare(0, 15, "provider: user=") != 0) {
                        continue;
                    }
                    const size_t number = std::stoul(Field(line, "user"));
                    if (number == 0) {
                        continue;
                    }
                    const unsigned long writes = std::stoul(Field(line, "writes"));
                    executed += writes;
                    outOfOrder += std::stoul(Field(line, "outOfOrder"));
                    missing += (queuedByUser[number] > writes) ? queuedByUser[number] - writes : 0;
                }
            } while ((executed < queued) && (Clock::now() < settled) && (usleep(100000) == 0));
            std::printf("crossProcessLoadBench: %zu users, one provider, two runs of %.0f s\n", users, seconds);
            std::printf("  remote queued write + blocking read, and the provider's event at most every ms:\n");
            print("all users", plain);
            print("users 1 and up", plainOthers);
            std::printf("  the same with user 0 stopped from %.0f s to %.0f s:\n", seconds * 0.2, seconds * 0.6);
            print("users 1 and up", stoppedOthers);
            std::printf("  writes of users 1 and up reaching the provider: %lu of %lu queued, %lu missing, %lu out of "
                        "order\n", executed, queued, missing, outOfOrder);
            const std::string others = plain.Others + stoppedOthers.Others;
            std::printf("  other answers (users not stopped): %s\n", others.empty() ? "none" : others.c_str());
            std::printf("  other answers of the stopped user: %s\n", stopped.Others.empty() ? "none" : stopped.Others.c_str());
            std::printf("  memory: global manager %ld -> %ld KB, provider %ld -> %ld KB\n", hostBefore, hostAfter,
                        providerBefore, providerAfter);
            if ((missing > 0) || (outOfOrder > 0) || !others.empty() || (executed != queued)) {
                status = 1;
            }
        }
        // the baseline
        if ((status == 0) && rawServer.Start(program, {"--raw-server"}, folder + "/rawServer", "raw server: port=", error)) {
            const std::string rawPort = Field(rawServer.Ready, "port");
            for (size_t client = 0; (status == 0) && (client < users); ++client) {
                rawClients.emplace_back(new loadChild);
                if (!rawClients.back()->Start(program, {"--raw-client", rawPort, "--seconds", std::to_string(seconds)},
                                              folder + "/raw" + std::to_string(client), "raw client: ready", error)) {
                    status = fail();
                }
            }
            unsigned long calls = 0, failed = 0;
            double p99 = 0.0;
            for (auto & client : rawClients) {
                client->Tell("go");
            }
            for (auto & client : rawClients) {
                std::string line;
                if (client->Process.WaitForLine("raw client: calls=", seconds + 60.0, &line)) {
                    calls += std::stoul(Field(line, "calls"));
                    failed += std::stoul(Field(line, "failed"));
                    p99 = std::max(p99, std::stod(Field(line, "p99")));
                }
            }
            std::printf("  raw Ice two-way calls, %zu processes: %.0f calls/s, %lu failed, p99 latency (worst) %.0f us\n",
                        users, static_cast<double>(calls) / seconds, failed, p99);
        } else if (status == 0) {
            status = fail();
        }
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}

} // namespace

int main(int argc, char ** argv)
{
    std::map<std::string, std::string> options = {{"seconds", "20"}, {"users", "8"}};
    std::string role;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--exec") {
            if (!benchEndWithParent(ParentVariable) || (index + 1 >= argc)) {
                return 1;
            }
            execv(argv[index + 1], argv + index + 1);
            return 127;
        }
        if ((argument == "--provider") || (argument == "--raw-server")) {
            role = argument;
        } else if (((argument == "--user") || (argument == "--raw-client")) && (index + 1 < argc)) {
            role = argument;
            options["role"] = argv[++index];
        } else if (((argument == "--seconds") || (argument == "--users")) && (index + 1 < argc)) {
            options[argument.substr(2)] = argv[++index];
        } else {
            std::cerr << "usage: crossProcessLoadBench [--seconds <s>] [--users <n>]" << std::endl;
            return 2;
        }
    }
    const double seconds = std::atof(options["seconds"].c_str());
    if (role == "--provider") {
        return RunProvider();
    }
    if (role == "--raw-server") {
        return benchRunRawServer(ParentVariable, new benchRawWriteServant, "RawBaseline", "127.0.0.1", "raw server: port=",
                                 "raw server");
    }
    if (role == "--user") {
        return RunUser(std::stoul(options["role"]), seconds);
    }
    if (role == "--raw-client") {
        return RunRawClient(options["role"], seconds);
    }
    const size_t users = std::stoul(options["users"]);
    if ((seconds <= 0.0) || (users == 0) || (users > MaximumUsers)) {
        std::cerr << "crossProcessLoadBench: --seconds above 0 and --users from 1 to " << MaximumUsers << std::endl;
        return 2;
    }
    std::string program;
    if (!benchPrepareChildren("crossProcessLoadBench", nullptr, program)) {
        return 1;
    }
    return RunCoordinator(program, seconds, users);
}
