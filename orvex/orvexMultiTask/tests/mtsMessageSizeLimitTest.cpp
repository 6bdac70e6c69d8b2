// The message bound of an endpoint's links, as its communicator reads Ice.MessageSizeMax, and
// which payloads fit it.
#include "mtsProxyBaseTestEndpoints.h"

#include <mtsMessageSizeLimit.h>

#include <climits>

using namespace mtsProxyBaseTest;

TEST(mtsMessageSizeLimit, ReadsTheBoundAsIceDoes)
{
    const size_t largest = static_cast<size_t>(INT_MAX);
    const struct {
        const char * Value;  // null: no key
        size_t Bytes;
    } cases[] = {
        {nullptr, 1048576},
        {"1024", 1048576},
        {"1", 1024},
        {"2048", 2097152},
        {"2097151", 2097151ull * 1024},
        // no bound, or more than Ice keeps in its int of bytes: the largest size
        {"0", largest},
        {"-1", largest},
        {"2097152", largest},
    };
    for (const auto & limitCase : cases) {
        SCOPED_TRACE(limitCase.Value ? limitCase.Value : "(no key)");
        Ice::PropertiesPtr properties = Ice::createProperties();
        if (limitCase.Value) {
            properties->setProperty("Ice.MessageSizeMax", limitCase.Value);
        }
        EXPECT_EQ(limitCase.Bytes, mtsMessageSizeLimit::Of(properties).GetBytes());
    }
    EXPECT_EQ(1048576u, mtsMessageSizeLimit().GetBytes());
}

TEST(mtsMessageSizeLimit, APayloadFitsWithRoomForTheHeaders)
{
    const size_t allowance = mtsMessageSizeLimit::HeaderAllowance;
    const struct {
        size_t Limit;
        size_t Payload;
        bool Fits;
    } cases[] = {
        {1048576, 0, true},
        {1048576, 800000, true},
        {1048576, 1048576 - allowance, true},
        {1048576, 1048576 - allowance + 1, false},
        {1048576, 1048576, false},
        {1048576, 80000062, false},
        // a bound that leaves no room for the headers takes nothing
        {allowance, 0, false},
        {allowance - 1, 0, false},
        {allowance + 1, 1, true},
        {allowance + 1, 2, false},
    };
    for (const auto & fitCase : cases) {
        SCOPED_TRACE(std::to_string(fitCase.Limit) + " " + std::to_string(fitCase.Payload));
        EXPECT_EQ(fitCase.Fits, mtsMessageSizeLimit(fitCase.Limit).Fits(fitCase.Payload));
    }
    const std::string line = mtsMessageSizeLimit(1048576).Describe("its serialized argument", 80000062);
    EXPECT_EQ("its serialized argument of 80000062 bytes does not fit the link's message size limit of 1048576 bytes"
              " (Ice.MessageSizeMax, 1024 of them kept for headers)", line);
}

// The endpoint's bound is its own communicator's: the properties file's, or an override of it.
TEST(mtsMessageSizeLimit, AnEndpointHasTheBoundOfItsCommunicator)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    TestServerEndpoint<> shipped;
    EXPECT_EQ(1048576u, shipped.GetMessageSizeLimit().GetBytes());
    ASSERT_TRUE(shipped.StartProxy(&owner));
    EXPECT_EQ(1048576u, shipped.GetMessageSizeLimit().GetBytes());

    TestServerEndpoint<> smaller;
    smaller.OverrideProperty("Ice.MessageSizeMax", "64");
    ASSERT_TRUE(smaller.StartProxy(&owner));
    EXPECT_EQ(65536u, smaller.GetMessageSizeLimit().GetBytes());
}
