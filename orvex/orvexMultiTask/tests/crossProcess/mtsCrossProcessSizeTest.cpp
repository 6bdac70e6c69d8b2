// Calls whose argument or answer is too large for the link between two processes (see
// mtsCrossProcessTestFixture.h): each is refused where it is made, with one line that names the
// command, the size and the limit; the caller's function answers the failure, with a line of the
// caller's process that names the command when the answer was refused by the provider; and the
// same connection serves the next call.
#include "mtsCrossProcessTestFixture.h"

#include <cmnSanitizers.h>

#include <regex>

namespace {

// Elements of the large vectors: 80 MB of doubles, the size that took the whole link down; under
// the sanitizers 8 MB, still eight times the shipped limit of 1024 KB.
constexpr size_t LargeElements = (CMN_THREAD_SANITIZER || CMN_ADDRESS_SANITIZER) ? 1000000 : 10000000;

enum Side { NONE, USER_SIDE, PROVIDER_SIDE };

struct SizeCase {
    const char * Name;
    // the user's report for the case, up to the next call's verdict
    const char * Outcome;
    // the process that refuses it, and the start of its line
    Side RefusedBy;
    const char * Refusal;
    // for an answer refused by the provider, the start of the caller's line
    const char * CallerLine;
};

// how many times the text is in the log
size_t Count(const std::string & log, const std::string & text)
{
    size_t count = 0;
    for (size_t found = log.find(text); found != std::string::npos; found = log.find(text, found + 1)) {
        ++count;
    }
    return count;
}

// the sizes the refusal lines of a log give for the prefix, in order
std::vector<unsigned long long> RefusedSizes(const std::string & log, const std::string & prefix)
{
    std::vector<unsigned long long> sizes;
    const std::regex line(std::regex_replace(prefix, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")
                          + R"( of (\d+) bytes does not fit the link's message size limit of 1048576 bytes)");
    for (std::sregex_iterator match(log.begin(), log.end(), line), end; match != end; ++match) {
        sizes.push_back(std::stoull((*match)[1]));
    }
    return sizes;
}

} // namespace

TEST_F(mtsCrossProcess, OversizedCallsAreRefusedWhereMadeAndTheLinkStays)
{
    const SizeCase cases[] = {
        // arguments: refused in the user's process before anything is sent
        {"write", "result=13 valid=1 size=0", USER_SIDE,
         "SendExecuteCommandWriteSerialized: command \"Store\" refused: its serialized argument", nullptr},
        {"qualified-read-argument", "result=13 valid=1 size=0", USER_SIDE,
         "SendExecuteCommandQualifiedReadSerialized: command \"Measure\" refused: its serialized argument", nullptr},
        {"write-return-argument", "result=13 valid=1 size=0", USER_SIDE,
         "SendExecuteCommandWriteReturnSerialized: command \"Sum\" refused: its serialized argument", nullptr},
        // answers: refused in the provider's process, which answers the failure instead
        {"read", "result=13 valid=1 size=0", PROVIDER_SIDE,
         "ReceiveExecuteCommandReadSerialized: command \"Samples\" refused: its serialized answer",
         "SendExecuteCommandReadSerialized: command \"Samples\" failed: its answer was over the link's message size limit"},
        {"qualified-read", "result=13 valid=1 size=0", PROVIDER_SIDE,
         "ReceiveExecuteCommandQualifiedReadSerialized: command \"SamplesOf\" refused: its serialized answer",
         "SendExecuteCommandQualifiedReadSerialized: command \"SamplesOf\" failed: its answer was over the link's"},
        {"void-return", "result=13 valid=1 size=0", PROVIDER_SIDE,
         "ReceiveExecuteCommandVoidReturnSerialized: command \"SamplesNow\" refused: its serialized answer",
         "SendExecuteCommandVoidReturnSerialized: command \"SamplesNow\" failed: its answer was over the link's"},
        // the value of a queued call goes with its return event: the caller's call fails, its
        // object marked invalid
        {"queued-void-return", "result=13 valid=0 size=0", PROVIDER_SIDE,
         "command \"SamplesLater\": value of a queued call refused: its serialized value",
         "ReceiveExecuteEventReturnSerialized: command \"SamplesLater\" failed: the value of its queued call did not come"},
        {"queued-write-return", "result=13 valid=0 size=0", PROVIDER_SIDE,
         "command \"SamplesOfLater\": value of a queued call refused: its serialized value",
         "ReceiveExecuteEventReturnSerialized: command \"SamplesOfLater\" failed: the value of its queued call did not come"},
        // what fits goes through, after every refusal above
        {"write-fitting", "result=2 valid=1 size=0", NONE, "", nullptr},
        {"qualified-read-fitting", "result=1 valid=1 size=1000", NONE, "", nullptr},
        {"write-return-fitting", "result=1 valid=1 size=0", NONE, "", nullptr},
        {"queued-void-return-fitting", "result=1 valid=1 size=1000", NONE, "", nullptr},
        {"queued-write-return-fitting", "result=1 valid=1 size=1000", NONE, "", nullptr},
    };

    StartProvider();
    // fourteen calls, of which eight write out a large vector that takes seconds on a loaded machine
    RunUser("sizes", {"--large", std::to_string(LargeElements)}, 100.0);
    const Lines user = User.ReportLines();
    const std::string userLog = mtsProxyBaseTest::ReadFile(User.Log());
    const std::string providerLog = mtsProxyBaseTest::ReadFile(Provider.Log());
    ASSERT_TRUE(Has(user, "connect 1")) << User.Diagnostics();

    for (const SizeCase & sizeCase : cases) {
        SCOPED_TRACE(sizeCase.Name);
        const Lines reported = Starting(user, std::string("case ") + sizeCase.Name + " ");
        ASSERT_EQ(1u, reported.size()) << User.Diagnostics();
        // the result (where the case has one), the answer object, and the next call through the link
        const std::string & line = reported.front();
        EXPECT_NE(std::string::npos, line.find(sizeCase.Outcome)) << line << "\n" << User.Diagnostics();
        EXPECT_NE(std::string::npos, line.find(" next=1 ")) << line;
        if (sizeCase.RefusedBy == NONE) {
            continue;
        }
        // one line, in the refusing process only, with the size of what was refused
        const std::string & refusingLog = (sizeCase.RefusedBy == USER_SIDE) ? userLog : providerLog;
        const std::string & otherLog = (sizeCase.RefusedBy == USER_SIDE) ? providerLog : userLog;
        const std::vector<unsigned long long> sizes = RefusedSizes(refusingLog, sizeCase.Refusal);
        ASSERT_EQ(1u, sizes.size()) << refusingLog.substr(0, 20000);
        EXPECT_GE(sizes.front(), 8ull * LargeElements);
        EXPECT_TRUE(RefusedSizes(otherLog, sizeCase.Refusal).empty());
        // and where the provider refused it, one line of the caller's process says what failed
        if (sizeCase.CallerLine) {
            EXPECT_EQ(1u, Count(userLog, sizeCase.CallerLine)) << sizeCase.CallerLine << "\n" << userLog.substr(0, 20000);
        }
    }
    // no other line for the answers that did not come
    EXPECT_EQ(0u, Count(userLog, "command execution failed"));
    EXPECT_EQ(0u, Count(userLog, "DeSerialization failed"));
    EXPECT_TRUE(Has(Provider.ReportLines(), "Store 100000")) << Provider.Diagnostics();
    // No connection was lost or made again: the first connection's proxy served every call, no
    // side met a message over its limit, and the user's calls met no network failure. (The
    // provider's events meet the user's end once it has left, after the scenario.)
    EXPECT_TRUE(Has(user, "same proxy 1")) << User.Diagnostics();
    for (const std::string * log : {&userLog, &providerLog}) {
        EXPECT_EQ(std::string::npos, log->find("MemoryLimitException"));
    }
    for (const char * failure : {"ConnectionLostException", "network exception"}) {
        const size_t found = userLog.find(failure);
        EXPECT_EQ(std::string::npos, found) << userLog.substr(found < 2000 ? 0 : found - 2000, 3000);
    }
}
