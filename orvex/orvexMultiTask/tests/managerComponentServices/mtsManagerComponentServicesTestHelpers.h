// Test helpers of the manager component services and the component viewer: log capture with every
// level of both classes, and a stand-in of the manager component client's provided interface that
// records the requests it gets and answers queries from tables the test fills.
#pragma once

#include "../../../orvexOSAbstraction/tests/osaTestWait.h"
#include "mtsInterfaceRequiredTestHelpers.h"

#include <mtsComponentStateChange.h>
#include <mtsComponentStatusControl.h>
#include <mtsDescriptionComponent.h>
#include <mtsDescriptionConnection.h>
#include <mtsDescriptionInterface.h>
#include <mtsDescriptionLoadLibrary.h>
#include <mtsDescriptionProxy.h>
#include <mtsFunctionWrite.h>
#include <mtsInterfaceProvided.h>
#include <mtsManagerComponentBase.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Captures the log with every level of the services and the viewer passing.
class servicesTestLog: public requiredTestLog
{
public:
    // The masks sit in the process-wide class register and not in this object, so they are set by
    // class name and apply to whatever instances of the two classes the test makes later.
    servicesTestLog()
    {
        for (const char * name : {"mtsManagerComponentServices", "mtsComponentViewer"}) {
            cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_ALL);
        }
    }
};

// The graph-viewer stand-in of tools/ on PATH, recording into and scripted from files named after
// the running test (each test is a process of its own).
class servicesTestGraphViewer
{
public:
    // Both names are relative to the working directory and taken from the running test: a test
    // called "Opens" uses "Opens.record" and "Opens.script". The object must therefore be made
    // inside a test, since there is no current test info outside one.
    servicesTestGraphViewer():
        Record(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".record"),
        Script(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".script")
    {
        // Files left by an earlier run must go first. Old record lines would satisfy the waits
        // below at once, and ScriptReply only appends, so old replies would be played again.
        std::remove(Record.c_str());
        std::remove(Script.c_str());
        setenv("UDRAW_RECORD", Record.c_str(), 1);
        setenv("UDRAW_SCRIPT", Script.c_str(), 1);
        unsetenv("UDRAW_SILENT");
        static const std::string path = std::string(ORVEX_TEST_TOOLS_DIR) + ":" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
    }
    // one scripted reply: sent after the "ok" to the first command line beginning with the trigger
    void ScriptReply(const std::string & trigger, const std::string & reply) const {
        // The stream is a temporary, so the line is written out and the file closed before the
        // call returns. Append mode keeps the replies scripted earlier. A tab parts trigger from
        // reply and a newline ends the entry, so the trigger should hold neither.
        std::ofstream(Script, std::ios::app) << trigger << "\t" << reply << "\n";
    }
    // the lines the stand-in has received (without their newline)
    std::vector<std::string> Lines(void) const {
        std::vector<std::string> lines;
        std::ifstream file(Record);
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Whole lines are compared, not beginnings or parts, so the expected text must match the
    // recorded line exactly.
    static size_t CountLines(const std::vector<std::string> & lines, const std::string & line) {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // waits until the line has been received the given number of times
    bool WaitForLine(const std::string & line, size_t times = 1, double seconds = 10.0) const {
        // Each poll reads the record again. The count is a lower bound: with times = 2, three
        // receipts also pass, so a test that forbids extra lines has to check CountLines itself.
        return osaTestWaitFor([&] { return CountLines(Lines(), line) >= times; }, seconds);
    }
    // waits until the line has been received after the first receipt of an earlier one
    bool WaitForLineAfter(const std::string & earlier, const std::string & line, double seconds = 10.0) const {
        // The search starts at the first receipt of the earlier line. With the record b, a, the
        // call for a then b keeps waiting; once it reads b, a, b it succeeds. The earlier entry
        // itself is part of the searched range, so passing the same text twice is met by a single
        // receipt.
        return osaTestWaitFor([&] {
            const std::vector<std::string> lines = Lines();
            const auto first = std::find(lines.begin(), lines.end(), earlier);
            return first != lines.end() && std::find(first, lines.end(), line) != lines.end();
        }, seconds);
    }

    const std::string Record, Script;
};

// Polls the condition for at most the time given.
template <class _predicate>
bool servicesTestWaitFor(_predicate condition, double seconds = 5.0)
{
    return osaTestWaitFor(condition, seconds);
}

// The client's "InterfaceComponentProvided" with the commands the services use: write commands
// are queued and run by the stand-in's own thread (started by Run), reads run in the caller's.
class servicesTestClient
{
public:
    typedef mtsManagerComponentBase::CommandNames Commands;
    typedef mtsManagerComponentBase::EventNames Events;
    typedef std::vector<std::string> Names;

    // Binds the handlers below to the command names the services look up. The object passed at the
    // end of each binding gives the argument type, so it has to agree with the handler's
    // parameters.
    servicesTestClient():
        Interface(mtsManagerComponentBase::GetNameOfInterfaceComponentProvided(), nullptr,
                  MTS_COMMANDS_SHOULD_BE_QUEUED)
    {
        typedef servicesTestClient T;
        // This is the one write command with a result: the caller gets the value of CreateAnswer
        // back through the second argument of the handler.
        Interface.AddCommandWriteReturn(&T::Create, this, Commands::ComponentCreate, mtsDescriptionComponent(), false);
        Interface.AddCommandWrite(&T::Configure, this, Commands::ComponentConfigure, mtsDescriptionComponent());
        Interface.AddCommandWrite(&T::Connect, this, Commands::ComponentConnect, mtsDescriptionConnection());
        Interface.AddCommandWrite(&T::Disconnect, this, Commands::ComponentDisconnect, mtsDescriptionConnection());
        Interface.AddCommandWrite(&T::Start, this, Commands::ComponentStart, mtsComponentStatusControl());
        Interface.AddCommandWrite(&T::Stop, this, Commands::ComponentStop, mtsComponentStatusControl());
        // Resume is bound to the Start handler, so start, resume and stop requests all land in
        // Controls and can be told apart only by the contents of the recorded object.
        Interface.AddCommandWrite(&T::Start, this, Commands::ComponentResume, mtsComponentStatusControl());
        Interface.AddCommandQualifiedRead(&T::GetState, this, Commands::ComponentGetState, mtsDescriptionComponent(),
                                          mtsComponentState());
        Interface.AddCommandRead(&T::GetProcesses, this, Commands::GetNamesOfProcesses, Names());
        Interface.AddCommandQualifiedRead(&T::GetComponents, this, Commands::GetNamesOfComponents, std::string(),
                                          Names());
        Interface.AddCommandQualifiedRead(&T::GetInterfaces, this, Commands::GetNamesOfInterfaces,
                                          mtsDescriptionComponent(), mtsDescriptionInterface());
        Interface.AddCommandRead(&T::GetConnections, this, Commands::GetListOfConnections,
                                 std::vector<mtsDescriptionConnection>());
        Interface.AddCommandQualifiedRead(&T::GetTimeDiffs, this, Commands::GetAbsoluteTimeDiffs, Names(),
                                          std::vector<double>());
        Interface.AddCommandQualifiedRead(&T::LoadLibrary, this, Commands::LoadLibrary, mtsDescriptionLoadLibrary(),
                                          false);
        // Enabling and disabling share one empty handler. The commands exist so that they can be
        // bound and called, but they leave no trace a test could check.
        Interface.AddCommandWrite(&T::LogForwarding, this, Commands::EnableLogForwarding, Names());
        Interface.AddCommandWrite(&T::LogForwarding, this, Commands::DisableLogForwarding, Names());
        Interface.AddCommandQualifiedRead(&T::GetLogForwardingStates, this, Commands::GetLogForwardingStates, Names(),
                                          std::vector<char>());
        Interface.AddCommandQualifiedRead(&T::GetClasses, this, Commands::GetListOfComponentClasses, std::string(),
                                          std::vector<mtsDescriptionComponentClass>());
        Interface.AddCommandQualifiedRead(&T::GetProvidedDescription, this, Commands::GetInterfaceProvidedDescription,
                                          mtsDescriptionInterface(), mtsInterfaceCommon::InterfaceProvidedDescription());
        Interface.AddCommandQualifiedRead(&T::GetRequiredDescription, this, Commands::GetInterfaceRequiredDescription,
                                          mtsDescriptionInterface(), mtsInterfaceCommon::InterfaceRequiredDescription());
        // Ties the four function objects to events of the interface. From here on, calling one of
        // them as a function sends the event to its observers, which is how the table methods
        // below report changes.
        Interface.AddEventWrite(AddComponentEvent, Events::AddComponent, mtsDescriptionComponent());
        Interface.AddEventWrite(ChangeStateEvent, Events::ChangeState, mtsComponentStateChange());
        Interface.AddEventWrite(AddConnectionEvent, Events::AddConnection, mtsDescriptionConnection());
        Interface.AddEventWrite(RemoveConnectionEvent, Events::RemoveConnection, mtsDescriptionConnection());
    }
    // The thread uses Interface, so it must have ended before the members are destroyed. The join
    // also matters for the thread object, as destroying a joinable std::thread ends the program.
    // If Run was never called there is nothing to join.
    ~servicesTestClient() {
        Running = false;
        if (Thread.joinable()) {
            Thread.join();
        }
    }
    // empties the users' mailboxes until destroyed
    void Run(void) {
        // The flag is raised before the thread starts, otherwise the loop could see false and end
        // at once. Call Run once per object: assigning to a thread that is still joinable ends the
        // program.
        Running = true;
        Thread = std::thread([this] {
            while (Running) {
                Interface.ProcessMailBoxes();
                // The short sleep keeps the loop from taking a whole core, at the price of queued
                // commands waiting about half a millisecond or more before they run.
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }

    // A component in the tables, with its state and interfaces; fires "AddComponentEvent".
    void AddComponent(const std::string & process, const std::string & component,
                      mtsComponentState::Enum state = mtsComponentState::READY, const Names & required = Names(),
                      const Names & provided = Names(), bool fire = true) {
        {
            // The lock ends with this inner block, before the event goes out. An observer that
            // queries the tables from the same thread would otherwise wait for a mutex its own
            // caller holds.
            std::lock_guard<std::mutex> lock(Mutex);
            Names & components = Components[process];
            // Adding a component again does not list it twice, but its state and interfaces are
            // replaced by the new ones.
            if (std::find(components.begin(), components.end(), component) == components.end()) {
                components.push_back(component);
            }
            // The joined key, such as "LCM:Robot", is what GetState and GetInterfaces build from
            // their request, so a change of form has to be made in all of these places.
            States[process + ":" + component] = state;
            Interfaces[process + ":" + component] = std::make_pair(required, provided);
        }
        // With fire false the tables are filled silently, which stands for a component that was
        // there before anyone was listening.
        if (fire) {
            AddComponentEvent(mtsDescriptionComponent(process, component));
        }
    }
    void SetState(const std::string & process, const std::string & component, mtsComponentState::Enum state,
                  bool fire = true) {
        {
            // The state is stored even for a component that was never added: GetState then finds
            // it while GetComponents does not list it. As in AddComponent, the event is sent after
            // the lock is released.
            std::lock_guard<std::mutex> lock(Mutex);
            States[process + ":" + component] = state;
        }
        if (fire) {
            ChangeStateEvent(mtsComponentStateChange(process, component, mtsComponentState(state)));
        }
    }
    void AddConnection(const mtsDescriptionConnection & connection, bool fire = true) {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            // The connection is stored as given, with its id unchanged and no check for
            // duplicates.
            Connections.push_back(connection);
        }
        if (fire) {
            AddConnectionEvent(connection);
        }
    }
    // Tests should read the record lists through this while the thread runs, since the handlers
    // append to them from there. The argument is only a reference; the copying happens under the
    // lock, so the caller must not hold Mutex.
    template <class _type>
    std::vector<_type> Copy(const std::vector<_type> & list) {
        std::lock_guard<std::mutex> lock(Mutex);
        return list;
    }

    // Handlers ----------------------------------------------------------------------------------------
    void Create(const mtsDescriptionComponent & description, bool & created) {
        std::lock_guard<std::mutex> lock(Mutex);
        // The request is recorded whatever the answer, so a test can check what was asked for even
        // when it sets CreateAnswer to false.
        Created.push_back(description);
        created = CreateAnswer;
    }
    void Configure(const mtsDescriptionComponent & description) {
        std::lock_guard<std::mutex> lock(Mutex);
        Configured.push_back(description);
    }
    void Connect(const mtsDescriptionConnection & connection) {
        {
            // The lock covers only the recording. AddConnection below takes the same mutex, which
            // is not recursive, so holding it across that call would deadlock.
            std::lock_guard<std::mutex> lock(Mutex);
            Connected.push_back(connection);
        }
        // as the system does: the new connection is reported with its id
        mtsDescriptionConnection made(connection);
        // The id goes into the copy only: Connected keeps the request as it came, while
        // Connections and the event carry the new id. The first connection made gets 20, the next
        // 21.
        made.ConnectionID = NextConnectionID++;
        AddConnection(made);
    }
    // The request is only recorded. The entry stays in Connections and no event is sent, so a test
    // that needs the removal reported calls RemoveConnectionEvent itself.
    void Disconnect(const mtsDescriptionConnection & connection) {
        std::lock_guard<std::mutex> lock(Mutex);
        Disconnected.push_back(connection);
    }
    void Start(const mtsComponentStatusControl & control) {
        std::lock_guard<std::mutex> lock(Mutex);
        Controls.push_back(control);
    }
    void Stop(const mtsComponentStatusControl & control) {
        Start(control);
    }
    void GetState(const mtsDescriptionComponent & component, mtsComponentState & state) {
        std::lock_guard<std::mutex> lock(Mutex);
        // For an unknown component the output is left untouched, so the caller keeps the value it
        // passed in.
        const auto found = States.find(component.ProcessName + ":" + component.ComponentName);
        if (found != States.end()) {
            state = mtsComponentState(found->second);
        }
    }
    void GetProcesses(Names & names) {
        std::lock_guard<std::mutex> lock(Mutex);
        // The caller's vector may hold old names, so it is emptied first. The names come in the
        // sorted order of the map, not in the order of adding.
        names.clear();
        for (const auto & process : Components) {
            names.push_back(process.first);
        }
    }
    void GetComponents(const std::string & process, Names & names) {
        std::lock_guard<std::mutex> lock(Mutex);
        const auto found = Components.find(process);
        // An unknown process gives an empty list; a known one gives its components in the order
        // they were added.
        names = found == Components.end() ? Names() : found->second;
    }
    void GetInterfaces(const mtsDescriptionComponent & component, mtsDescriptionInterface & interfaces) {
        std::lock_guard<std::mutex> lock(Mutex);
        const auto found = Interfaces.find(component.ProcessName + ":" + component.ComponentName);
        if (found != Interfaces.end()) {
            interfaces.InterfaceRequiredNames = found->second.first;
            interfaces.InterfaceProvidedNames = found->second.second;
        }
    }
    void GetConnections(std::vector<mtsDescriptionConnection> & connections) {
        std::lock_guard<std::mutex> lock(Mutex);
        connections = Connections;
    }
    void LoadLibrary(const mtsDescriptionLoadLibrary &, bool & loaded) {
        // Reports success for whatever library is named, without loading anything.
        loaded = true;
    }
    void LogForwarding(const Names &) {}
    void GetLogForwardingStates(const Names & names, std::vector<char> & states) {
        // One entry per requested name, all on: three names give 1, 1, 1.
        states.assign(names.size(), 1);
    }
    void GetClasses(const std::string &, std::vector<mtsDescriptionComponentClass> & classes) {
        classes.clear();
    }
    void GetProvidedDescription(const mtsDescriptionInterface & request,
                                mtsInterfaceCommon::InterfaceProvidedDescription & description) {
        // Only the name is filled in. The request must carry at least one provided interface name,
        // as at() throws std::out_of_range on an empty list.
        description.InterfaceName = request.InterfaceProvidedNames.at(0);
    }
    void GetRequiredDescription(const mtsDescriptionInterface & request,
                                mtsInterfaceCommon::InterfaceRequiredDescription & description) {
        // The same rule for the required side: the first required name is echoed, and an empty
        // list throws.
        description.InterfaceName = request.InterfaceRequiredNames.at(0);
    }
    void GetTimeDiffs(const Names & names, std::vector<double> & differences) {
        // Two names give 0.5, 0.5, a fixed difference that can be told from an unset zero.
        differences.assign(names.size(), 0.5);
    }

    mtsInterfaceProvided Interface;
    mtsFunctionWrite AddComponentEvent, ChangeStateEvent, AddConnectionEvent, RemoveConnectionEvent;
    std::mutex Mutex;
    // Keyed by process name alone, while States and Interfaces are keyed by process and component
    // together.
    std::map<std::string, Names> Components;
    std::map<std::string, mtsComponentState::Enum> States;
    std::map<std::string, std::pair<Names, Names>> Interfaces;
    std::vector<mtsDescriptionConnection> Connections;
    std::vector<mtsDescriptionComponent> Created, Configured;
    std::vector<mtsDescriptionConnection> Connected, Disconnected;
    std::vector<mtsComponentStatusControl> Controls;
    // Create reads this when the request is run, not when it is queued, so set it before sending
    // the request.
    bool CreateAnswer = true;
    std::atomic<uint32_t> NextConnectionID{20};

private:
    // Atomic because the destructor clears it in one thread while the loop reads it in another.
    std::atomic<bool> Running{false};
    std::thread Thread;
};
