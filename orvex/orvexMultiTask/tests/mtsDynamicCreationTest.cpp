/*
 * Checks how the local manager builds components from a class name, a component name and a
 * serialized argument. Small registered classes cover default creation, creation from one
 * argument, and a value that is no component. One test runs a table of requests through
 * CreateComponentDynamically and compares the resulting name, the number of constructions and the
 * manager's error lines. The static counters last through the whole process, so a row is judged by
 * how far they move and not by their totals.
 */
#include "cmnLogCapture.h"

#include <mtsComponent.h>
#include <mtsGenericObjectProxy.h>
#include <mtsManagerLocal.h>
#include <mtsTaskPeriodic.h>
#include <mtsTaskPeriodicConstructorArg.h>

#include <cmnClassRegisterMacros.h>
#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Classes a peer may ask this process to build, each counting its constructions.
class dynamicCreationTestDefault: public mtsComponent
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    dynamicCreationTestDefault(void) {
        ++Constructed;
    }
    // A copy leaves the counter alone, so a count of 1 stands for one run of the default
    // constructor.
    dynamicCreationTestDefault(const dynamicCreationTestDefault & other):
        mtsComponent(other)
    {}
    static int Constructed;
};
int dynamicCreationTestDefault::Constructed = 0;
CMN_IMPLEMENT_SERVICES_DERIVED(dynamicCreationTestDefault, mtsComponent)

// Takes its name as its one argument.
class dynamicCreationTestNamed: public mtsComponent
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    // The "named:" prefix shows that the constructor chose the name: a request for "Viewer" must
    // give "named:Viewer". A plain "Viewer" would mean that the manager had renamed the component
    // afterwards.
    explicit dynamicCreationTestNamed(const std::string & name):
        mtsComponent("named:" + name)
    {
        ++Constructed;
    }
    static int Constructed;
};
int dynamicCreationTestNamed::Constructed = 0;
// The registered argument class is mtsStdString although the constructor takes a std::string, so a
// serialized argument has to hold an mtsStdString to be accepted.
CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(dynamicCreationTestNamed, mtsComponent, mtsStdString)

// Takes a number, which a component name is not.
class dynamicCreationTestScaled: public mtsComponent
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit dynamicCreationTestScaled(const double & scale):
        mtsComponent("scaled")
    {
        Scale = scale;
    }
    double Scale = 0.0;
};
// With mtsDouble as the argument class, a component name given in place of an argument must parse
// as a number. "NotANumber" does not, and the default route fails after it, which is why that row
// expects two error lines.
CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(dynamicCreationTestScaled, mtsComponent, mtsDouble)

// A periodic task built from its constructor argument, which carries its name.
class dynamicCreationTestPeriodic: public mtsTaskPeriodic
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    // The base class takes its name from the argument, so the row asking for "Ignored" with an
    // argument named "FromArg" must end up with "FromArg".
    explicit dynamicCreationTestPeriodic(const mtsTaskPeriodicConstructorArg & argument):
        mtsTaskPeriodic(argument)
    {}
    void Run(void) override {}
};
CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(dynamicCreationTestPeriodic, mtsTaskPeriodic, mtsTaskPeriodicConstructorArg)

// A registered value, no component.
class dynamicCreationTestValue: public mtsGenericObject
{
    // Registered for dynamic creation like the components, so a refusal can only come from the
    // check on the base class and not from absent services.
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    dynamicCreationTestValue(void) {
        ++Constructed;
    }
    // Copies count too, so a value built by copying a prototype would also be noticed in the rows
    // that expect 0.
    dynamicCreationTestValue(const dynamicCreationTestValue & other):
        mtsGenericObject(other)
    {
        ++Constructed;
    }
    static int Constructed;
};
int dynamicCreationTestValue::Constructed = 0;
CMN_IMPLEMENT_SERVICES(dynamicCreationTestValue)

namespace {
    // A new stream and serializer for each call keep the bytes of one argument independent of
    // those made before it.
    std::string Serialized(const cmnGenericObject & object)
    {
        std::ostringstream stream;
        cmnSerializer serializer(stream);
        serializer.Serialize(object, true);
        return stream.str();
    }

    // The scaled and periodic classes keep no counter, so their rows expect 0 even when a
    // component is made, as with "FromArg".
    int Constructions(void)
    {
        return dynamicCreationTestDefault::Constructed + dynamicCreationTestNamed::Constructed
            + dynamicCreationTestValue::Constructed;
    }
}

TEST(mtsManagerLocal, CreateComponentDynamically)
{
    const std::string prefix = "CreateComponentDynamically: ";
    struct Case {
        std::string ClassName;
        std::string ComponentName;
        std::string Argument;
        // the new component's name, or empty for none
        std::string Created;
        // init-error lines, in order, each after the class prefix of the manager
        std::vector<std::string> Errors;
        // constructions of the counting classes
        int Constructed;
        // a line of another class that must be there too
        std::string AlsoLogged = "";
    };
    // In the row with a cut argument, three bytes are too few for the long long that is read
    // first, so deserializing stops there and only one error line follows.
    const Case cases[] = {
        {"dynamicCreationTestNoSuchClass", "c", "", "",
         {prefix + "unable to create component of type \"dynamicCreationTestNoSuchClass\" -- no services (make sure "
          "the macros CMN_DECLARE_SERVICES and CMN_IMPLEMENT_SERVICES have been used)"}, 0},
        // values are refused before anything is built
        {"mtsDouble", "c", "", "", {prefix + "class \"mtsDouble\" is not derived from mtsComponent"}, 0},
        {"dynamicCreationTestValue", "c", "", "",
         {prefix + "class \"dynamicCreationTestValue\" is not derived from mtsComponent"}, 0},
        {"dynamicCreationTestValue", "c", Serialized(mtsStdString("x")), "",
         {prefix + "class \"dynamicCreationTestValue\" is not derived from mtsComponent"}, 0},
        // default creation and naming
        {"dynamicCreationTestDefault", "Plain", "", "Plain", {}, 1},
        {"dynamicCreationTestDefault", "Plain", Serialized(mtsStdString("x")), "",
         {prefix + "class \"dynamicCreationTestDefault\" cannot handle serialized constructor arg"}, 0},
        // the name as the argument, without parsing; the constructor names the component
        {"dynamicCreationTestNamed", "Viewer", "", "named:Viewer", {}, 1},
        {"dynamicCreationTestNamed", "Viewer", Serialized(mtsStdString("FromPeer")), "named:FromPeer", {}, 1},
        {"dynamicCreationTestPeriodic", "Ignored", Serialized(mtsTaskPeriodicConstructorArg("FromArg", 0.01)),
         "FromArg", {}, 0},
        // a cut argument ends at once, without falling back
        {"dynamicCreationTestNamed", "Viewer", std::string(3, '\0'), "",
         {prefix + "failed to deserialize constructor arg for class \"dynamicCreationTestNamed\", error = "
          "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = long long"}, 0},
        // an argument of another class is not even created; the default route then finds no
        // default creation
        {"dynamicCreationTestNamed", "Viewer", Serialized(dynamicCreationTestValue()), "",
         {prefix + "unable to create component of type \"dynamicCreationTestNamed\""}, 0,
         " -  DeSerialize: received class dynamicCreationTestValue is neither the expected class mtsStdString "
         "nor derived from it\n"},
        {"dynamicCreationTestScaled", "NotANumber", "", "",
         {prefix + "Could not parse \"NotANumber\" for constructor of dynamicCreationTestScaled",
          prefix + "unable to create component of type \"dynamicCreationTestScaled\""}, 0},
        {"mtsComponent", "c", "", "", {prefix + "unable to create component of type \"mtsComponent\""}, 0},
    };
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    for (const Case & row : cases) {
        // Only the size of the argument goes into the label, since the serialized bytes are not
        // readable text.
        const std::string what = row.ClassName + " " + row.ComponentName + " argument of " +
            std::to_string(row.Argument.size()) + " bytes";
        // Taken after the table is complete, because building the table constructs a
        // dynamicCreationTestValue for one of the arguments and that must not count against a row.
        const int before = Constructions();
        std::string lines;
        // The test owns the new component and deletes it at the end of the row. It is declared
        // outside the capture block so that its name can still be read below.
        std::unique_ptr<mtsComponent> component;
        {
            cmnLogCapture log(CMN_LOG_ALLOW_ERRORS);
            component.reset(manager->CreateComponentDynamically(row.ClassName, row.ComponentName, row.Argument));
            lines = log.Text();
        }
        EXPECT_EQ(row.Created, component ? component->GetName() : std::string()) << what;
        EXPECT_EQ(row.Constructed, Constructions() - before) << what;
        // Searches the whole log, since the loop below drops the lines of other classes.
        EXPECT_NE(std::string::npos, lines.find(row.AlsoLogged)) << what << "\n" << lines;
        std::string expected;
        for (const std::string & error : row.Errors) {
            // The errors are joined without line breaks because getline strips them from the lines
            // they are compared with.
            expected += "Class mtsManagerLocal: File: mtsManagerLocal.cpp Line: ";
            expected += error;
        }
        // each line: "E- Class mtsManagerLocal: File: ... Line: <n> -  <text>"; compare without
        // the line numbers
        std::string found;
        std::istringstream text(lines);
        std::string line;
        while (std::getline(text, line)) {
            if (line.find("Class mtsManagerLocal: ") == std::string::npos) {
                continue;
            }
            const size_t numberEnd = line.find(" -  ");
            // Must stop the test here: with npos, numberEnd + 4 would wrap round to 3 and cut the
            // line at a meaningless place.
            ASSERT_NE(std::string::npos, numberEnd) << line;
            // Skips the four characters of " -  ", so the source line number drops out and only
            // the message is kept.
            found += "Class mtsManagerLocal: File: mtsManagerLocal.cpp Line: " + line.substr(numberEnd + 4);
        }
        // Comparing the joined text catches a missing, additional or reordered error line in one
        // step.
        EXPECT_EQ(expected, found) << what << "\n" << lines;
    }
}
