#include <mtsInvocationCounter.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

mtsInvocationCounter::Counts Make(size_t invocations, size_t waits, size_t connections,
                                  std::map<std::string, size_t> byOperation)
{
    mtsInvocationCounter::Counts counts;
    counts.Invocations = invocations;
    counts.Waits = waits;
    counts.Connections = connections;
    counts.ByOperation = std::move(byOperation);
    return counts;
}

void ExpectSame(const mtsInvocationCounter::Counts & expected, const mtsInvocationCounter::Counts & counts)
{
    EXPECT_EQ(expected.Invocations, counts.Invocations);
    EXPECT_EQ(expected.Waits, counts.Waits);
    EXPECT_EQ(expected.Connections, counts.Connections);
    EXPECT_EQ(expected.ByOperation, counts.ByOperation);
}

} // namespace

// A counts file reads back as it was written; a text that is not one is refused.
TEST(mtsInvocationCounter, CountsFilesReadBackAndOthersAreRefused)
{
    const mtsInvocationCounter::Counts written = Make(7, 3, 1, {{"Connect", 2}, {"FindInterfaceProvided", 5}});
    mtsInvocationCounter::Counts read;
    ASSERT_TRUE(mtsInvocationCounter::Read(mtsInvocationCounter::Write(written), read));
    ExpectSame(written, read);

    struct Case { const char * Text; };
    const Case refused[] = {
        {""},                                                   // nothing
        {"invocations 1\nwaits 1\n"},                           // a total missing
        {"invocations 1\nwaits x\nconnections 0\n"},            // not a number
        {"invocations 1\nwaits 1\nconnections 0\ncalls 3\n"},   // an unknown line
        {"invocations 1\nwaits 1\nconnections 0\noperation Connect\n"},  // an operation without its count
    };
    for (const Case & c : refused) {
        SCOPED_TRACE(c.Text);
        EXPECT_FALSE(mtsInvocationCounter::Read(c.Text, read));
    }
}

// The counts of a folder are those of its files summed; a file half written (".new") or not a
// counts file is left out. The difference of two readings is what came in between.
TEST(mtsInvocationCounter, AFolderSumsItsProcessesAndDifferencesGiveWhatCameBetween)
{
    char pattern[] = "/tmp/mtsInvocationCounterTestXXXXXX";
    const std::string folder = mkdtemp(pattern);
    const auto write = [&folder](const std::string & name, const std::string & text) {
        std::ofstream(folder + "/" + name) << text;
    };
    write("100", mtsInvocationCounter::Write(Make(4, 2, 1, {{"Connect", 1}, {"AddClient", 3}})));
    write("200", mtsInvocationCounter::Write(Make(6, 5, 0, {{"Connect", 2}})));
    write("300.new", mtsInvocationCounter::Write(Make(100, 100, 100, {{"Connect", 100}})));
    write("400", "not counts\n");
    const mtsInvocationCounter::Counts before = mtsInvocationCounter::ReadFolder(folder);
    ExpectSame(Make(10, 7, 1, {{"AddClient", 3}, {"Connect", 3}}), before);

    write("200", mtsInvocationCounter::Write(Make(9, 6, 2, {{"Connect", 2}, {"ConnectConfirm", 1}})));
    const mtsInvocationCounter::Counts after = mtsInvocationCounter::ReadFolder(folder);
    ExpectSame(Make(3, 1, 2, {{"ConnectConfirm", 1}}), mtsInvocationCounter::Difference(after, before));
    // an empty or missing folder counts nothing
    ExpectSame(Make(0, 0, 0, {}), mtsInvocationCounter::ReadFolder(folder + "/missing"));
    std::filesystem::remove_all(folder);
}

// Without ORVEX_INVOCATION_COUNTS nothing is observed or counted.
TEST(mtsInvocationCounter, OffUnlessTheVariableNamesAFolder)
{
    if (std::getenv("ORVEX_INVOCATION_COUNTS")) {
        GTEST_SKIP() << "run with ORVEX_INVOCATION_COUNTS set";
    }
    EXPECT_FALSE(mtsInvocationCounter::Observer());
    ExpectSame(Make(0, 0, 0, {}), mtsInvocationCounter::Snapshot());
}
