// What the program entry finds once every library has loaded: the default log file with its
// single first line, and every class registered. A program of its own, so that no other test has
// logged or registered anything before it looks.
#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {
    std::string ReadFile(const std::string & path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The program's own initializers run after those of every library it links: what they read
    // is the state at the program entry.
    const std::string LogAtEntry = ReadFile("orvexLog.txt");
    const size_t ClassesAtEntry = cmnClassRegister::size();
}

TEST(sysProgramEntry, DefaultLogFileHoldsItsFirstLineOnly)
{
    // no refusal of a registered name, nor any other line, was written while loading
    EXPECT_EQ("M- orvex 1.0, revision: undefined\n", LogAtEntry);
}

TEST(sysProgramEntry, EveryClassIsRegisteredBeforeTheEntry)
{
    ASSERT_LT(0u, ClassesAtEntry);
    // nothing registers later, at its first use
    EXPECT_EQ(ClassesAtEntry, cmnClassRegister::size());
    for (const char * name : {"cmnPath", "osaSerialPort", "osaTimeServer", "mtsComponent", "mtsDouble",
                              "prmPositionJointSet"}) {
        EXPECT_NE(nullptr, cmnClassRegister::FindClassServices(name)) << name;
    }
}
