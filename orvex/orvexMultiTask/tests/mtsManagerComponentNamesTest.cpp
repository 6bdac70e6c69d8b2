/*
 * Checks the naming rules by which mtsManagerComponentBase recognises its manager components and
 * their interfaces. The first test runs a table of predicates against names that just fit or just
 * miss, and the second compares built names and name constants with their literal text. It ends by
 * handing names built from an empty suffix back to the predicates, so that builders and predicates
 * can't drift apart. The tests share no state and need no running manager.
 */
#include <mtsManagerComponentBase.h>

#include <gtest/gtest.h>

#include <string>

namespace {
    typedef mtsManagerComponentBase Base;
    // A plain function pointer is enough because the predicates are static members; one that
    // needed an object would no longer fit the table.
    typedef bool (*Predicate)(const std::string &);

    // One row of the table. PredicateName serves only the failure message, while Test is what gets
    // called.
    struct PredicateCase {
        const char * PredicateName;
        Predicate Test;
        std::string Name;
        bool Expected;
    };
// Expands to two initialisers, the text of the name and the address of the function, so a row that
// shows three values fills four fields. The message of a failed row thus can't name another
// predicate than the one called.
#define MTS_PREDICATE(function) #function, &Base::function

    // Three kinds of rule are told apart. The client test looks at the end of the name:
    // "x_MCC_MCC" has nine characters and passes through its last "_MCC" at 5, though another
    // starts at 1, while "a_MCCx" fails. The server, LCMRequired and InternalRequired tests want
    // the exact name, so one extra character fails. The others accept any continuation of a
    // prefix, and for GCMRequired and ComponentRequired that prefix includes "For". Case counts
    // throughout.
    const PredicateCase PredicateCases[] = {
        {MTS_PREDICATE(IsManagerComponentClient), "_MCC", true},
        {MTS_PREDICATE(IsManagerComponentClient), "Proc_MCC", true},
        {MTS_PREDICATE(IsManagerComponentClient), "x_MCC_MCC", true},
        {MTS_PREDICATE(IsManagerComponentClient), "MCC", false},
        {MTS_PREDICATE(IsManagerComponentClient), "a_MCCx", false},
        {MTS_PREDICATE(IsManagerComponentClient), "", false},
        {MTS_PREDICATE(IsManagerComponentClient), "_mcc", false},
        {MTS_PREDICATE(IsManagerComponentServer), "MCS", true},
        {MTS_PREDICATE(IsManagerComponentServer), "MCSx", false},
        {MTS_PREDICATE(IsManagerComponentServer), "mcs", false},
        {MTS_PREDICATE(IsManagerComponentServer), "", false},
        {MTS_PREDICATE(IsNameOfInterfaceLCMRequired), "InterfaceLCMRequired", true},
        {MTS_PREDICATE(IsNameOfInterfaceLCMRequired), "InterfaceLCMRequiredX", false},
        {MTS_PREDICATE(IsNameOfInterfaceLCMRequired), "InterfaceLCMRequire", false},
        {MTS_PREDICATE(IsNameOfInterfaceLCMProvided), "InterfaceLCMProvided", true},
        {MTS_PREDICATE(IsNameOfInterfaceLCMProvided), "InterfaceLCMProvidedForAnything", true},
        {MTS_PREDICATE(IsNameOfInterfaceLCMProvided), "InterfaceLCMProvide", false},
        {MTS_PREDICATE(IsNameOfInterfaceInternalRequired), "InterfaceInternalRequired", true},
        {MTS_PREDICATE(IsNameOfInterfaceInternalRequired), "InterfaceInternalRequired2", false},
        {MTS_PREDICATE(IsNameOfInterfaceInternalProvided), "InterfaceInternalProvided", true},
        {MTS_PREDICATE(IsNameOfInterfaceInternalProvided), "InterfaceInternalProvided2", true},
        {MTS_PREDICATE(IsNameOfInterfaceInternalProvided), "interfaceInternalProvided", false},
        {MTS_PREDICATE(IsNameOfInterfaceGCMRequired), "InterfaceGCMRequiredFor", true},
        {MTS_PREDICATE(IsNameOfInterfaceGCMRequired), "InterfaceGCMRequiredForP", true},
        {MTS_PREDICATE(IsNameOfInterfaceGCMRequired), "InterfaceGCMRequired", false},
        {MTS_PREDICATE(IsNameOfInterfaceGCMRequired), "InterfaceGCMRequiredFo", false},
        {MTS_PREDICATE(IsNameOfInterfaceGCMProvided), "InterfaceGCMProvided", true},
        {MTS_PREDICATE(IsNameOfInterfaceGCMProvided), "InterfaceGCMProvidedX", true},
        {MTS_PREDICATE(IsNameOfInterfaceGCMProvided), "InterfaceGCM", false},
        {MTS_PREDICATE(IsNameOfInterfaceComponentRequired), "InterfaceComponentRequiredFor", true},
        {MTS_PREDICATE(IsNameOfInterfaceComponentRequired), "InterfaceComponentRequiredForArm", true},
        {MTS_PREDICATE(IsNameOfInterfaceComponentRequired), "InterfaceComponentRequired", false},
        {MTS_PREDICATE(IsNameOfInterfaceComponentProvided), "InterfaceComponentProvided", true},
        {MTS_PREDICATE(IsNameOfInterfaceComponentProvided), "InterfaceComponentProvidedX", true},
        {MTS_PREDICATE(IsNameOfInterfaceComponentProvided), "", false},
    };
#undef MTS_PREDICATE
}

TEST(mtsManagerComponentNames, PredicatesAreExactOrPrefixTestsAsDeclared)
{
    for (const PredicateCase & testCase : PredicateCases) {
        // An expectation rather than an assertion, so one wrong row doesn't hide the rest; the
        // message prints the row as a call, such as IsManagerComponentServer("MCSx").
        EXPECT_EQ(testCase.Expected, testCase.Test(testCase.Name))
            << testCase.PredicateName << "(\"" << testCase.Name << "\")";
    }
}

TEST(mtsManagerComponentNames, NameFunctionsBuildTheFixedNames)
{
    const struct {
        // A std::string takes both function results and constants, and makes the comparison below
        // one of content. With two character pointers it would compare addresses.
        std::string Built;
        const char * Expected;
    } cases[] = {
        {Base::GetNameOfManagerComponentServer(), "MCS"},
        {Base::GetNameOfManagerComponentClientFor(""), "_MCC"},
        {Base::GetNameOfManagerComponentClientFor("TavorinDemo2"), "TavorinDemo2_MCC"},
        {Base::GetNameOfInterfaceGCMRequiredFor("P"), "InterfaceGCMRequiredForP"},
        {Base::GetNameOfInterfaceGCMProvided(), "InterfaceGCMProvided"},
        {Base::GetNameOfInterfaceLCMRequired(), "InterfaceLCMRequired"},
        {Base::GetNameOfInterfaceLCMProvided(), "InterfaceLCMProvided"},
        {Base::GetNameOfInterfaceComponentRequiredFor("Arm"), "InterfaceComponentRequiredForArm"},
        {Base::GetNameOfInterfaceComponentProvided(), "InterfaceComponentProvided"},
        {Base::GetNameOfInterfaceInternalRequired(), "InterfaceInternalRequired"},
        {Base::GetNameOfInterfaceInternalProvided(), "InterfaceInternalProvided"},
        {Base::CommandNames::ComponentConnect, "Connect"},
        {Base::CommandNames::ComponentDisconnect, "Disconnect"},
        {Base::CommandNames::GetAbsoluteTimeInSeconds, "GetAbsoluteTimeInSeconds"},
        {Base::EventNames::AddComponent, "AddComponentEvent"},
        {Base::EventNames::MCSReady, "MCSReady"},
        {Base::InterfaceNames::SystemLoggerProvided, "InterfaceSystemLoggerProvided"},
        {Base::OtherNames::Self, "Self"},
        {Base::OtherNames::InterfaceGCMFunctionMap, "InterfaceGCMFunctionMap"},
    };
    for (const auto & testCase : cases) {
        EXPECT_EQ(testCase.Expected, testCase.Built);
    }
    // every name built by a function passes its own predicate
    EXPECT_TRUE(Base::IsManagerComponentClient(Base::GetNameOfManagerComponentClientFor("")));
    // An empty suffix gives the shortest name the builder can make, "InterfaceGCMRequiredFor",
    // which is exactly the prefix the predicate asks for. Dropping "For" on either side alone
    // would fail here.
    EXPECT_TRUE(Base::IsNameOfInterfaceGCMRequired(Base::GetNameOfInterfaceGCMRequiredFor("")));
    EXPECT_TRUE(Base::IsNameOfInterfaceComponentRequired(Base::GetNameOfInterfaceComponentRequiredFor("")));
}
