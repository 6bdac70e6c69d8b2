// The end of a standalone process whose manager components run: a function set released by one of
// the manager components, then the component removed, disconnected, deleted or the manager cleaned
// up, in every order. Nothing reaches a released set or a deleted component, each step answers as
// it should, and the log has no error or warning line. ctest runs every case in a process of its
// own (each ends with Cleanup).
#include "mtsManagerLocalTestHelpers.h"
#include "../../../orvexOSAbstraction/tests/osaTestWait.h"

#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerLocal.h>
#include <mtsTaskContinuous.h>
#include <osaSleep.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
    const double Bound = 10.0;

    // A user task with a provided interface of its own, started with the manager components: its
    // link with the manager component client is then changed through its own thread.
    class teardownTestTask: public mtsTaskContinuous
    {
    public:
        explicit teardownTestTask(const std::string & name):
            mtsTaskContinuous(name, 64, true)
        {
            AddInterfaceProvided("Provided");
        }
        void Run(void) override {
            ProcessQueuedCommands();
            osaSleep(0.001);
        }
    };

    enum teardownStep {
        ReleaseClientSet,   // the client's DisconnectCleanup for the component
        ReleaseServerSet,   // the server's DisconnectCleanup for this process
        DisconnectLink,     // the component's internal connection with the client, as a request
        RemoveUser,         // RemoveComponent
        CleanupManager,     // KillAll, then Cleanup
        DeleteUser          // the component goes, as a program's components go out of scope
    };

    const char * NameOf(teardownStep step)
    {
        switch (step) {
        case ReleaseClientSet: return "release client set";
        case ReleaseServerSet: return "release server set";
        case DisconnectLink: return "disconnect link";
        case RemoveUser: return "remove";
        case CleanupManager: return "clean up";
        case DeleteUser: return "delete";
        }
        return "?";
    }

    struct teardownCase {
        const char * Name;
        bool Task;                            // a started task, else a plain component
        std::vector<teardownStep> Steps;
        std::vector<bool> Answers;            // of the release steps, in order
        // no error or warning line but the refusals: a local disconnection of the client's own link
        // has lines of its own (the system events it looks for on the original interface)
        bool Quiet = true;
        // a line the case may show: the global manager's teardown of a removed component routed
        // through a server that has released this process's set (when it comes before Cleanup)
        const char * MayLog = nullptr;
    };

    // the case's name in test listings, not its bytes
    void PrintTo(const teardownCase & sequence, std::ostream * stream)
    {
        *stream << sequence.Name;
    }

    const std::vector<teardownCase> & Cases(void)
    {
        static const std::vector<teardownCase> cases = {
            {"ReleaseThenCleanup", false, {ReleaseClientSet, CleanupManager, DeleteUser}, {true}},
            {"ReleaseThenRemove", false, {ReleaseClientSet, RemoveUser, CleanupManager, DeleteUser}, {true}},
            {"ReleaseThenDelete", false, {ReleaseClientSet, RemoveUser, DeleteUser, CleanupManager}, {true}},
            {"ReleaseTwice", false, {ReleaseClientSet, ReleaseClientSet, CleanupManager, DeleteUser}, {true, false}},
            {"ReleaseThenDisconnect", false,
             {ReleaseClientSet, DisconnectLink, RemoveUser, CleanupManager, DeleteUser}, {true}},
            {"DisconnectThenRelease", false, {DisconnectLink, ReleaseClientSet, CleanupManager, DeleteUser}, {false},
             false},
            {"RemoveThenRelease", false, {RemoveUser, ReleaseClientSet, CleanupManager, DeleteUser}, {false}},
            {"TaskReleaseThenCleanup", true, {ReleaseClientSet, CleanupManager, DeleteUser}, {true}},
            {"TaskReleaseThenRemove", true, {ReleaseClientSet, RemoveUser, DeleteUser, CleanupManager}, {true}},
            {"ServerReleaseThenCleanup", false, {ReleaseServerSet, CleanupManager, DeleteUser}, {true}},
            {"ServerReleaseThenRemove", true, {ReleaseServerSet, RemoveUser, DeleteUser, CleanupManager}, {true}, true,
             "ComponentDisconnect: failed to get function set for process \"LCM\""},
            {"ServerReleaseTwice", false, {ReleaseServerSet, ReleaseServerSet, CleanupManager, DeleteUser},
             {true, false}},
            {"BothReleasedThenCleanup", true, {ReleaseServerSet, ReleaseClientSet, CleanupManager, DeleteUser},
             {true, true}},
            {"CleanupOnly", true, {CleanupManager, DeleteUser}, {}},
        };
        return cases;
    }

    class mtsManagerLocalTeardown: public ::testing::TestWithParam<teardownCase>
    {
    protected:
        void SetUp(void) override {
            Manager = mtsManagerLocal::GetInstance();
            Manager->CreateAll();
            ASSERT_TRUE(Manager->WaitForStateAll(mtsComponentState::READY, Bound));
            Manager->StartAll();
            ASSERT_TRUE(Manager->WaitForStateAll(mtsComponentState::ACTIVE, Bound));
            if (GetParam().Task) {
                User.reset(new teardownTestTask("User"));
            } else {
                User.reset(new mtsComponent("User"));
                User->AddInterfaceProvided("Provided");
            }
            ASSERT_TRUE(Manager->AddComponent(User.get()));
            if (GetParam().Task) {
                User->Create();
                ASSERT_TRUE(User->WaitForState(mtsComponentState::READY, Bound));
                User->Start();
                ASSERT_TRUE(User->WaitForState(mtsComponentState::ACTIVE, Bound));
            }
            ASSERT_NE(nullptr, ClientLink());
            ASSERT_EQ(1u, Internal()->GetNumberOfEndUsers());
        }

        mtsInterfaceRequired * ClientLink(void) const {
            mtsManagerComponentClient * client = Manager->GetManagerComponentClient();
            return client ? client->GetInterfaceRequired(
                                mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor("User"))
                          : nullptr;
        }
        mtsInterfaceProvided * Internal(void) const {
            return User->GetInterfaceProvided(mtsManagerComponentBase::GetNameOfInterfaceInternalProvided());
        }

        bool Release(teardownStep step) {
            if (step == ReleaseClientSet) {
                return Manager->GetManagerComponentClient()->DisconnectCleanup("User");
            }
            return Manager->GetManagerComponentServer()->DisconnectCleanup(Manager->GetProcessName());
        }

        mtsManagerLocal * Manager = nullptr;
        std::unique_ptr<mtsComponent> User;
    };
}

TEST_P(mtsManagerLocalTeardown, NoStepReachesAReleasedSetAndTheLogStaysClean)
{
    const teardownCase & sequence = GetParam();
    // errors and warnings only, of every class
    cmnLogCapture log(CMN_LOG_ALLOW_ERRORS_AND_WARNINGS);
    std::vector<bool> answers;
    for (teardownStep step : sequence.Steps) {
        SCOPED_TRACE(NameOf(step));
        switch (step) {
        case ReleaseClientSet:
        case ReleaseServerSet:
            answers.push_back(Release(step));
            if (step == ReleaseClientSet) {
                // the client's interface whose functions were that set goes with it, unbound first
                EXPECT_EQ(nullptr, ClientLink());
                EXPECT_EQ(0u, Internal()->GetNumberOfEndUsers());
            } else {
                EXPECT_EQ(nullptr, Manager->GetManagerComponentServer()->GetInterfaceRequired(
                                       mtsManagerComponentBase::GetNameOfInterfaceGCMRequiredFor(
                                           Manager->GetProcessName())));
            }
            break;
        case DisconnectLink:
            Manager->Disconnect(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(Manager->GetProcessName()),
                                mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor("User"), "User",
                                mtsManagerComponentBase::GetNameOfInterfaceInternalProvided());
            // carried out by the client's thread: the link is unbound, then its interface and set go
            EXPECT_TRUE(osaTestWaitFor([this] {
                return (Internal()->GetNumberOfEndUsers() == 0) && !ClientLink()
                    && !Manager->GetManagerComponentClient()->GetInterfaceComponentFunctionSet("User", 0);
            }, Bound));
            break;
        case RemoveUser:
            EXPECT_TRUE(Manager->RemoveComponent(User.get()));
            EXPECT_EQ(0u, Internal()->GetNumberOfEndUsers());
            break;
        case CleanupManager:
            Manager->KillAll();
            Manager->Cleanup();
            EXPECT_EQ(nullptr, Manager->GetManagerComponentClient());
            break;
        case DeleteUser:
            if (sequence.Task && !User->IsFinishingOrLater()) {
                User->Kill();
            }
            if (sequence.Task) {
                EXPECT_TRUE(dynamic_cast<mtsTask *>(User.get())->WaitToTerminate(Bound));
            }
            User.reset();
            break;
        }
    }
    EXPECT_EQ(sequence.Answers, answers);
    // A release refused says so, once each; nothing else is an error or a warning. The global
    // manager's teardown of a removed component's connections reaches the client later, and a
    // Cleanup right after the removal may stop the client with it still queued (said as such).
    std::istringstream lines(log.Text());
    std::string line, others;
    size_t refusals = 0;
    for (; std::getline(lines, line);) {
        if (line.find("DisconnectCleanup: failed to get function set for ") != std::string::npos) {
            ++refusals;
        } else if ((line.find("task \"LCM_MCC\" stopped for good: dropped ") == std::string::npos)
                   && (!sequence.MayLog || (line.find(sequence.MayLog) == std::string::npos))) {
            others += line + "\n";
        }
    }
    EXPECT_EQ(static_cast<size_t>(std::count(answers.begin(), answers.end(), false)), refusals);
    if (sequence.Quiet) {
        EXPECT_EQ("", others);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, mtsManagerLocalTeardown, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<teardownCase> & info) { return info.param.Name; });

namespace {
    // A user task calling a provider task's "Reset" through "Required".
    class teardownTestUser: public mtsTaskContinuous
    {
    public:
        explicit teardownTestUser(const std::string & name):
            mtsTaskContinuous(name, 64, true)
        {
            mtsInterfaceRequired * required = AddInterfaceRequired("Required");
            required->AddFunction("Reset", Reset);
        }
        void Run(void) override {
            osaSleep(0.001);
        }
        mtsFunctionVoid Reset;
    };

    class teardownTestProvider: public teardownTestTask
    {
    public:
        explicit teardownTestProvider(const std::string & name):
            teardownTestTask(name)
        {
            GetInterfaceProvided("Provided")->AddCommandVoid(&teardownTestProvider::OnReset, this, "Reset");
        }
        void OnReset(void) {}
    };

    struct programEndCase {
        const char * Name;
        bool KillAll;          // the program asks its tasks to end before Cleanup
        bool ProviderFirst;    // the provider is deleted before its user
    };

    void PrintTo(const programEndCase & ending, std::ostream * stream)
    {
        *stream << ending.Name;
    }
}

// A program's end as the demo's entry ends: KillAll, Cleanup, then its components go out of scope
// in any order. What still bound them is undone by Cleanup, so none of them is reported destroyed
// while connected. A provider deleted while its user still runs is reported.
class mtsManagerLocalProgramEnd: public ::testing::TestWithParam<programEndCase> {};

TEST_P(mtsManagerLocalProgramEnd, DeletingTheComponentsAfterCleanupLogsNothingUnlessAUserStillRuns)
{
    const programEndCase & ending = GetParam();
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    std::unique_ptr<teardownTestProvider> provider(new teardownTestProvider("Provider"));
    std::unique_ptr<teardownTestUser> user(new teardownTestUser("User"));
    ASSERT_TRUE(manager->AddComponent(provider.get()));
    ASSERT_TRUE(manager->AddComponent(user.get()));
    ASSERT_TRUE(manager->Connect("User", "Required", "Provider", "Provided"));
    manager->CreateAll();
    ASSERT_TRUE(manager->WaitForStateAll(mtsComponentState::READY, Bound));
    manager->StartAll();
    ASSERT_TRUE(manager->WaitForStateAll(mtsComponentState::ACTIVE, Bound));
    ASSERT_TRUE(osaTestWaitFor([&user] { return user->Reset.IsValid(); }, Bound));
    ASSERT_EQ(1u, provider->GetInterfaceProvided("Provided")->GetNumberOfEndUsers());

    cmnLogCapture log(CMN_LOG_ALLOW_ERRORS_AND_WARNINGS);
    if (ending.KillAll) {
        manager->KillAll();
    }
    manager->Cleanup();
    std::unique_ptr<mtsTask> first(ending.ProviderFirst ? static_cast<mtsTask *>(provider.release())
                                                        : static_cast<mtsTask *>(user.release()));
    std::unique_ptr<mtsTask> second(ending.ProviderFirst ? static_cast<mtsTask *>(user.release())
                                                         : static_cast<mtsTask *>(provider.release()));
    for (std::unique_ptr<mtsTask> * task : {&first, &second}) {
        (*task)->Kill();
        EXPECT_TRUE((*task)->WaitToTerminate(Bound));
        task->reset();
    }
    const std::string text = log.TextWithoutFileAndLine();
    if (ending.KillAll) {
        EXPECT_EQ("", text);
    } else {
        // the user ran when Cleanup looked, and the provider went first under it
        EXPECT_NE(std::string::npos, text.find("Cleanup: task \"User\" still runs")) << text;
        EXPECT_NE(std::string::npos,
                  text.find("destructor: component \"Provider\" destroyed while connected: provided interface "
                            "\"Provided\" still serves user \"Required\"")) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, mtsManagerLocalProgramEnd,
                         ::testing::Values(programEndCase{"ProviderFirst", true, true},
                                           programEndCase{"UserFirst", true, false},
                                           programEndCase{"ProviderFirstUnderARunningUser", false, true}),
                         [](const ::testing::TestParamInfo<programEndCase> & info) { return info.param.Name; });
