/*
 * Checks how a required interface proxy keeps track of calls whose results are still to come.
 * SetLastFunction appends a function with its result address, TakeLastFunction hands the entries
 * out oldest first, and WithdrawFunction removes one that was never queued. The last test covers
 * the class registration, which offers no way to create an object dynamically.
 */
#include "cmnLogCapture.h"

#include <mtsInterfaceRequiredProxy.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

namespace {
    // The interface only keeps the pointer: any distinct addresses serve as functions.
    mtsFunctionReturnProxyBase * FunctionAt(int & place)
    {
        // Nothing is stored at this address as a function proxy, so the result may be compared but
        // never dereferenced.
        return reinterpret_cast<mtsFunctionReturnProxyBase *>(&place);
    }
}

TEST(mtsInterfaceRequiredProxy, PendingReturnFunction)
{
    cmnLogCapture log;
    int first = 0, second = 0;
    mtsInterfaceRequiredProxy required("Robot", nullptr, nullptr, MTS_OPTIONAL);
    EXPECT_EQ("Robot", required.GetName());
    EXPECT_EQ(nullptr, required.GetMailBox());
    EXPECT_EQ(nullptr, required.GetLastFunction());

    required.SetLastFunction(FunctionAt(first));
    EXPECT_EQ(FunctionAt(first), required.GetLastFunction());
    required.ResetLastFunction();
    EXPECT_EQ(nullptr, required.GetLastFunction());
    required.SetLastFunction(FunctionAt(second));
    EXPECT_EQ(FunctionAt(second), required.GetLastFunction());
    // Setting a function again after a reset is normal use and must not be logged.
    EXPECT_EQ("", log.Text());
}

// Calls queued one after the other are taken in arrival order, each with its own address; a call
// that was not queued is withdrawn by function and address, the newest such first.
TEST(mtsInterfaceRequiredProxy, PendingCallsInArrivalOrder)
{
    int first = 0, second = 0;
    mtsInterfaceRequiredProxy required("Robot", nullptr, nullptr, MTS_OPTIONAL);
    required.SetLastFunction(FunctionAt(first), 11);
    required.SetLastFunction(FunctionAt(second), 22);
    required.SetLastFunction(FunctionAt(first), 33);
    // Function and address equal those of the first call, so the withdrawal below has two entries
    // to choose from.
    required.SetLastFunction(FunctionAt(first), 11);
    EXPECT_TRUE(required.IsPending(FunctionAt(second)));

    // Removes the fourth entry and leaves 11, 22, 33. Taking out the oldest match instead would
    // leave 22, 33, 11 and give the first result to the wrong call.
    required.WithdrawFunction(FunctionAt(first), 11);
    required.WithdrawFunction(FunctionAt(second), 99); // no such call: nothing changes

    const std::vector<std::pair<mtsFunctionReturnProxyBase *, int64_t>> expected = {
        {FunctionAt(first), 11}, {FunctionAt(second), 22}, {FunctionAt(first), 33}};
    for (const auto & call : expected) {
        // Starts out empty, so the comparisons pass only if TakeLastFunction filled in both
        // fields.
        mtsInterfaceRequiredProxy::PendingCall taken{nullptr, 0};
        ASSERT_TRUE(required.TakeLastFunction(taken));
        EXPECT_EQ(call.first, taken.Function);
        EXPECT_EQ(call.second, taken.ResultAddress);
    }
    mtsInterfaceRequiredProxy::PendingCall none{nullptr, 0};
    EXPECT_FALSE(required.TakeLastFunction(none));
    EXPECT_FALSE(required.IsPending(FunctionAt(first)));
}

TEST(mtsInterfaceRequiredProxyDeathTest, NullFunctionIsAViolatedAssumption)
{
    mtsInterfaceRequiredProxy required("Robot", nullptr, nullptr);
    // The statement runs in a child process, which is expected to abort with the failed condition
    // in its error output.
    EXPECT_DEATH(required.SetLastFunction(nullptr), "function != nullptr");
}

TEST(mtsInterfaceRequiredProxy, NotCreatedByName)
{
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("mtsInterfaceRequiredProxy");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ(mtsInterfaceRequiredProxy::ClassServices(), services);
    EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
    EXPECT_EQ(nullptr, services->GetParentServices());
    EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, services->GetLogLoD());
    EXPECT_FALSE(services->HasDynamicCreation());
    // All three ways to create an object answer null: by default, as a copy of an existing object,
    // and by class name through the register.
    EXPECT_EQ(nullptr, services->Create());
    mtsInterfaceRequiredProxy required("Robot", nullptr, nullptr);
    EXPECT_EQ(nullptr, services->Create(required));
    EXPECT_EQ(nullptr, cmnClassRegister::Create("mtsInterfaceRequiredProxy"));
    EXPECT_EQ(services, required.Services());
}
