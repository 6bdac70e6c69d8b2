// The class register of the demo process, in a program linked as TavorinDemo2 is (the console
// component and the simulator's library, every library kept): it holds exactly the classes that
// every process of the system registers (the system's table, first column), and the console
// component is not one of them.
#include <TestComponent.h>

#include <mtsTaskPeriodic.h>

#include <cmnClassRegister.h>

#include "../../orvex/orvexCommon/tests/cmnLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The registered names of the system's table, in byte order.
std::vector<std::string> TableNames(void)
{
    std::vector<std::string> names;
    std::ifstream table(DEMO_REGISTERED_CLASSES_TABLE);
    std::string line;
    std::getline(table, line);  // heading
    while (std::getline(table, line)) {
        names.push_back(line.substr(0, line.find('\t')));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}

// The register's entries and its listing (a heading, then one line per class in byte order) name
// exactly the table's classes.
TEST(TavorinDemo2Register, HoldsExactlyTheClassesOfTheSystem)
{
    const std::vector<std::string> expected = TableNames();
    ASSERT_EQ(323u, expected.size());
    std::vector<std::string> registered;
    for (cmnClassRegister::const_iterator entry = cmnClassRegister::begin(); entry != cmnClassRegister::end(); ++entry) {
        registered.push_back(entry->first);
    }
    EXPECT_EQ(expected, registered);

    std::istringstream listing(cmnClassRegister::ToString());
    std::string line;
    std::getline(listing, line);
    EXPECT_EQ("Registered classes:", line);
    std::vector<std::string> listed;
    while (std::getline(listing, line)) {
        listed.push_back(line);
    }
    ASSERT_EQ(expected.size(), listed.size());
    for (std::size_t index = 0; index < listed.size(); ++index) {
        EXPECT_EQ(0u, listed[index].find(" - " + expected[index] + " (typeid name \"")) << listed[index];
    }
    EXPECT_EQ(nullptr, cmnClassRegister::FindClassServices("TestComponent"));
}

// The console component answers with the services of mtsTaskPeriodic: its class-level lines read
// "Class mtsTaskPeriodic: " and follow that class's mask.
TEST(TavorinDemo2Register, TheConsoleComponentAnswersAsAPeriodicTask)
{
    std::istringstream input;
    std::ostringstream output;
    TestComponent component("Tavorin", input, output, [] { return false; });
    EXPECT_EQ(mtsTaskPeriodic::ClassServices(), component.Services());

    // A second "Robot" is refused with a class-level init error.
    const std::string refusal = "AddInterfaceRequired: unable to add interface \"Robot\"";
    cmnLogCapture log;
    EXPECT_EQ(nullptr, component.AddInterfaceRequired("Robot"));
    EXPECT_NE(std::string::npos, log.TextWithoutFileAndLine().find("E- Class mtsTaskPeriodic: " + refusal))
        << log.Text();
    EXPECT_EQ(std::string::npos, log.Text().find("TestComponent")) << log.Text();

    log.Clear();
    ASSERT_TRUE(cmnClassRegister::SetLogMask("mtsTaskPeriodic", CMN_LOG_ALLOW_NONE));
    EXPECT_EQ(nullptr, component.AddInterfaceRequired("Robot"));
    ASSERT_TRUE(cmnClassRegister::SetLogMask("mtsTaskPeriodic", CMN_LOG_ALLOW_DEFAULT));
    EXPECT_EQ(std::string::npos, log.Text().find(refusal)) << log.Text();
}
