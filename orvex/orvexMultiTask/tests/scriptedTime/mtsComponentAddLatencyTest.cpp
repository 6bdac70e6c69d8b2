// The latency component between a source and a user, its cycles run by the test on scripted time.
#include "mtsScriptedTime.h"
#include "../task/mtsTaskTestHelpers.h"

#include <mtsCallableQualifiedReadMethodGeneric.h>
#include <mtsComponentAddLatency.h>
#include <mtsComponentAddLatencyDelayed.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>

#include <cmnClassRegister.h>
#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Registered, but its class services make no copy of it.
class latencyTestUncopyable: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
CMN_IMPLEMENT_SERVICES(latencyTestUncopyable)

namespace {

// The component whose commands and events are delayed; its interface runs calls at once.
class Source: public mtsComponent
{
public:
    Source(void): mtsComponent("Source") {
        Provided = AddInterfaceProvided("Source");
        Provided->AddCommandVoid(&Source::Void, this, "Void");
        Provided->AddCommandWrite(&Source::Write, this, "Write", mtsDouble());
        Provided->AddCommandRead(&Source::Read, this, "Read", mtsDouble());
        Provided->AddCommandQualifiedRead(new mtsCallableQualifiedReadMethodGeneric<Source>(&Source::Twice, this),
                                          "QualifiedRead", new mtsDouble, new mtsDouble);
        Provided->AddEventVoid(EventVoid, "EventVoid");
        Provided->AddEventWrite(EventWrite, "EventWrite", mtsDouble());
    }
    void Void(void) {
        ++Voids;
    }
    void Write(const mtsDouble & value) {
        Written.push_back(value.Value);
        if (DisableWriteAfterOne) {
            WriteCommand->Disable();
        }
    }
    void Read(mtsDouble & value) const {
        value = Value;
    }
    // twice the argument; refused (false) for a negative one
    bool Twice(const mtsGenericObject & argument, mtsGenericObject & result) const {
        const double value = dynamic_cast<const mtsDouble &>(argument).Value;
        dynamic_cast<mtsDouble &>(result).Value = 2.0 * value;
        return value >= 0.0;
    }

    mtsInterfaceProvided * Provided;
    // the command the latency component's user copy runs
    mtsCommandWriteBase * WriteCommand = nullptr;
    mtsFunctionVoid EventVoid;
    mtsFunctionWrite EventWrite;
    int Voids = 0;
    std::vector<double> Written;
    double Value = 0.0;
    bool DisableWriteAfterOne = false;
};

// Calls the latency component's commands and observes its events, in the caller's thread.
class User: public mtsComponent
{
public:
    User(void): mtsComponent("User") {
        Required = AddInterfaceRequired("Delayed");
        Required->AddFunction("Void", Void);
        Required->AddFunction("Write", Write);
        Required->AddFunction("QualifiedRead", QualifiedRead);
        Required->AddEventHandlerVoid(&User::OnEventVoid, this, "DelayedEventVoid", MTS_EVENT_HANDLER_NOT_QUEUED);
        Required->AddEventHandlerWrite(&User::OnEventWrite, this, "DelayedEventWrite", MTS_EVENT_HANDLER_NOT_QUEUED);
    }
    void OnEventVoid(void) {
        ++EventVoids;
    }
    void OnEventWrite(const mtsDouble & value) {
        EventsWritten.push_back(value.Value);
    }

    mtsInterfaceRequired * Required;
    mtsFunctionVoid Void;
    mtsFunctionWrite Write;
    mtsFunctionQualifiedRead QualifiedRead;
    int EventVoids = 0;
    std::vector<double> EventsWritten;
};

// Source - latency (period 0.1 s, latency 1.0 s) - user, all connected; the test runs the latency
// component's cycles at times of its choosing.
class mtsComponentAddLatencyTest: public ::testing::Test
{
protected:
    void SetUp() override {
        mtsSetScriptedTime(0.0);
        Latency.reset(new mtsComponentAddLatency("Latency", 0.1));
        mtsInterfaceRequired * required = Latency->AddInterfaceRequired("Source");
        mtsInterfaceProvided * provided = Latency->AddInterfaceProvided("Delayed");
        ASSERT_NE(nullptr, required);
        ASSERT_NE(nullptr, provided);
        PlaceHolder = new mtsDouble(-1.0);
        Latency->GetStateTableWithLatency().AddElement(*PlaceHolder, "Read");
        EXPECT_TRUE(Latency->AddCommandReadDelayed(PlaceHolder, required, "Read"));
        EXPECT_TRUE(Latency->AddCommandQualifiedReadDelayed(mtsDouble(), mtsDouble(), required, "QualifiedRead", provided));
        EXPECT_TRUE(Latency->AddCommandVoidDelayed(required, "Void", provided));
        EXPECT_TRUE(Latency->AddCommandWriteDelayed(mtsDouble(), required, "Write", provided));
        EXPECT_TRUE(Latency->AddEventVoidDelayed(required, "EventVoid", provided, "DelayedEventVoid"));
        EXPECT_TRUE(Latency->AddEventWriteDelayed(mtsDouble(), required, "EventWrite", provided, "DelayedEventWrite"));
        ASSERT_TRUE(required->ConnectTo(TheSource.Provided));
        TheSource.WriteCommand =
            dynamic_cast<mtsInterfaceProvided *>(required->GetConnectedInterface())->GetCommandWrite("Write");
        ASSERT_NE(nullptr, TheSource.WriteCommand);
        ASSERT_TRUE(TheUser.Required->ConnectTo(provided));
    }

    void RunAt(double seconds) {
        mtsSetScriptedTime(seconds);
        Latency->Run();
    }

    Source TheSource;
    User TheUser;
    std::unique_ptr<mtsComponentAddLatency> Latency;
    mtsDouble * PlaceHolder = nullptr;
};

// rows between the latest completed row and the delayed reader's
uint64_t DelayInRows(mtsComponentAddLatency & latency)
{
    mtsStateTable & table = latency.GetStateTableWithLatency();
    for (uint32_t cycle = 0; cycle < table.GetHistoryLength() / 2; ++cycle) {
        table.Start();
        table.Advance();
    }
    return table.GetLatestIndex().Ticks() - table.GetDelayedIndex().Ticks();
}

}

// The delay in rows is latency / period truncated: 0.3 / 0.1 is just below 3 in double precision.
TEST(mtsComponentAddLatency, DelayInRowsIsTheTruncatedQuotient)
{
    struct Case { double Period; double Latency; uint64_t Rows; };
    const Case cases[] = {{0.1, 0.3, 2}, {0.01, 1.0, 100}, {0.01, 0.015, 1}, {0.1, 0.05, 0}, {0.1, 1.0, 10}};
    for (const Case & entry : cases) {
        SCOPED_TRACE(entry.Latency);
        mtsComponentAddLatency latency("Latency", entry.Period);
        EXPECT_EQ(1.0, latency.SetLatency(entry.Latency)) << "1.0 after construction";
        EXPECT_EQ(entry.Latency, latency.GetLatency());
        EXPECT_EQ(entry.Rows, DelayInRows(latency));
    }
    mtsComponentAddLatency latency("Latency", 0.1);
    latency.SetLatency(0.5);
    EXPECT_EQ(0.5, latency.SetLatency(0.2));
}

// Registered as a periodic task made by name from a periodic task's argument.
TEST(mtsComponentAddLatency, CreatedByClassName)
{
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("mtsComponentAddLatency");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
    EXPECT_EQ("mtsTaskPeriodic", services->GetParentServices()->GetName());
    EXPECT_EQ("mtsTaskPeriodicConstructorArg", services->GetArgumentClassServices()->GetName());

    const mtsTaskPeriodicConstructorArg argument("Delayer", 0.01, false, 50);
    std::unique_ptr<mtsComponent> component(
        mtsManagerLocal::GetInstance()->CreateComponentDynamically("mtsComponentAddLatency", "Delayer", taskTestSerialized(argument)));
    mtsComponentAddLatency * latency = dynamic_cast<mtsComponentAddLatency *>(component.get());
    ASSERT_NE(nullptr, latency);
    EXPECT_EQ("Delayer", latency->GetName());
    EXPECT_EQ(0.01, latency->GetPeriodicity());
    EXPECT_EQ(100u, DelayInRows(*latency));
}

// A call recorded at 5.0 s with a latency of 1.0 s is passed on by the first cycle after 6.0 s; at
// exactly 6.0 s it is not yet due.
TEST_F(mtsComponentAddLatencyTest, VoidCallPassedOnOnlyWhenOlderThanTheLatency)
{
    mtsSetScriptedTime(5.0);
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, TheUser.Void().GetResult());
    EXPECT_EQ(0, TheSource.Voids) << "the call waits in the latency component's mailbox";
    RunAt(5.0);
    RunAt(5.9);
    RunAt(6.0);
    EXPECT_EQ(0, TheSource.Voids);
    RunAt(6.05);
    EXPECT_EQ(1, TheSource.Voids);
    RunAt(8.0);
    EXPECT_EQ(1, TheSource.Voids);
}

// Writes recorded at 1.0, 1.1 and 1.2 s are passed on in that order by one cycle at 2.5 s.
TEST_F(mtsComponentAddLatencyTest, DueWritesPassedOnOldestFirst)
{
    for (double value : {1.0, 1.1, 1.2}) {
        mtsSetScriptedTime(value);
        TheUser.Write(mtsDouble(10.0 * value));
        RunAt(value);
    }
    RunAt(2.15);
    EXPECT_EQ((std::vector<double>{10.0, 11.0}), TheSource.Written) << "the third is not due before 2.2 s";
    RunAt(2.5);
    EXPECT_EQ((std::vector<double>{10.0, 11.0, 12.0}), TheSource.Written);
}

// When the second of three due calls fails, the first is passed on, the second dropped with a
// line that names it, and the third waits for the next cycle.
TEST_F(mtsComponentAddLatencyTest, FailedPassOnDropsThatCallWithALine)
{
    for (double value : {1.0, 2.0, 3.0}) {
        TheUser.Write(mtsDouble(value));
    }
    RunAt(1.0);
    TheSource.DisableWriteAfterOne = true;
    cmnLogCapture log;
    RunAt(2.5);
    EXPECT_EQ((std::vector<double>{1.0}), TheSource.Written);
    EXPECT_NE(std::string::npos, log.Text().find("Run: delayed call \"Write\" could not be passed on (command disabled), it is dropped"))
        << log.Text();
    TheSource.DisableWriteAfterOne = false;
    TheSource.WriteCommand->Enable();
    log.Clear();
    RunAt(2.6);
    EXPECT_EQ((std::vector<double>{1.0, 3.0}), TheSource.Written);
    EXPECT_EQ(std::string::npos, log.Text().find("could not be passed on")) << log.Text();
}

// A call whose function is not bound (the source side not connected) is not lost silently.
TEST(mtsComponentAddLatency, CallToAnUnconnectedSourceIsLogged)
{
    mtsSetScriptedTime(0.0);
    mtsComponentAddLatency latency("Latency", 0.1);
    mtsInterfaceProvided * provided = latency.AddInterfaceProvided("Delayed");
    latency.AddCommandVoidDelayed(latency.AddInterfaceRequired("Source"), "Void", provided, "Ping");
    mtsComponent user("User");
    mtsFunctionVoid ping;
    mtsInterfaceRequired * required = user.AddInterfaceRequired("Delayed");
    required->AddFunction("Ping", ping);
    ASSERT_TRUE(required->ConnectTo(provided));
    ping();
    latency.Run();
    cmnLogCapture log;
    mtsSetScriptedTime(1.5);
    latency.Run();
    EXPECT_NE(std::string::npos, log.Text().find("Run: delayed call \"Void\" could not be passed on"))
        << log.Text();
    log.Clear();
    mtsSetScriptedTime(3.0);
    latency.Run();
    EXPECT_EQ("", log.Text()) << "the failed call is gone";
}

// The source's events reach the user as the latency component's own events, a latency later.
TEST_F(mtsComponentAddLatencyTest, EventsEmittedAgainALatencyLater)
{
    mtsSetScriptedTime(1.0);
    TheSource.EventVoid();
    TheSource.EventWrite(mtsDouble(7.0));
    TheSource.EventWrite(mtsDouble(8.0));
    RunAt(1.0);
    RunAt(1.9);
    EXPECT_EQ(0, TheUser.EventVoids);
    EXPECT_TRUE(TheUser.EventsWritten.empty());
    RunAt(2.1);
    EXPECT_EQ(1, TheUser.EventVoids);
    EXPECT_EQ((std::vector<double>{7.0, 8.0}), TheUser.EventsWritten);
}

// Every cycle reads the source into the placeholder, whose column's delayed reader stays
// latency / period rows behind; qualified reads pass straight through.
TEST_F(mtsComponentAddLatencyTest, ReadsDelayedByRowsQualifiedReadsAtOnce)
{
    Latency->SetLatency(0.3);
    mtsStateTable & table = Latency->GetStateTableWithLatency();
    mtsStateTable::Accessor<mtsDouble> * column =
        dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor("Read"));
    ASSERT_NE(nullptr, column);
    for (int cycle = 1; cycle <= 6; ++cycle) {
        TheSource.Value = 100.0 + cycle;
        RunAt(0.1 * cycle);
    }
    mtsDouble latest, delayed;
    ASSERT_TRUE(column->Get(table.GetLatestIndex(), latest));
    ASSERT_TRUE(column->Get(table.GetDelayedIndex(), delayed));
    EXPECT_EQ(106.0, latest.Value);
    EXPECT_EQ(104.0, delayed.Value);
    EXPECT_EQ(106.0, PlaceHolder->Value);

    mtsDouble result;
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, TheUser.QualifiedRead(mtsDouble(4.0), result).GetResult());
    EXPECT_EQ(8.0, result.Value);
    EXPECT_EQ(mtsExecutionResult::RESULT_RETURNED_FALSE, TheUser.QualifiedRead(mtsDouble(-1.0), result).GetResult());
}

// Entries still queued when the component goes are deleted without being passed on.
TEST_F(mtsComponentAddLatencyTest, DestroyedWithEntriesQueued)
{
    TheUser.Void();
    TheUser.Write(mtsDouble(1.0));
    RunAt(1.0);
    TheUser.Required->Disconnect();
    Latency.reset();
    EXPECT_EQ(0, TheSource.Voids);
    EXPECT_TRUE(TheSource.Written.empty());
}

// A write whose argument cannot be copied is not recorded, and the logger tells it as an error of
// the argument's class; the next write is recorded as usual.
TEST(mtsComponentAddLatency, UncopyableWriteArgumentIsLoggedAndLost)
{
    mtsSetScriptedTime(0.0);
    mtsComponentAddLatencyDelayedWrite delayed("Write");
    cmnLogCapture log;
    delayed.RecordArgument(latencyTestUncopyable());
    EXPECT_EQ(0u, delayed.GetQueueSize());
    EXPECT_NE(std::string::npos,
              log.TextWithoutFileAndLine().find("Class latencyTestUncopyable: oops, can't create a copy of parameter\n"))
        << log.Text();
    delayed.RecordArgument(mtsDouble(1.0));
    EXPECT_EQ(1u, delayed.GetQueueSize());
}
