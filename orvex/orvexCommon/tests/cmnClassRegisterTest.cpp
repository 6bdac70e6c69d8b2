/*
 * Exercises the class register, the class services, the defaults of cmnGenericObject and several
 * small helpers, mostly by comparing exact log text held by a cmnLogCapture. The small classes at
 * the top each stand for one way of being registered or created, and the tests reach them through
 * their class services. Registrations, log masks and tolerances are process-wide, so a test that
 * changes a mask or a tolerance sets it back, and the registration test needs its chain of classes
 * untouched until it runs.
 */
#include "cmnLogCapture.h"

#include <cmnAssert.h>
#include <cmnClassRegisterMacros.h>
#include <cmnConstants.h>
#include <cmnThrow.h>
#include <cmnTypeTraits.h>
#include <cmnUnits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

// A data class that owns heap memory.
class registerTestValue: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    registerTestValue(): Data(new int(0)) {}
    explicit registerTestValue(int value): Data(new int(value)) {}
    // Each object has its own int, so a copy and its source can both delete theirs; a shared
    // pointer would be deleted twice.
    registerTestValue(const registerTestValue & other): cmnGenericObject(other), Data(new int(*other.Data)) {}
    ~registerTestValue() override { delete Data; }
    // With assignment deleted, a rebuild in place cannot fall back on it.
    registerTestValue & operator=(const registerTestValue &) = delete;
    int Value(void) const { return *Data; }
private:
    int * Data;
};

// Nothing may be created or destroyed through the class services.
class registerTestComponent: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    // This leaves the class without a default constructor, so registering a class of this kind
    // must compile without one.
    explicit registerTestComponent(int) {}
};

// Built from one argument of a registered class.
class registerTestWithArgument: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);
public:
    // The number is copied out of the argument, so the new object does not depend on how long the
    // argument lives.
    explicit registerTestWithArgument(const registerTestValue & argument): Value(argument.Value()) {}
    int Value;
};

// A chain registered on first use (no load-time registration), to see the order of registration.
class registerTestRoot: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
class registerTestMiddle: public registerTestRoot
{
    // Differs from the default mask, so the registration log shows whether each class keeps the
    // mask it was declared with.
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, 0x1F);
};
class registerTestLeaf: public registerTestMiddle
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};

// Registered under a name that is already taken.
class registerTestDuplicate: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    // The class log macros are used from inside a member, so this gives the test a line logged as
    // this class.
    void Warn(void) const {
        CMN_LOG_CLASS_RUN_WARNING << "unnamed" << std::endl;
    }
};

// The first three are registered at load. The others wait for the first call of their
// ClassServices, and the last of them asks for the name that registerTestValue already holds.
CMN_IMPLEMENT_SERVICES(registerTestValue)
CMN_IMPLEMENT_SERVICES(registerTestComponent)
CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(registerTestWithArgument, registerTestComponent, registerTestValue)
CMN_DEFINE_SERVICES_INTERNAL(, registerTestRoot, "registerTestRoot", nullptr, registerTestRoot)
CMN_DEFINE_SERVICES_INTERNAL(, registerTestMiddle, "registerTestMiddle", registerTestRoot::ClassServices(), registerTestMiddle)
CMN_DEFINE_SERVICES_INTERNAL(, registerTestLeaf, "registerTestLeaf", registerTestMiddle::ClassServices(), registerTestLeaf)
CMN_DEFINE_SERVICES_INTERNAL(, registerTestDuplicate, "registerTestValue", nullptr, registerTestDuplicate)

TEST(cmnClassRegister, ParentsRegisterBeforeChildren)
{
    // The capture has to be in place before anything asks for the chain's services. Registration
    // happens once per process, so a second run in the same process would find nothing logged.
    cmnLogCapture capture;
    cmnClassServicesBase * leaf = registerTestLeaf::ClassServices();
    // This second call falls inside the capture too, so the exact text below also shows that it
    // registers nothing again.
    EXPECT_EQ(leaf, registerTestLeaf::ClassServices());
    // The root comes first because each definition takes its parent's ClassServices() as an
    // argument, which registers the parent before the child. Each class is looked up by name
    // before it is registered, hence the pairs of lines.
    EXPECT_EQ(
        "-M Class cmnClassRegister: FindClassServices: couldn't find class info for \"registerTestRoot\"\n"
        "M- Class cmnClassRegister: Register: class \"registerTestRoot\" has been registered with Log LoD \"-W -E W- E- \"\n"
        "-M Class cmnClassRegister: FindClassServices: couldn't find class info for \"registerTestMiddle\"\n"
        "M- Class cmnClassRegister: Register: class \"registerTestMiddle\" has been registered with Log LoD \"-E D- M- W- E- \"\n"
        "-M Class cmnClassRegister: FindClassServices: couldn't find class info for \"registerTestLeaf\"\n"
        "M- Class cmnClassRegister: Register: class \"registerTestLeaf\" has been registered with Log LoD \"-W -E W- E- \"\n",
        capture.Text());
    EXPECT_EQ(leaf, cmnClassRegister::FindClassServices("registerTestLeaf"));
    EXPECT_TRUE(leaf->IsDerivedFrom(registerTestRoot::ClassServices()));
    EXPECT_TRUE(leaf->IsDerivedFrom<registerTestMiddle>());
    // The relation is strict: a class does not count as derived from itself.
    EXPECT_FALSE(leaf->IsDerivedFrom(leaf));
    EXPECT_FALSE(registerTestRoot::ClassServices()->IsDerivedFrom(leaf));
    EXPECT_EQ(0x1F, registerTestMiddle::ClassServices()->GetLogLoD());
    registerTestLeaf object;
    EXPECT_EQ(leaf, object.Services());
    // Services answers the most derived registered class, whatever the static type.
    EXPECT_EQ(leaf, static_cast<registerTestRoot &>(object).Services());
}

TEST(cmnClassRegister, DuplicateNameIsRefused)
{
    cmnLogCapture capture;
    cmnClassServicesBase * duplicate = registerTestDuplicate::ClassServices();
    EXPECT_NE(std::string::npos, capture.Text().find(
        " -  Class cmnClassRegister: Register: class \"registerTestValue\" is already registered.  "
        "You should not have this problem, this is a bug!\n"));
    // The refused class still gets a services object, but one without a name, and the name keeps
    // leading to the class that had it first.
    EXPECT_FALSE(duplicate->HasName());
    EXPECT_EQ("", duplicate->GetName());
    EXPECT_EQ(registerTestValue::ClassServices(), cmnClassRegister::FindClassServices("registerTestValue"));
    // A refused class still logs, under its type's name.
    capture.Clear();
    registerTestDuplicate().Warn();
    EXPECT_EQ("-W Class registerTestDuplicate: unnamed\n", capture.Text());
}

TEST(cmnClassRegister, LookupsAndCreationByName)
{
    cmnLogCapture capture;
    EXPECT_EQ(nullptr, cmnClassRegister::FindClassServices("noSuchClass"));
    EXPECT_EQ("-M Class cmnClassRegister: FindClassServices: couldn't find class info for \"noSuchClass\"\n",
              capture.Text());
    EXPECT_EQ(nullptr, cmnClassRegister::Create("noSuchClass"));
    // A registered class that forbids creation answers null, just as an unknown name does.
    EXPECT_EQ(nullptr, cmnClassRegister::Create("registerTestComponent"));
    EXPECT_EQ(registerTestValue::ClassServices(),
              cmnClassRegister::FindClassServicesInstance(typeid(registerTestValue)));
    EXPECT_EQ(nullptr, cmnClassRegister::FindClassServicesInstance(typeid(int)));

    // The caller owns what Create returns, here and for the copy below.
    std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create("registerTestValue"));
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(registerTestValue::ClassServices(), created->Services());
    registerTestValue source(7);
    std::unique_ptr<cmnGenericObject> copy(cmnClassRegister::Create("registerTestValue", source));
    ASSERT_NE(nullptr, copy);
    // The cast to a reference throws when the type is wrong, so a mistaken class fails the test
    // instead of being read as a registerTestValue.
    EXPECT_EQ(7, dynamic_cast<registerTestValue &>(*copy).Value());
    EXPECT_EQ("orvexCommonTests", registerTestValue::ClassServices()->GetLibraryName());
}

TEST(cmnClassRegister, ClassMasksByNameAllAndSubstring)
{
    cmnLogCapture capture;
    // The mask belongs to the class and outlives this test, which is why the default is put back
    // at the end.
    EXPECT_TRUE(cmnLogger::SetMaskClass("registerTestValue", CMN_LOG_ALLOW_ERRORS));
    EXPECT_EQ(CMN_LOG_ALLOW_ERRORS, registerTestValue::ClassServices()->GetLogLoD());
    EXPECT_FALSE(cmnLogger::SetMaskClass("noSuchClass", CMN_LOG_ALLOW_ERRORS));
    EXPECT_NE(std::string::npos, capture.Text().find(
        "M- Class cmnClassRegister: SetLogMask: class \"registerTestValue\" log mask has been set to \"-E E- \"\n"));
    EXPECT_NE(std::string::npos, capture.Text().find(
        "W- Class cmnClassRegister: SetLogMask: class \"noSuchClass\" is not registered (yet?) \n"));

    capture.Clear();
    // Part of a name is enough. The expected line lists every match, so another registered class
    // whose name contains this text would have to be added to it.
    EXPECT_TRUE(cmnLogger::SetMaskClassMatching("registerTestVal", CMN_LOG_ALLOW_ALL));
    EXPECT_EQ("M- Class cmnClassRegister: SetLogMaskClassMatching: log LoD has been set to "
              "\"-D -M -W -E D- M- W- E- \" for the following classes matching \"registerTestVal\": registerTestValue, \n",
              capture.Text());
    capture.Clear();
    // Matching respects case. Without a match the call returns false, logs nothing and leaves the
    // earlier mask in force.
    EXPECT_FALSE(cmnLogger::SetMaskClassMatching("REGISTERTESTVAL", CMN_LOG_ALLOW_NONE));
    EXPECT_EQ("", capture.Text());
    EXPECT_EQ(CMN_LOG_ALLOW_ALL, registerTestValue::ClassServices()->GetLogLoD());

    EXPECT_TRUE(cmnLogger::SetMaskClassAll(CMN_LOG_ALLOW_DEFAULT));
    EXPECT_NE(std::string::npos, capture.Text().find(
        "SetLogMaskClassAll: log mask has been set to \"-W -E W- E- \" for the following classes: "));
    EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, registerTestValue::ClassServices()->GetLogLoD());
}

TEST(cmnClassRegister, ListingInByteOrder)
{
    const std::string listing = cmnClassRegister::ToString();
    EXPECT_EQ(0u, listing.find("Registered classes:\n"));
    EXPECT_NE(std::string::npos, listing.find(
        " - registerTestComponent (typeid name \"registerTestComponent from library \"orvexCommonTests\", LoD \"-W\")\n"));
    std::string previous;
    size_t position = listing.find(" - ");
    while (position != std::string::npos) {
        // The name runs from 3 past the dash mark to the next space: for " - abc (" at position 0,
        // end is 6 and the length is 6 - 0 - 3 = 3.
        const size_t end = listing.find(' ', position + 3);
        const std::string name = listing.substr(position + 3, end - position - 3);
        // The empty start value is below any name, and the strict comparison also fails on a name
        // listed twice.
        EXPECT_LT(previous, name);
        previous = name;
        // The search resumes at the end of the line, so nothing later in an entry is taken for a
        // new one. After the last line break no mark is found and the loop ends.
        position = listing.find(" - ", listing.find('\n', position));
    }
}

TEST(cmnClassServices, AnswersByCreationKind)
{
    // One row per creation kind: nothing allowed, default and copy construction, and construction
    // from one argument. Only the last has an argument class.
    const struct {
        cmnClassServicesBase * services;
        bool dynamic, defaultConstructor, copyConstructor, oneArg;
        cmnClassServicesBase * argument;
        size_t size;
    } cases[] = {
        {registerTestComponent::ClassServices(), false, false, false, false, nullptr, sizeof(registerTestComponent)},
        {registerTestValue::ClassServices(), true, true, true, false, nullptr, sizeof(registerTestValue)},
        {registerTestWithArgument::ClassServices(), true, false, false, true,
         registerTestValue::ClassServices(), sizeof(registerTestWithArgument)},
    };
    for (const auto & entry : cases) {
        // Adds the class name to a failure message, since the checks are the same lines for every
        // row.
        SCOPED_TRACE(entry.services->GetName());
        EXPECT_EQ(entry.dynamic, entry.services->HasDynamicCreation());
        EXPECT_EQ(entry.defaultConstructor, entry.services->HasDefaultConstructor());
        EXPECT_EQ(entry.copyConstructor, entry.services->HasCopyConstructor());
        EXPECT_EQ(entry.oneArg, entry.services->HasOneArgConstructor());
        EXPECT_EQ(entry.argument, entry.services->GetArgumentClassServices());
        EXPECT_EQ(entry.size, entry.services->GetSize());
    }
}

TEST(cmnClassServices, KindZeroRefusesEverything)
{
    cmnClassServicesBase * services = registerTestComponent::ClassServices();
    registerTestComponent component(1);
    registerTestValue value(3);
    EXPECT_EQ(nullptr, services->Create());
    // The source is of the right class, so the refusal comes from the creation kind and not from a
    // type mismatch.
    EXPECT_EQ(nullptr, services->Create(component));
    EXPECT_EQ(nullptr, services->CreateWithArg(value));
    EXPECT_EQ(nullptr, services->CreateArray(2));
    EXPECT_EQ(nullptr, services->CreateArray(2, component));
    EXPECT_FALSE(services->Create(&component, component));
    // The component is a live local object, so a call that really destroyed it would have its
    // destructor run a second time at the end of the scope.
    EXPECT_FALSE(services->DestroyInPlace(&component));
    cmnGenericObject * block = &component;
    size_t count = 5;
    // DeleteArray changes the pointer and the count it is given only when it succeeds; after a
    // refusal the caller still has both.
    EXPECT_FALSE(services->DeleteArray(block, count));
    EXPECT_EQ(&component, block);
    EXPECT_EQ(5u, count);
}

TEST(cmnClassServices, KindThreeCreatesCopiesAndRebuildsInPlace)
{
    cmnClassServicesBase * services = registerTestValue::ClassServices();
    // Different start values, so that the rebuild of target shows.
    registerTestValue source(11), target(2);
    std::unique_ptr<cmnGenericObject> copy(services->Create(source));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(11, dynamic_cast<registerTestValue &>(*copy).Value());
    EXPECT_EQ(nullptr, services->Create(registerTestComponent(0)));

    EXPECT_TRUE(target.ReconstructFrom(source));
    EXPECT_EQ(11, target.Value());
    // Destroying the target before copying would here read an int that has just been deleted.
    EXPECT_TRUE(target.ReconstructFrom(target)); // a self-copy is a no-op success
    EXPECT_EQ(11, target.Value());

    // The capture starts after the mismatched Create above, so the exact text covers the refused
    // rebuild alone. The old value must still be readable afterwards, so the classes have to be
    // compared before anything is destroyed.
    cmnLogCapture capture;
    registerTestComponent other(0);
    EXPECT_FALSE(target.ReconstructFrom(other));
    EXPECT_EQ(11, target.Value());
    EXPECT_EQ("-W cmnClassServices::Create with in-place new called for different classes, "
              "existing = registerTestValue, other = registerTestComponent\n", capture.Text());
}

TEST(cmnClassServices, KindThreeArrays)
{
    cmnClassServicesBase * services = registerTestValue::ClassServices();
    registerTestValue source(4);
    size_t count = 3;
    cmnGenericObject * block = services->CreateArray(count, source);
    ASSERT_NE(nullptr, block);
    // Elements must be reached through their own type: indexing the base pointer would step by the
    // size of cmnGenericObject and miss the second element.
    registerTestValue * values = dynamic_cast<registerTestValue *>(block);
    for (size_t index = 0; index < count; ++index) {
        EXPECT_EQ(4, values[index].Value());
    }
    // Success sets the pointer to null and the count to 0, so a repeated call has nothing to
    // delete and returns false.
    EXPECT_TRUE(services->DeleteArray(block, count));
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(services->DeleteArray(block, count));

    // An array of no elements is still a block of its own, not null, and has to be deleted like
    // any other.
    size_t empty = 0;
    cmnGenericObject * emptyBlock = services->CreateArray(empty);
    EXPECT_NE(nullptr, emptyBlock);
    EXPECT_TRUE(services->DeleteArray(emptyBlock, empty));
    // On a 64-bit build this asks for 2^63 - 1 elements of at least 16 bytes, more than can be
    // addressed; the failure arrives as an exception, not as null.
    EXPECT_THROW(services->CreateArray(static_cast<size_t>(-1) / 2), std::bad_alloc);
}

TEST(cmnClassServices, KindEightCreatesFromItsArgumentClassOnly)
{
    cmnClassServicesBase * services = registerTestWithArgument::ClassServices();
    std::unique_ptr<cmnGenericObject> created(services->CreateWithArg(registerTestValue(9)));
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(9, dynamic_cast<registerTestWithArgument &>(*created).Value);
    EXPECT_EQ(nullptr, services->Create());

    cmnLogCapture capture;
    // An argument of another class gives null and a warning that names both classes.
    EXPECT_EQ(nullptr, services->CreateWithArg(registerTestComponent(0)));
    EXPECT_EQ("W- cmnConditionalObjectFactoryOneArg: failed to dynamic cast from registerTestComponent "
              "to registerTestValue\n", capture.Text());

    // Ownership is released first because the object is taken apart by hand: DestroyInPlace ends
    // its life and operator delete then returns the memory. A unique_ptr still holding it would
    // destroy it again.
    registerTestWithArgument * object = dynamic_cast<registerTestWithArgument *>(created.release());
    EXPECT_TRUE(services->DestroyInPlace(object));
    ::operator delete(object);
}

TEST(cmnGenericObject, DefaultsOfAClassThatOverridesOnlyServices)
{
    registerTestComponent object(0);
    EXPECT_EQ("Default output for class: registerTestComponent", object.ToString());
    std::stringstream inserted, raw;
    inserted << object;
    EXPECT_EQ(object.ToString(), inserted.str());
    // The default writes the class name alone; the delimiter, the flag and the prefix leave no
    // trace in it.
    object.ToStreamRaw(raw, ',', true, "prefix");
    EXPECT_EQ("registerTestComponent", raw.str());
    EXPECT_FALSE(object.FromStreamRaw(raw));
    EXPECT_EQ(0u, object.ScalarNumber());
    EXPECT_FALSE(object.ScalarNumberIsFixed());

    cmnLogCapture capture;
    // Caught by hand because the message is checked as well as the type.
    try {
        object.Scalar(0);
        FAIL() << "Scalar must throw";
    } catch (const std::out_of_range & error) {
        EXPECT_STREQ("cmnGenericObject::Scalar base method called, no scalar", error.what());
    }
    EXPECT_THROW(object.ScalarDescription(0, "x"), std::out_of_range);
    // Scalar and ScalarDescription both throw inside this capture; position 0 ties the line to the
    // first of them.
    EXPECT_EQ(0u, capture.Text().find(
        "E- cmnThrow with std::exception (cmnGenericObject::Scalar base method called, no scalar)\n"));

    capture.Clear();
    std::stringstream bytes;
    object.SerializeRaw(bytes);
    object.DeSerializeRaw(bytes);
    // The defaults log an error but write no bytes and throw nothing, so a caller learns of the
    // missing body only from the log.
    EXPECT_EQ("", bytes.str());
    EXPECT_NE(std::string::npos, capture.Text().find(" -  No serialization implemented for: registerTestComponent\n"));
    EXPECT_NE(std::string::npos, capture.Text().find(" -  No de-serialization implemented for: registerTestComponent\n"));
    // The expected text stops before the line number, so edits to the library source do not break
    // it.
    EXPECT_EQ(0u, capture.Text().find("-E Class registerTestComponent: File: cmnGenericObject.cpp Line: "));
}

TEST(cmnThrow, LogsThenThrowsEvenWhenSilenced)
{
    cmnLogCapture capture;
    EXPECT_THROW(cmnThrowMessage("broken"), std::runtime_error);
    // Any copyable type can be thrown; one not derived from std::exception has no what() and gets
    // the fixed line.
    EXPECT_THROW(cmnThrow(42), int);
    EXPECT_EQ("E- cmnThrow with std::exception (broken)\nE- cmnThrow with non std::exception\n", capture.Text());
    capture.Clear();
    // One mask at none is enough to silence the line although the other lets everything through,
    // and the exception is thrown all the same.
    capture.SetMasks(CMN_LOG_ALLOW_NONE, CMN_LOG_ALLOW_ALL);
    EXPECT_THROW(cmnThrow(std::runtime_error("quiet")), std::runtime_error);
    EXPECT_EQ("", capture.Text());
}

TEST(cmnAssertDeathTest, ReportsExpressionSignatureAndLine)
{
    // The statement runs in a child process, so its end does not stop the tests. The pattern holds
    // the class name that the test framework builds from this suite and test, so renaming either
    // means changing it; the line number is left open.
    EXPECT_DEATH(CMN_ASSERT(1 + 1 == 3),
                 "cmnClassRegisterTest\\.cpp: Assertion '1 \\+ 1 == 3' failed in: virtual void "
                 "cmnAssertDeathTest_ReportsExpressionSignatureAndLine_Test::TestBody\\(\\), line #[0-9]+");
}

TEST(cmnUnits, FactorsAndAngles)
{
    // Exact equality is meant: three divisions by 1000 end one step below the double nearest to
    // 1e-9, and defining the unit as that literal would fail here.
    EXPECT_EQ(1.0e-6 / 1000.0, cmnNanosecond);
    EXPECT_EQ(9.999999999999999e-10, cmnNanosecond);
    EXPECT_NE(1.0e-9, cmnNanosecond);
    EXPECT_EQ(0.04, 40 * cmnMillisecond);
    EXPECT_EQ(3600.0, cmnHour);
    EXPECT_EQ(86400.0, cmnDay);
    EXPECT_EQ(0.017453292519943295, cmnDegreesToRadians);
    EXPECT_EQ(57.29577951308232, cmnRadiansToDegrees);
    // Both factors are rounded, so their product may miss 1 slightly; the bound allows one step
    // above 1, which is about 2.2e-16.
    EXPECT_NEAR(1.0, cmnDegreesToRadians * cmnRadiansToDegrees, 2.3e-16);
}

TEST(cmnTypeTraits, TolerancesAndSpecialValues)
{
    EXPECT_EQ(1.0e-9, cmnTypeTraits<double>::Tolerance());
    EXPECT_EQ(1.0e-5f, cmnTypeTraits<float>::Tolerance());
    EXPECT_EQ(0, cmnTypeTraits<int>::Tolerance());
    EXPECT_FALSE(cmnTypeTraits<bool>::Tolerance());
    EXPECT_EQ("unsigned long long", cmnTypeTraits<unsigned long long>::TypeName());
    // Integer types have no infinity or NaN, so the extremes and 0 stand in: 2147483647 for int,
    // and 0 as the lowest unsigned value.
    EXPECT_EQ(2147483647, cmnTypeTraits<int>::PlusInfinity());
    EXPECT_EQ(0u, cmnTypeTraits<unsigned int>::MinusInfinity());
    EXPECT_EQ(0, cmnTypeTraits<short>::NaN());
    EXPECT_TRUE(std::isinf(cmnTypeTraits<double>::PlusInfinity()));
    EXPECT_TRUE(std::isnan(cmnTypeTraits<float>::NaN()));
    double & tolerance = cmnTypeTraits<double>::ToleranceReference();
    tolerance = 1.0e-6;
    EXPECT_EQ(1.0e-6, cmnTypeTraits<double>::Tolerance());
    // The tolerance is shared by the whole process, so it is put back for later tests. The check
    // before it is an EXPECT, which lets this line run even when that check fails.
    tolerance = 1.0e-9;
}
