/*
 * Exercises mtsComponent alone and inside the process's manager: states, names, log files,
 * interface registries, queued commands, locking, state tables and internal interfaces. A queued
 * command runs only when some thread calls ProcessQueuedCommands, so a test can queue first and
 * look at the effect later, or let a second thread empty the mailboxes while the first edits the
 * interfaces. The manager is a single instance shared by the whole process; tests enter components
 * through componentTestRegistration, which takes them out again before they are destroyed. Several
 * checks read the captured log, because a refusal often shows only as null or false.
 */
#include "cmnLogCapture.h"
#include "../../orvexOSAbstraction/tests/osaTestWait.h"

#include <mtsCallableVoidMethod.h>
#include <mtsComponent.h>
#include <mtsComponentStatusControl.h>
#include <mtsDescriptionComponent.h>
#include <mtsEventReceiverWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceFullName.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>
#include <mtsStateTable.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
    typedef std::vector<std::string> Names;

    // A component that counts the calls of its one void command.
    class componentTestCounter: public mtsComponent
    {
    public:
        explicit componentTestCounter(const std::string & name):
            mtsComponent(name)
        {}
        void Tick(void) {
            ++Ticks;
        }
        // Adds a queued interface with "Tick" and answers the user's copy.
        mtsInterfaceProvided * AddQueuedTick(const std::string & interfaceName) {
            // The name must be new to the component: a name already taken gives null, and the next
            // statement uses the pointer.
            mtsInterfaceProvided * provided = AddInterfaceProvided(interfaceName, MTS_COMMANDS_SHOULD_BE_QUEUED);
            provided->AddCommandVoid(new mtsCallableVoidMethod<componentTestCounter>(&componentTestCounter::Tick, this),
                                     "Tick");
            // The command is added before the copy is asked for. Calls made through the copy wait
            // in a mailbox until the component processes its queue.
            return provided->GetEndUserInterface("user");
        }
        // A plain int: it is raised by whichever thread processes the queue, so another thread may
        // read it only after joining that one.
        int Ticks = 0;
    };

    // Components entered in the process's manager for one test, taken out again by name at its end;
    // declared after the components, so that they leave the manager (which disconnects them) before
    // they are destroyed.
    class componentTestRegistration
    {
    public:
        ~componentTestRegistration() {
            for (const std::string & name : Added) {
                mtsManagerLocal::GetInstance()->RemoveComponent(name);
            }
        }
        bool Add(mtsComponent & component) {
            const bool added = mtsManagerLocal::GetInstance()->AddComponent(&component);
            // Only components that were accepted are noted. Otherwise a component refused for its
            // name would, at the end, remove the one that already holds that name.
            if (added) {
                Added.push_back(component.GetName());
            }
            return added;
        }
        std::vector<std::string> Added;
    };

    // A component whose queued "Look" (run by the thread that empties its mailboxes, which holds
    // the component's interface lock meanwhile) waits a while and then looks at another
    // component's provided interface.
    class componentTestLooker: public mtsComponent
    {
    public:
        componentTestLooker(const std::string & name, const mtsComponent & other):
            mtsComponent(name),
            Other(other)
        {}
        mtsInterfaceProvided * AddQueuedLook(void) {
            mtsInterfaceProvided * provided = AddInterfaceProvided("Look", MTS_COMMANDS_SHOULD_BE_QUEUED);
            provided->AddCommandVoid(new mtsCallableVoidMethod<componentTestLooker>(&componentTestLooker::Look, this),
                                     "Look");
            return provided->GetEndUserInterface("user");
        }
        // Inside is raised before the sleep so that a test can start its removal while this
        // request is still running. The 300 ms give the removal time to get under way before the
        // other component is asked. Looked is raised only once that question has been answered, so
        // it stays false if the call blocks.
        void Look(void) {
            Inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Other.GetInterfaceProvided("Output");
            Looked = true;
        }
        // A reference: the other component must still exist when the queued request runs.
        const mtsComponent & Other;
        // Both flags are written by the processing thread and polled by the test's thread, hence
        // atomic.
        std::atomic<bool> Inside{false};
        std::atomic<bool> Looked{false};
    };

    // Reads the whole file as one string; a file that cannot be opened gives an empty one.
    std::string ReadFile(const std::string & path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
}

TEST(mtsComponent, DefaultLifeCycleIsUnconditional)
{
    mtsComponent component("Robot");
    EXPECT_EQ("constructed", component.GetState().GetStateName());
    // Each step holds a pointer to a member function and the state expected right after the call.
    // The last row starts a component that was already killed and still expects "active": the base
    // class does not check the state it comes from.
    const struct {
        void (mtsComponent::*operation)(void);
        const char * state;
    } steps[] = {
        {&mtsComponent::Create, "ready"},   {&mtsComponent::Start, "active"}, {&mtsComponent::Suspend, "ready"},
        {&mtsComponent::Kill, "finished"}, {&mtsComponent::Start, "active"},
    };
    for (const auto & step : steps) {
        (component.*step.operation)();
        EXPECT_EQ(step.state, component.GetState().GetStateName());
    }
    EXPECT_TRUE(component.IsActive());
    EXPECT_TRUE(component.IsReadyOrLater());
    EXPECT_FALSE(component.IsFinishingOrLater());
    // The component is active, not finished, yet the answer is true with no time allowed: the base
    // class does not really wait for the state.
    EXPECT_TRUE(component.WaitForState(mtsComponentState::FINISHED, 0.0));
    // The copy constructor exists, so copying compiles and is refused only at run time.
    EXPECT_THROW(mtsComponent copy(component), std::runtime_error);
}

TEST(mtsComponent, NamesItselfInCommandsAndInterfaces)
{
    mtsComponent component("Robot");
    EXPECT_EQ("mtsComponent: Robot", mtsObjectName(&component));
    mtsInterfaceProvided * provided = component.AddInterfaceProvided("Input");
    EXPECT_EQ("Robot:Input", provided->GetFullName());
    // Builds the same text from the component and a name, without needing the interface object.
    EXPECT_EQ("Robot:Input", mtsInterfaceFullName(&component, "Input"));
}

TEST(mtsComponent, LogFileNames)
{
    // An empty date leaves out its dash as well. Letters, digits, dots, dashes and underscores
    // stay, while a slash or a space becomes an underscore: "../etc/x y" turns into ".._etc_x_y",
    // a single file name with no folder in it.
    const struct {
        const char * name;
        const char * dateTime;
        const char * file;
    } cases[] = {
        {"Robot", "", "Robot-log.txt"},
        {"Robot", "2009-03-04-05-06-07", "Robot-2009-03-04-05-06-07-log.txt"},
        // a name from another process does not choose a path
        {"../etc/x y", "", ".._etc_x_y-log.txt"},
        {"a.b-c_D9", "", "a.b-c_D9-log.txt"},
    };
    for (const auto & entry : cases) {
        EXPECT_EQ(entry.file, mtsComponent::DefaultLogFileName(entry.name, entry.dateTime)) << entry.name;
    }
}

TEST(mtsComponent, SeparateLogFileTakesTheComponentsLines)
{
    const std::string path = ::testing::TempDir() + "mtsComponentTest-log.txt";
    cmnLogCapture processLog;
    {
        // The component ends with this scope, before its file is read below, so its lines have
        // been written out by then.
        mtsComponent component("Robot");
        // A file that cannot be opened leaves the component on the process's log and does not
        // count as set, so the next call with a good path is accepted.
        component.UseSeparateLogFile(::testing::TempDir() + "missing-folder/x/log.txt");
        EXPECT_NE(std::string::npos, processLog.Text().find("UseSeparateLogFile: can't open log file"));
        EXPECT_EQ(cmnLogger::GetMultiplexer(), component.GetLogMultiplexer());

        component.UseSeparateLogFile(path);
        EXPECT_NE(cmnLogger::GetMultiplexer(), component.GetLogMultiplexer());
        // Drops the error line of the failed attempt; the empty text expected next then speaks for
        // the second call alone.
        processLog.Clear();
        component.UseSeparateLogFile(path);  // refused, and said in the component's own file only
        EXPECT_EQ("", processLog.Text());
    }
    EXPECT_NE(std::string::npos, ReadFile(path).find("UseSeparateLogFile: flag already set for component \"Robot\", no-op"));
    std::remove(path.c_str());
}

TEST(mtsComponent, InterfaceRegistriesPerSide)
{
    cmnLogCapture log;
    mtsComponent component("Robot");
    mtsInterfaceProvided * first = component.AddInterfaceProvided("Input");
    ASSERT_NE(nullptr, first);
    // A name already taken answers null, and the first interface stays registered, as the search
    // below confirms.
    EXPECT_EQ(nullptr, component.AddInterfaceProvided("Input"));
    EXPECT_NE(std::string::npos, log.Text().find("AddInterfaceProvided: component Robot unable to add interface \"Input\""));
    EXPECT_EQ(first, component.GetInterfaceProvided("Input"));
    EXPECT_EQ(MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, first->GetQueueingPolicy());
    EXPECT_EQ(MTS_COMMANDS_SHOULD_BE_QUEUED,
              component.AddInterfaceProvided("Queued", MTS_COMMANDS_SHOULD_BE_QUEUED)->GetQueueingPolicy());
    ASSERT_NE(nullptr, component.AddInterfaceProvided("Alpha"));

    // the required side is separate: the same name is accepted there once
    ASSERT_NE(nullptr, component.AddInterfaceRequired("Input"));
    EXPECT_EQ(nullptr, component.AddInterfaceRequired("Input"));
    ASSERT_NE(nullptr, component.AddInterfaceRequired("Beta", MTS_OPTIONAL));
    // output and input interfaces do not exist in this system: refused with an error line
    EXPECT_EQ(nullptr, component.AddInterfaceOutput("Out"));
    EXPECT_NE(std::string::npos, log.Text().find("AddInterfaceOutput: adding output interface \"Out\" to component "
                                                 "\"Robot\" can't be performed from mtsComponent, this method must "
                                                 "be derived.\n"));
    EXPECT_EQ(nullptr, component.AddInterfaceInput("In"));
    EXPECT_NE(std::string::npos, log.Text().find("AddInterfaceInput: adding input interface \"In\" to component "
                                                 "\"Robot\" can't be performed from mtsComponent, this method must "
                                                 "be derived.\n"));
    // The combined searches find nothing either, so the refused calls left no entry behind.
    EXPECT_EQ(nullptr, component.GetInterfaceProvidedOrOutput("Out"));
    EXPECT_EQ(nullptr, component.GetInterfaceRequiredOrInput("In"));

    // Two orders are in use. The plain list is sorted by name, while the "Only" list keeps the
    // order of addition: Input, Queued, Alpha. The required side does the same with Input and
    // Beta.
    EXPECT_EQ((Names{"Alpha", "Input", "Queued"}), component.GetNamesOfInterfacesProvided());
    EXPECT_EQ((Names{"Input", "Queued", "Alpha"}), component.GetNamesOfInterfacesProvidedOnly());
    EXPECT_EQ((Names{"Beta", "Input"}), component.GetNamesOfInterfacesRequired());
    EXPECT_EQ((Names{"Input", "Beta"}), component.GetNamesOfInterfacesRequiredOnly());
    EXPECT_EQ(3u, component.GetNumberOfInterfacesProvided());
    EXPECT_EQ(2u, component.GetNumberOfInterfacesRequired());
    EXPECT_EQ(nullptr, component.GetInterfaceProvided("Nothing"));
    // Null here means not connected: the required interface "Input" does exist.
    EXPECT_EQ(nullptr, component.GetConnectedInterface("Input"));

    EXPECT_FALSE(component.RemoveInterfaceProvided("Nothing"));
    EXPECT_NE(std::string::npos, log.Text().find("RemoveInterfaceProvided: no provided interface found: \"Nothing\""));
    EXPECT_TRUE(component.RemoveInterfaceRequired("Input"));
    EXPECT_EQ((Names{"Beta"}), component.GetNamesOfInterfacesRequiredOnly());
}

TEST(mtsComponent, ProcessQueuedCommandsInOrderOfAddition)
{
    componentTestCounter component("Robot");
    // With no interfaces there is nothing to run, and the count is zero.
    EXPECT_EQ(0u, component.ProcessQueuedCommands());
    mtsInterfaceProvided * second = component.AddQueuedTick("B");
    mtsInterfaceProvided * first = component.AddQueuedTick("A");
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(2, second->GetCommandVoid("Tick")->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    }
    for (int call = 0; call < 3; ++call) {
        first->GetCommandVoid("Tick")->Execute(MTS_NOT_BLOCKING_CALL);
    }
    // The calls have only been queued: two through "B" and three through "A", none run yet. One
    // pass then runs all five and answers that number.
    EXPECT_EQ(0, component.Ticks);
    EXPECT_EQ(5u, component.ProcessQueuedCommands());
    EXPECT_EQ(5, component.Ticks);
    // Event handlers have their own pass and count; this component has no required interface, so
    // it finds none.
    EXPECT_EQ(0u, component.ProcessQueuedEventHandlers());
}

// Interfaces come and go while the component's own thread empties the mailboxes.
TEST(mtsComponent, InterfacesEditedWhileTheThreadWalksThem)
{
    componentTestCounter component("Robot");
    mtsInterfaceProvided * copy = component.AddQueuedTick("Steady");
    std::atomic<bool> stop(false);
    // Plays the component's own thread: it walks the interfaces without pause while the loop below
    // adds and removes some of them.
    std::thread owner([&]() {
        while (!stop.load()) {
            component.ProcessQueuedCommands();
            component.ProcessQueuedEventHandlers();
        }
    });
    // A non-blocking call can be refused, for instance when calls come faster than the owner
    // empties the mailbox, so only accepted calls are counted.
    int steadyQueued = 0;
    for (int round = 0; round < 200; ++round) {
        steadyQueued += copy->GetCommandVoid("Tick")->Execute(MTS_NOT_BLOCKING_CALL).IsOK() ? 1 : 0;
        mtsInterfaceProvided * user = component.AddQueuedTick("Passing");
        // The result is not looked at: the interface is removed a moment later, and the call may
        // or may not have run by then. The user's copy must not be touched after the removal.
        user->GetCommandVoid("Tick")->Execute(MTS_NOT_BLOCKING_CALL);
        component.AddInterfaceRequired("PassingRequired");
        EXPECT_TRUE(component.RemoveInterfaceProvided("Passing", true));
        EXPECT_TRUE(component.RemoveInterfaceRequired("PassingRequired", true));
    }
    stop = true;
    owner.join();
    // Runs what was queued after the owner's last pass; without it the count could fall short.
    component.ProcessQueuedCommands();
    // At least, not equal: calls through "Passing" raise the same counter. With 200 accepted
    // steady calls, Ticks lies between 200 and 400.
    EXPECT_GE(component.Ticks, steadyQueued);
    // Guards the check above, which would also hold if no call had been accepted at all.
    EXPECT_GT(steadyQueued, 0);
    EXPECT_EQ((Names{"Steady"}), component.GetNamesOfInterfacesProvided());
}

// A look by name on one thread while another adds and removes the interface: the look answers the
// interface or none, and never reads one being freed (the sanitizer builds would report it).
TEST(mtsComponent, InterfacesLookedUpWhileAnotherThreadRemovesThem)
{
    mtsComponent component("Looked");
    std::atomic<bool> stop(false);
    std::thread looking([&]() {
        while (!stop.load()) {
            // The answers are dropped on purpose, since both null and an interface are right at
            // this moment. An interface found here must not be used either, as the other thread
            // may remove it at once.
            component.GetInterfaceRequired("Coming");
            component.GetInterfaceProvided("Coming");
        }
    });
    // A collision of the two threads is a matter of timing, so many short rounds are needed to
    // make one likely.
    for (int round = 0; round < 10000; ++round) {
        ASSERT_TRUE(component.AddInterfaceRequired("Coming"));
        ASSERT_TRUE(component.AddInterfaceProvided("Coming"));
        EXPECT_TRUE(component.RemoveInterfaceRequired("Coming", true));
        EXPECT_TRUE(component.RemoveInterfaceProvided("Coming", true));
    }
    stop = true;
    looking.join();
    // With the other thread joined the answer is certain again: the last round removed both
    // interfaces.
    EXPECT_EQ(nullptr, component.GetInterfaceRequired("Coming"));
    EXPECT_EQ(nullptr, component.GetInterfaceProvided("Coming"));
}

TEST(mtsComponent, RemovingAProvidedInterfaceDisconnectsItsUsers)
{
    mtsComponent server("componentTestServer");
    mtsComponent client("componentTestClient");
    mtsComponent other("componentTestOther");
    mtsInterfaceProvided * provided = server.AddInterfaceProvided("Output");
    mtsInterfaceRequired * first = client.AddInterfaceRequired("Uses");
    mtsInterfaceRequired * second = other.AddInterfaceRequired("AlsoUses");
    // All three components must be in the manager before the removal, which searches the manager's
    // components for the users of the interface.
    componentTestRegistration registration;
    ASSERT_TRUE(registration.Add(server));
    ASSERT_TRUE(registration.Add(client));
    ASSERT_TRUE(registration.Add(other));
    ASSERT_TRUE(first->ConnectTo(provided));
    ASSERT_TRUE(second->ConnectTo(provided));
    EXPECT_EQ(2u, provided->GetNumberOfEndUsers());
    EXPECT_NE(nullptr, client.GetConnectedInterface("Uses"));

    // a required interface removed alone is disconnected first
    EXPECT_TRUE(other.RemoveInterfaceRequired("AlsoUses"));
    // Two users were connected and one has left; the connection of "Uses" is untouched.
    EXPECT_EQ(1u, provided->GetNumberOfEndUsers());

    EXPECT_TRUE(server.RemoveInterfaceProvided("Output"));
    // The required interface belongs to the client and survives the removal, so it can still be
    // asked; only its connection is gone.
    EXPECT_EQ(nullptr, first->GetConnectedInterface());
    EXPECT_EQ(nullptr, server.GetInterfaceProvided("Output"));
}

// The removal looks at every component of the process for the users' required interfaces. It does
// so without the removed interface's component lock: another component's thread holds its own lock
// while it runs a request, and such a request may need the first component's lock (the two once
// waited for each other for ever).
TEST(mtsComponent, RemovingAProvidedInterfaceWaitsForNoOtherComponentWhileHoldingItsLock)
{
    mtsComponent server("componentTestLockServer");
    // Both the names, LockA before LockZ, and the order of registration put the looker ahead of
    // the client, so the search meets the busy component before it finds the user.
    componentTestLooker looker("componentTestLockA", server);
    mtsComponent client("componentTestLockZ");
    mtsInterfaceProvided * provided = server.AddInterfaceProvided("Output");
    ASSERT_TRUE(client.AddInterfaceRequired("Uses")->ConnectTo(provided));
    // the looker comes before the user in the search
    componentTestRegistration registration;
    ASSERT_TRUE(registration.Add(looker));
    ASSERT_TRUE(registration.Add(server));
    ASSERT_TRUE(registration.Add(client));
    // Queued before the owner thread exists, so that thread's single pass is sure to find the
    // request.
    ASSERT_EQ(2, looker.AddQueuedLook()->GetCommandVoid("Look")->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    std::thread owner([&looker] { looker.ProcessQueuedCommands(); });
    // The removal must not start earlier: only once Look is running does the owner thread hold the
    // looker's lock, which is the situation under test.
    ASSERT_TRUE(osaTestWaitFor([&looker] { return looker.Inside.load(); }, 5.0));
    std::atomic<bool> removed(false);
    // The removal needs the looker's lock and waits for it, while Look will soon need the
    // server's. Both can finish only if the removal waits without holding the server's lock.
    std::thread remover([&server, &removed] { removed = server.RemoveInterfaceProvided("Output"); });
    // Ten seconds are far more than the 300 ms sleep in Look, so running out of time means the
    // threads are stuck, not slow.
    const bool ended = osaTestWaitFor([&looker, &removed] { return looker.Looked.load() && removed.load(); }, 10.0);
    if (!ended) {
        // the two threads wait for each other: nothing can end them
        std::fprintf(stderr, "the removal and the looker's request are deadlocked\n");
        // A join would hang, and leaving the scope with joinable threads would end in
        // std::terminate. _Exit ends the process at once without running destructors, and with a
        // failing exit code.
        std::_Exit(1);
    }
    owner.join();
    remover.join();
    EXPECT_EQ(nullptr, server.GetInterfaceProvided("Output"));
    // The removal has also cut the user's connection, although it had to wait for the looker on
    // the way.
    EXPECT_EQ(nullptr, client.GetConnectedInterface("Uses"));
}

TEST(mtsComponent, AddStateTableGivesItsCollectionInterface)
{
    cmnLogCapture log;
    mtsComponent component("Robot");
    mtsStateTable table(16, "StateTable");
    mtsStateTable plain(16, "Plain");
    ASSERT_TRUE(component.AddStateTable(&table));
    // The component keeps the table it was given, by address, and does not make a copy.
    EXPECT_EQ(&table, component.GetStateTable("StateTable"));
    // Nobody added this interface by hand; it came with the table, because the flag left out above
    // defaults to adding it.
    mtsInterfaceProvided * provided = component.GetInterfaceProvided("StateTableStateTable");
    ASSERT_NE(nullptr, provided);
    EXPECT_EQ((Names{"StartCollection", "StopCollection"}), provided->GetNamesOfCommandsWrite());
    EXPECT_EQ((Names{"BatchReady", "CollectionStopped", "Progress"}), provided->GetNamesOfEventsWrite());
    EXPECT_EQ((Names{"BlockingCommandExecuted", "BlockingCommandReturnExecuted", "CollectionStarted"}),
              provided->GetNamesOfEventsVoid());

    // a name taken is refused and adds no interface; without the flag only the table is added
    EXPECT_FALSE(component.AddStateTable(&table));
    EXPECT_NE(std::string::npos, log.Text().find("AddStateTable: can't add state table \"StateTable\" to task \"Robot\""));
    EXPECT_TRUE(component.AddStateTable(&plain, false));
    EXPECT_EQ((Names{"Plain", "StateTable"}), component.GetNamesOfStateTables());
    // There are two tables but only one interface: neither the refused second addition nor the
    // table added with false brought another.
    EXPECT_EQ((Names{"StateTableStateTable"}), component.GetNamesOfInterfacesProvided());
}

TEST(mtsComponent, InternalInterfaceCommandsAndEvents)
{
    cmnLogCapture log;
    mtsComponent component("Robot");
    // The form with true depends on the services that EnableDynamicComponentManagement sets up.
    // That has not been called here, so the addition is refused, and the empty list below shows
    // that no half-built interface stays behind.
    EXPECT_FALSE(component.AddInterfaceInternal(true));
    EXPECT_NE(std::string::npos,
              log.Text().find("AddInterfaceInternal: dynamic component management service (1) is not properly initialized"));
    EXPECT_EQ(Names{}, component.GetNamesOfInterfacesProvided());

    ASSERT_TRUE(component.AddInterfaceInternal(false));
    mtsInterfaceProvided * internal = component.GetInterfaceProvidedToManager();
    ASSERT_EQ(internal, component.GetInterfaceProvided("InterfaceInternalProvided"));
    // "ComponentStart" appears here and among the write commands below: names are kept per kind,
    // so the form without an argument and the one with an argument can share a name.
    EXPECT_EQ((Names{"ComponentResume", "ComponentStart", "ComponentStop"}), internal->GetNamesOfCommandsVoid());
    EXPECT_EQ((Names{"ComponentGetState"}), internal->GetNamesOfCommandsRead());
    EXPECT_EQ((Names{"AddObserverList", "ComponentCreate", "GetEndUserInterface", "RemoveEndUserInterface",
                     "RemoveObserverList"}),
              internal->GetNamesOfCommandsWriteReturn());
    EXPECT_EQ((Names{"ComponentStart"}), internal->GetNamesOfCommandsWrite());
    EXPECT_EQ((Names{"ChangeState"}), internal->GetNamesOfEventsWrite());
    // Asking again is harmless: it answers true and keeps the same interface, so pointers obtained
    // earlier stay valid.
    EXPECT_TRUE(component.AddInterfaceInternal(false));
    EXPECT_EQ(internal, component.GetInterfaceProvidedToManager());
}

TEST(mtsComponent, LocalStartAndStopThroughTheInternalInterface)
{
    cmnLogCapture log;
    mtsComponent manager("componentTestManager");
    mtsComponent target("componentTestTarget");
    componentTestRegistration registration;
    ASSERT_TRUE(registration.Add(manager));
    ASSERT_TRUE(registration.Add(target));
    // This works only after the registration, which gives the component its internal interface;
    // the test does not call AddInterfaceInternal itself.
    mtsInterfaceProvided * targetCopy = target.GetInterfaceProvidedToManager()->GetEndUserInterface("manager");

    mtsComponentStateProxy state;
    EXPECT_TRUE(targetCopy->GetCommandRead("ComponentGetState")->Execute(state).IsOK());
    EXPECT_EQ("constructed", state.GetValuePointer()->GetStateName());

    // the write form creates a constructed component before starting it
    mtsComponentStatusControl control;
    // The command belongs to the manager component but acts on the one named here, which is looked
    // up by name, so the target must be registered too.
    control.ComponentName = "componentTestTarget";
    mtsInterfaceProvided * managerCopy = manager.GetInterfaceProvidedToManager()->GetEndUserInterface("user");
    mtsCommandWriteBase * startByName = managerCopy->GetCommandWrite("ComponentStart");
    EXPECT_TRUE(startByName->Execute(control, MTS_NOT_BLOCKING_CALL).IsOK());
    EXPECT_TRUE(target.IsActive());

    EXPECT_TRUE(targetCopy->GetCommandVoid("ComponentStop")->Execute(MTS_NOT_BLOCKING_CALL).IsOK());
    // Stop leads to "ready", not to "finished", which is why the resume that follows can make the
    // target active again.
    EXPECT_EQ("ready", target.GetState().GetStateName());
    EXPECT_TRUE(targetCopy->GetCommandVoid("ComponentResume")->Execute(MTS_NOT_BLOCKING_CALL).IsOK());
    EXPECT_TRUE(target.IsActive());

    control.ComponentName = "componentTestNobody";
    // The result is not checked; an unknown name shows up as a log line written by the component
    // that was asked.
    startByName->Execute(control, MTS_NOT_BLOCKING_CALL);
    EXPECT_NE(std::string::npos, log.Text().find("componentTestManager: could not find component componentTestNobody to start"));

    // a class that cannot be created answers false
    mtsDescriptionComponent description;
    description.ClassName = "componentTestNoSuchClass";
    description.ComponentName = "Created";
    // Starts as true, so the false expected below can only have been written by the command.
    mtsBool created(true);
    managerCopy->GetCommandWriteReturn("ComponentCreate")->Execute(description, created);
    EXPECT_FALSE(*created.GetValuePointer());
    EXPECT_NE(std::string::npos, log.Text().find("componentTestManager: failed to create component: \"Created\" of type \"componentTestNoSuchClass\""));
}

TEST(mtsComponent, DynamicComponentManagement)
{
    cmnLogCapture log;
    mtsComponent component("componentTestDynamic");
    // Comes before the registration: this call makes the services that the internal interface
    // needs for a component of this kind.
    mtsInterfaceRequired * required = component.EnableDynamicComponentManagement();
    ASSERT_NE(nullptr, required);
    EXPECT_EQ("InterfaceInternalRequired", required->GetName());
    EXPECT_NE(nullptr, component.GetManagerComponentServices());
    EXPECT_EQ(20u, required->GetNamesOfFunctions().size());
    EXPECT_EQ((Names{"ComponentCreate"}), required->GetNamesOfFunctionsWriteReturn());
    // the four receivers hold their event names
    for (const char * event : {"AddComponentEvent", "AddConnectionEvent", "RemoveConnectionEvent", "ChangeState"}) {
        mtsEventReceiverWrite receiver;
        // A false answer means the event name is already taken. Being refused, the local receiver
        // is not attached and may end with each round.
        EXPECT_FALSE(required->AddEventReceiver(event, receiver)) << event;
    }

    // the second call fails: the interface's name is taken
    EXPECT_EQ(nullptr, component.EnableDynamicComponentManagement());
    EXPECT_NE(std::string::npos, log.Text().find("EnableDynamicComponentManagement: failed to add internal required "
                                                 "interface to component \"componentTestDynamic\""));
    // the manager sees the required interface and sets up both sides
    componentTestRegistration registration;
    ASSERT_TRUE(registration.Add(component));
    EXPECT_NE(nullptr, component.GetInterfaceProvidedToManager());
}
