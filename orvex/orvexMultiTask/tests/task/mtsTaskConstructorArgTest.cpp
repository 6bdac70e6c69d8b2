/*
 * Checks the constructor argument of continuous tasks in each form it travels in: readable text,
 * delimited columns, raw bytes, and a serialized string from which the manager builds a task. The
 * column reader fills in missing trailing fields, which is also what lets a task be created from a
 * name alone. The class registrations at the top make the test tasks known to the manager by name.
 */
#include "mtsSerializeTestHelpers.h"
#include "mtsTaskTestHelpers.h"

#include <mtsTaskContinuousConstructorArg.h>

#include <cmnClassRegisterMacros.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

// Registers the test tasks with their parent class and argument class, so that the class register
// can find them by name. The periodic one is used by the tests of the periodic task.
CMN_IMPLEMENT_SERVICES_INTERNAL(template <>, taskTestContinuousByName, "taskTestContinuousByName",
                                mtsTaskContinuous::ClassServices(), mtsTaskContinuousConstructorArg)
CMN_IMPLEMENT_SERVICES_INTERNAL(template <>, taskTestPeriodicByName, "taskTestPeriodicByName",
                                mtsTaskPeriodic::ClassServices(), mtsTaskPeriodicConstructorArg)

namespace {
    // Derived from the argument: never read back as one.
    class taskTestDerivedArg: public mtsTaskContinuousConstructorArg
    {
    };
}

TEST(mtsTaskContinuousConstructorArg, TextForms)
{
    mtsTaskContinuousConstructorArg argument("Robot", 128, false);
    std::ostringstream text;
    argument.ToStream(text);
    EXPECT_EQ("Name: Robot, StateTableSize: 128, NewThread: 0", text.str());

    std::ostringstream header;
    argument.ToStreamRaw(header, ' ', true, "arg");
    // No delimiter stands between the three header columns and the name, hence
    // "arg-validarg-name"; the values below join in the same way as "0Robot".
    EXPECT_EQ("arg-timestamp arg-automatic-timestamp arg-validarg-name arg-stateTableSize arg-newThread", header.str());
    std::ostringstream values;
    argument.ToStreamRaw(values, ',');
    EXPECT_EQ("0,1,0Robot,128,0", values.str());
}

TEST(mtsTaskContinuousConstructorArg, FromStreamRawFillsMissingFieldsWithDefaults)
{
    // For a text that must be refused only the result of the read is checked; the remaining
    // columns of such a case are not compared.
    struct Case {
        const char * Text;
        bool Read;
        const char * Name;
        uint32_t StateTableSize;
        bool NewThread;
    };
    // Missing fields are filled from the end: "Robot 64" keeps 64 and gets the flag's default of
    // true, "Robot" alone also gets the size 256. A field that is present but unreadable is an
    // error and gets no default.
    const Case cases[] = {
        {"0 1 0 Robot", true, "Robot", 256, true},
        {"0 1 0 Robot ", true, "Robot", 256, true},
        {"0 1 0 Robot 64", true, "Robot", 64, true},
        {"0 1 0 Robot 64 0", true, "Robot", 64, false},
        // the column form as written, the name right after the header
        {"0 1 0Robot 128 0", true, "Robot", 128, false},
        {"0 1 0 Robot many", false, "Robot", 0, false},
        {"0 1 0 Robot 64 maybe", false, "Robot", 64, false},
        {"0 1 0", false, "", 0, false},
        {"0 x", false, "", 0, false},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Text);
        mtsTaskContinuousConstructorArg argument;
        // Both are set away from their defaults of 256 and true, so finding those values
        // afterwards proves that the read put them there.
        argument.StateTableSize = 0;
        argument.NewThread = false;
        std::istringstream stream(test.Text);
        EXPECT_EQ(test.Read, argument.FromStreamRaw(stream, ' '));
        if (test.Read) {
            EXPECT_EQ(test.Name, argument.Name);
            EXPECT_EQ(test.StateTableSize, argument.StateTableSize);
            EXPECT_EQ(test.NewThread, argument.NewThread);
        }
    }
    // The base class would accept this complete text, so the refusal comes from the object's
    // class.
    taskTestDerivedArg derived;
    std::istringstream stream("0 1 0 Robot 64 1");
    EXPECT_FALSE(derived.FromStreamRaw(stream, ' '));
}

// Numbers are stored with the lowest byte first: 128 is 80 00 00 00, and the name's length of 5
// takes eight bytes.
TEST(mtsTaskContinuousConstructorArg, RawFormAndTripToAnotherProcess)
{
    mtsTaskContinuousConstructorArg argument("Robot", 128, false);
    // header, the name's size and bytes, the size in 4 bytes, the flag in 1
    EXPECT_EQ("00 00 00 00 00 00 00 00 01 00 "
              "05 00 00 00 00 00 00 00 52 6F 62 6F 74 "
              "80 00 00 00 "
              "00",
              mtsTestRawHex(argument));
    const std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(argument);
    // The cast gives null if nothing came back or if the object is of another class, so the
    // assertion covers both.
    const auto * copy = dynamic_cast<const mtsTaskContinuousConstructorArg *>(received.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("Robot", copy->Name);
    EXPECT_EQ(128u, copy->StateTableSize);
    EXPECT_FALSE(copy->NewThread);
}

TEST(mtsTaskContinuousConstructorArg, TaskCreatedByClassName)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("taskTestContinuousByName");
    ASSERT_NE(nullptr, services);
    // Compares addresses: the register must point to the very services object of the argument
    // class.
    EXPECT_EQ(mtsTaskContinuousConstructorArg::ClassServices(), services->GetArgumentClassServices());

    // from the name alone: the argument read from text, with its defaults
    std::unique_ptr<mtsComponent> byName(manager->CreateComponentDynamically("taskTestContinuousByName", "ByName", ""));
    auto * task = dynamic_cast<taskTestContinuousByName *>(byName.get());
    ASSERT_NE(nullptr, task);
    EXPECT_EQ("ByName", task->GetName());
    EXPECT_EQ(256u, task->GetDefaultStateTable()->GetHistoryLength());
    EXPECT_TRUE(task->UsesNewThread());
    taskTestStart(*task);
    EXPECT_TRUE(taskTestWaitFor([task] { return task->Cycles.load() > 3; }));
    task->Kill();
    // Waits for the thread itself to end before the task is destroyed or the pointer is reused.
    EXPECT_TRUE(task->WaitToTerminate(5.0));

    // from a serialized argument
    const std::string serialized = taskTestSerialized(mtsTaskContinuousConstructorArg("FromArg", 32, false));
    // The name "Ignored" must lose to the one in the argument. The task is only built, not
    // started, since it has no thread of its own.
    std::unique_ptr<mtsComponent> fromArg(manager->CreateComponentDynamically("taskTestContinuousByName", "Ignored", serialized));
    task = dynamic_cast<taskTestContinuousByName *>(fromArg.get());
    ASSERT_NE(nullptr, task);
    EXPECT_EQ("FromArg", task->GetName());
    EXPECT_EQ(32u, task->GetDefaultStateTable()->GetHistoryLength());
    EXPECT_FALSE(task->UsesNewThread());
}
