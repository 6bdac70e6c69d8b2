/*
 * Checks how proxy and interface names are composed, and how a connection record prints,
 * serializes, copies and times out. The record wraps a connection description and adds the
 * requesting process, a connected flag, an endpoint text and a time-out. A test clock stands in
 * for real time where the time-out matters. It has to be set before the record is built, because
 * the record fixes its time-out on construction.
 */
#include "mtsManagerGlobalTestDoubles.h"

#include <mtsConnection.h>
#include <mtsManagerGlobal.h>

#include <cmnClassRegister.h>
#include <cmnSerializeRaw.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {
    mtsDescriptionConnection ConnectionDescription(void)
    {
        return mtsDescriptionConnection("Pc", "C", "Req", "Ps", "S", "Prov", 4);
    }
}

TEST(mtsManagerGlobalNaming, ProxyNamesAndInterfaceKeys)
{
    const struct {
        std::string name;
        bool isProxy;
    } proxies[] = {{"Proxy", true}, {"ArmProxy", true}, {"ProxyX", false}, {"Prox", false}, {"", false}};
    for (const auto & entry : proxies) {
        EXPECT_EQ(entry.isProxy, mtsManagerGlobal::IsProxyComponent(entry.name)) << entry.name;
    }
    EXPECT_EQ("P.ArmProxy", mtsManagerGlobal::GetComponentProxyName("P", "Arm"));
    // A name that already ends in Proxy comes back as it is, so a proxy name is not given a second
    // prefix.
    EXPECT_EQ("ArmProxy", mtsManagerGlobal::GetComponentProxyName("P", "ArmProxy"));
    EXPECT_EQ("P:C:I", mtsManagerGlobal::GetInterfaceUID("P", "C", "I"));
    EXPECT_EQ("::I", mtsManagerGlobal::GetInterfaceUID("", "", "I"));
    EXPECT_EQ("ProvForConn12", mtsManagerGlobal::GetNameOfInterfaceForConnection("Prov", 12));
}

TEST(mtsConnection, TextEndsWithStateEndpointAndTimeout)
{
    managerGlobalTestClock clock(100.0);
    mtsConnection record(ConnectionDescription(), "Pr");
    std::ostringstream text;
    record.ToStream(text);
    const std::string expectedEnd = ", (4) Pc:C:Req - Ps:S:Prov, Connected: NO, Endpoint: , TimeoutTime: 115";
    // A shorter text would make the unsigned subtraction below wrap and substr throw, so the test
    // stops here instead.
    ASSERT_GE(text.str().size(), expectedEnd.size());
    EXPECT_EQ(expectedEnd, text.str().substr(text.str().size() - expectedEnd.size()));
    record.SetConnected();
    record.SetConnected();
    EXPECT_TRUE(record.IsConnected());
    EXPECT_EQ(4u, record.GetConnectionID());
    EXPECT_EQ("Pr", record.GetRequestProcessName());
    EXPECT_TRUE(record.IsRemoteConnection());
    EXPECT_FALSE(mtsConnection(mtsDescriptionConnection("P", "C", "R", "P", "S", "V", 1), "P").IsRemoteConnection());
    // Process names are compared with case: p and P are two processes, so this connection is
    // remote.
    EXPECT_TRUE(mtsConnection(mtsDescriptionConnection("p", "C", "R", "P", "S", "V", 1), "P").IsRemoteConnection());
}

TEST(mtsConnection, RawFormLayoutAndRoundTrip)
{
    managerGlobalTestClock clock(7.0);
    const mtsDescriptionConnection description = ConnectionDescription();
    mtsConnection record(description, "Pr");
    std::ostringstream raw;
    record.SerializeRaw(raw);
    std::ostringstream descriptionRaw;
    description.SerializeRaw(descriptionRaw);
    const std::string bytes = raw.str();
    const size_t descriptionSize = descriptionRaw.str().size();
    // Header, description, connected flag, endpoint length, time-out. The description takes 10 + 6
    // * 8 + 13 + 4 = 75 bytes here, so the record takes 102.
    ASSERT_EQ(10 + descriptionSize + 1 + 8 + 8, bytes.size());
    EXPECT_EQ(descriptionRaw.str(), bytes.substr(10, descriptionSize));
    EXPECT_EQ('\0', bytes[10 + descriptionSize]);
    EXPECT_EQ(std::string(8, '\0'), bytes.substr(10 + descriptionSize + 1, 8));
    double timeout = 0.0;
    std::memcpy(&timeout, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(22.0, timeout);

    // Everything but the requesting process comes back.
    mtsConnection filled(description, "Pr");
    filled.SetConnected();
    filled.SetEndpointInfo("tcp -h 127.0.0.1 -p 1234");
    filled.Timestamp() = 3.5;
    std::stringstream stream;
    filled.SerializeRaw(stream);
    // A record built now would time out at 515, so the 22 read below can only come from the
    // stream.
    clock.Set(500.0);
    mtsConnection readBack(mtsDescriptionConnection(), "Other");
    readBack.DeSerializeRaw(stream);
    EXPECT_EQ(3.5, readBack.Timestamp());
    EXPECT_TRUE(readBack.IsConnected());
    EXPECT_EQ("tcp -h 127.0.0.1 -p 1234", readBack.GetEndpointInfo());
    EXPECT_EQ(22.0, readBack.GetTimeoutTime());
    EXPECT_EQ(ConnectionText(description), ConnectionText(readBack.GetDescriptionConnection()));
    EXPECT_EQ("Other", readBack.GetRequestProcessName());
}

TEST(mtsConnection, OversizeEndpointFailsBeforeAllocating)
{
    mtsConnection record(ConnectionDescription(), "Pr");
    std::stringstream stream;
    // The qualified call skips the record's own override and writes just the 10 header bytes; the
    // lines below add the following fields by hand, up to the endpoint's length.
    record.mtsGenericObject::SerializeRaw(stream);
    ConnectionDescription().SerializeRaw(stream);
    cmnSerializeRaw(stream, true);
    cmnSerializeRaw(stream, static_cast<unsigned long long>(1) << 60);
    mtsConnection readBack(mtsDescriptionConnection(), "Other");
    try {
        readBack.DeSerializeRaw(stream);
        FAIL() << "an endpoint length beyond the stream was accepted";
    } catch (const std::runtime_error & error) {
        EXPECT_STREQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
                     error.what());
    }
    EXPECT_TRUE(readBack.GetEndpointInfo().empty());
}

TEST(mtsConnection, TimeoutReachedFifteenSecondsAfterCreation)
{
    managerGlobalTestClock clock(40.0);
    mtsConnection record(ConnectionDescription(), "Pr");
    clock.Set(54.999);
    EXPECT_FALSE(record.CheckTimeout());
    const mtsConnection copy(record);
    // Being connected does not stop the clock: the record still reports its time-out at 55, as
    // does the unconnected copy.
    record.SetConnected();
    clock.Set(55.0);
    EXPECT_TRUE(record.CheckTimeout());
    EXPECT_TRUE(copy.CheckTimeout());
    // A copy made later keeps the original's time-out.
    clock.Set(80.0);
    // Recomputing at the time of the copy would give 95.
    const mtsConnection later(record);
    EXPECT_EQ(55.0, later.GetTimeoutTime());
}

TEST(mtsConnection, NotCreatedByName)
{
    // The class is registered, so its services can be found, but creating it by name gives null.
    EXPECT_EQ(nullptr, cmnClassRegister::Create("mtsConnection"));
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("mtsConnection");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ(0x1F, services->GetLogLoD());
}
