/*
 * Checks the text form in which interface elements are listed: a kind letter, a closing
 * parenthesis, a space and the name. Two sample descriptions, one for each side of a connection,
 * are turned into lists by the append methods and compared whole. NameProper goes the other way
 * and cuts the prefix off.
 */
#include <mtsInterfaceElementNames.h>

#include <gtest/gtest.h>

namespace {

mtsInterfaceCommon::InterfaceProvidedDescription ProvidedSample(void)
{
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    // "Reset" stands before "Home" so that a list sorted by name would fail the comparison.
    description.CommandsVoid = {{"Reset"}, {"Home"}};
    description.CommandsWrite.resize(1);
    description.CommandsWrite[0].Name = "SetGoal";
    description.CommandsRead.resize(1);
    description.CommandsRead[0].Name = "GetPosition";
    description.CommandsQualifiedRead.resize(1);
    description.CommandsQualifiedRead[0].Name = "Scale";
    description.CommandsVoidReturn.resize(1);
    description.CommandsVoidReturn[0].Name = "Count";
    description.CommandsWriteReturn.resize(1);
    description.CommandsWriteReturn[0].Name = "Convert";
    description.EventsVoid = {{"Moved"}};
    description.EventsWrite.resize(1);
    description.EventsWrite[0].Name = "Progress";
    return description;
}

mtsInterfaceCommon::InterfaceRequiredDescription RequiredSample(void)
{
    mtsInterfaceCommon::InterfaceRequiredDescription description;
    description.FunctionVoidNames = {"Go"};
    description.FunctionWriteNames = {"Send"};
    description.FunctionReadNames = {"Get"};
    description.FunctionQualifiedReadNames = {"Ask"};
    // "Pull" before "Poll" is again against name order, this time for a kind on the required side.
    description.FunctionVoidReturnNames = {"Pull", "Poll"};
    description.FunctionWriteReturnNames = {"Swap"};
    description.EventHandlersVoid = {{"Moved"}};
    description.EventHandlersWrite.resize(1);
    description.EventHandlersWrite[0].Name = "Progress";
    return description;
}

}

// Each kind with its prefix, kinds in the fixed order, the description's order within a kind, and
// what the list held before kept in front.
TEST(mtsInterfaceElementNames, AppendsEveryKindInOrderAfterWhatTheListHeld)
{
    std::vector<std::string> commands{"kept"};
    mtsInterfaceElementNames::AppendCommands(ProvidedSample(), commands);
    // Upper and lower case carry meaning here: "V) Reset" is a void command and "v) Count" one
    // that returns a result, so the prefixes must not be compared without regard to case.
    EXPECT_EQ(commands, (std::vector<std::string>{"kept", "V) Reset", "V) Home", "W) SetGoal", "R) GetPosition",
                                                  "Q) Scale", "v) Count", "w) Convert"}));

    std::vector<std::string> events{"kept"};
    mtsInterfaceElementNames::AppendEventGenerators(ProvidedSample(), events);
    EXPECT_EQ(events, (std::vector<std::string>{"kept", "V) Moved", "W) Progress"}));

    std::vector<std::string> functions;
    mtsInterfaceElementNames::AppendFunctions(RequiredSample(), functions);
    EXPECT_EQ(functions, (std::vector<std::string>{"V) Go", "W) Send", "R) Get", "Q) Ask", "v) Pull", "v) Poll",
                                                   "w) Swap"}));

    std::vector<std::string> handlers;
    mtsInterfaceElementNames::AppendEventHandlers(RequiredSample(), handlers);
    EXPECT_EQ(handlers, (std::vector<std::string>{"V) Moved", "W) Progress"}));
}

TEST(mtsInterfaceElementNames, NameProperDropsThePrefix)
{
    // The prefix takes three characters, so "V) Reset" gives "Reset" and "V) " gives an empty
    // name. Shorter input such as "V)" must give an empty name too; a bare substr(3) on it would
    // throw, because the start lies past the end.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"V) Reset", "Reset"}, {"w) x", "x"}, {"V) ", ""}, {"V)", ""}, {"V", ""}, {"", ""}};
    for (const auto & test : cases) {
        EXPECT_EQ(mtsInterfaceElementNames::NameProper(test.first), test.second) << test.first;
    }
}
