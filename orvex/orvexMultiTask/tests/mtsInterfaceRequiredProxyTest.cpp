#include "cmnLogCapture.h"

#include <mtsInterfaceRequiredProxy.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

namespace {
    // The interface only keeps the pointer: any distinct addresses serve as functions.
    mtsFunctionReturnProxyBase * FunctionAt(int & place)
    {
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
    EXPECT_EQ("", log.Text());

    // a call that never completed is given up for the one whose caller now waits
    required.SetLastFunction(FunctionAt(first));
    EXPECT_EQ(FunctionAt(first), required.GetLastFunction());
    EXPECT_NE(std::string::npos, log.Text().find("SetLastFunction: a return call was still pending on \"Robot\"; "
                                                 "it is given up for the new one"))
        << log.Text();
}

TEST(mtsInterfaceRequiredProxyDeathTest, NullFunctionIsAViolatedAssumption)
{
    mtsInterfaceRequiredProxy required("Robot", nullptr, nullptr);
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
    EXPECT_EQ(nullptr, services->Create());
    mtsInterfaceRequiredProxy required("Robot", nullptr, nullptr);
    EXPECT_EQ(nullptr, services->Create(required));
    EXPECT_EQ(nullptr, cmnClassRegister::Create("mtsInterfaceRequiredProxy"));
    EXPECT_EQ(services, required.Services());
}
