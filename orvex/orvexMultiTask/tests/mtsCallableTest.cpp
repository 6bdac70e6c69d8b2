/*
 * Runs callables, which tie an object to one of its methods, without any command around them.
 * Execute casts the generic objects it gets to the types of the method, calls it, and reports
 * success, a false return or a wrong type as an mtsExecutionResult. The provider notes its calls,
 * the last method and the last objects, which is how a refused call is told from one that reached
 * the method. Captured log text shows which cast failed, and the last tests pin the printed form
 * of a callable and the object name within it.
 */
#include "cmnLogCapture.h"
#include "mtsCommandTestHelpers.h"

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableQualifiedReadMethodGeneric.h>
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {
    typedef mtsExecutionResult R;

    // The callable kinds are streamed through their own base classes, so there is one overload per
    // base and a concrete callable converts to the matching one.
    std::string Text(const mtsCallableVoidBase & callable) { std::ostringstream s; s << callable; return s.str(); }
    std::string Text(const mtsCallableReadBase & callable) { std::ostringstream s; s << callable; return s.str(); }
    std::string Text(const mtsCallableWriteReturnBase & callable) { std::ostringstream s; s << callable; return s.str(); }
    std::string Text(const mtsCallableQualifiedReadBase & callable) { std::ostringstream s; s << callable; return s.str(); }

    // Counts newlines, so a last line without one would not be counted; a single complete log line
    // gives 1.
    size_t LineCount(const std::string & text) {
        return std::count(text.begin(), text.end(), '\n');
    }

    // Has no name to offer, which makes mtsObjectName fall back to "UnnamedObject".
    class unnamedProvider {
    public:
        void Run(void) {}
    };
}

TEST(mtsCallable, VoidCallableRunsItsMethodAndSucceeds)
{
    commandTestComponent provider;
    // Starts away from zero so that the 0.0 checked below can only come from Reset.
    provider.Value = 4.0;
    mtsCallableVoidMethod<commandTestComponent> callable(&commandTestComponent::Reset, &provider);
    EXPECT_EQ(R::RESULT_SUCCEEDED, callable.Execute().GetResult());
    EXPECT_EQ("Reset", provider.LastMethod);
    EXPECT_EQ(0.0, provider.Value);
}

TEST(mtsCallable, ReadCallablesFillTheResultAndReportFalse)
{
    commandTestComponent provider;
    provider.Value = 2.5;
    mtsCallableReadReturnVoidMethod<commandTestComponent, double> readVoid(&commandTestComponent::GetValue, &provider);
    mtsCallableReadMethod<commandTestComponent, double> readBool(&commandTestComponent::GetValueIfValid, &provider);

    // a plain value is filled through a value proxy or through a reference to the caller's variable
    mtsDouble proxy;
    EXPECT_EQ(R::RESULT_SUCCEEDED, readVoid.Execute(proxy).GetResult());
    EXPECT_EQ(2.5, proxy.Value);
    double variable = 0.0;
    mtsGenericObjectProxyRef<double> reference(variable);
    EXPECT_EQ(R::RESULT_SUCCEEDED, readBool.Execute(reference).GetResult());
    EXPECT_EQ(2.5, variable);

    // false from the method: the result may have been written all the same
    provider.ValueIsValid = false;
    // The proxy still holds 2.5 from the first read, so finding 7.0 proves that this call wrote
    // it. A caller has to go by the result code, not by whether the value changed.
    provider.Value = 7.0;
    EXPECT_EQ(R::RESULT_RETURNED_FALSE, readBool.Execute(proxy).GetResult());
    EXPECT_EQ(7.0, proxy.Value);
}

TEST(mtsCallable, WrongResultClassIsRefusedWithoutCallingTheMethod)
{
    commandTestComponent provider;
    provider.Value = 2.5;
    mtsCallableReadReturnVoidMethod<commandTestComponent, double> readVoid(&commandTestComponent::GetValue, &provider);
    mtsCallableReadMethod<commandTestComponent, double> readBool(&commandTestComponent::GetValueIfValid, &provider);
    mtsCallableReadBase * const callables[] = {&readVoid, &readBool};
    for (mtsCallableReadBase * callable : callables) {
        // A float would convert to double in plain C++, but the proxy classes differ and the
        // callable refuses it. The value 1.5 must survive as the sign that nothing was written.
        mtsFloat wrong(1.5f);
        cmnLogCapture capture;
        EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, callable->Execute(wrong).GetResult());
        EXPECT_EQ(1.5f, wrong.Value);
        // The counter is not reset between the two rounds, so 0 in the second also covers the
        // first.
        EXPECT_EQ(0, provider.Calls);
        // the cast logs the failure; the callable adds nothing of its own
        EXPECT_NE(std::string::npos, capture.Text().find("CastArg could not cast from "));
        EXPECT_EQ(1u, LineCount(capture.Text()));
    }
}

// A method filling a value proxy class takes the proxy, or the same value behind a reference.
TEST(mtsCallable, ReadCallableOfAValueProxyTakesItsReferenceToo)
{
    struct clockProvider {
        void Now(mtsDouble & time) {
            // Assigns to the proxy as a whole, so the header is part of the result as well as the
            // value. The checks of Valid and Timestamp below rely on this.
            time = 12.5;
            ++Calls;
        }
        int Calls = 0;
    } provider;
    mtsCallableReadReturnVoidMethod<clockProvider, mtsDouble> now(&clockProvider::Now, &provider);
    mtsDouble proxy;
    EXPECT_EQ(R::RESULT_SUCCEEDED, now.Execute(proxy).GetResult());
    EXPECT_EQ(12.5, proxy.Value);
    EXPECT_TRUE(proxy.Valid());
    double variable = 0.0;
    mtsGenericObjectProxyRef<double> reference(variable);
    // The header is set to invalid and 3.0 beforehand so that the checks after the call can see it
    // replaced: valid again, with timestamp 0.0. Writing just the value through the reference
    // would leave both as set here.
    reference.SetValid(false);
    reference.SetTimestamp(3.0);
    EXPECT_EQ(R::RESULT_SUCCEEDED, now.Execute(reference).GetResult());
    EXPECT_EQ(12.5, variable);
    EXPECT_TRUE(reference.Valid());
    EXPECT_EQ(0.0, reference.Timestamp());

    cmnLogCapture capture;
    mtsInt wrong;
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, now.Execute(wrong).GetResult());
    // Two calls succeeded before, and the refused one adds none.
    EXPECT_EQ(2, provider.Calls);
    // This message comes from the callable and names the reference class, unlike the CastArg text
    // seen for plain values: a result that is itself a proxy class takes another path.
    EXPECT_NE(std::string::npos, capture.Text().find("mtsCallableReadReturnVoid: CallMethod could not cast from "
                                                     "mtsGenericObjectProxy<int> to mtsGenericObjectProxyRef<double>"));
}

TEST(mtsCallable, ArgumentAndResultCallables)
{
    typedef mtsCallableWriteReturnMethod<commandTestComponent, double, double> writeReturnType;
    typedef mtsCallableQualifiedReadReturnVoidMethod<commandTestComponent, double, double> qualifiedVoidType;
    typedef mtsCallableQualifiedReadMethod<commandTestComponent, double, double> qualifiedBoolType;
    commandTestComponent provider;
    // Scaling multiplies by this value: the argument 2 gives 6 and the argument -1 gives -3 in all
    // three cases.
    provider.Value = 3.0;
    writeReturnType writeReturn(&commandTestComponent::Scale, &provider);
    qualifiedVoidType qualifiedVoid(&commandTestComponent::Scale, &provider);
    qualifiedBoolType qualifiedBool(&commandTestComponent::ScaleIfPositive, &provider);

    // Wraps callables of different classes behind one signature, so the same checks run over all
    // of them. ReportsFalse marks the one whose method returns a bool and can thus answer
    // RESULT_RETURNED_FALSE.
    struct Case {
        const char * Name;
        std::function<R(const mtsGenericObject &, mtsGenericObject &)> Execute;
        const char * Method;
        bool ReportsFalse;
    };
    const Case cases[] = {
        {"write-return", [&](const mtsGenericObject & a, mtsGenericObject & r) { return writeReturn.Execute(a, r); }, "Scale", false},
        {"qualified read, void", [&](const mtsGenericObject & a, mtsGenericObject & r) { return qualifiedVoid.Execute(a, r); }, "Scale", false},
        {"qualified read, bool", [&](const mtsGenericObject & a, mtsGenericObject & r) { return qualifiedBool.Execute(a, r); }, "ScaleIfPositive", true},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Name);
        // The component is shared by the cases, so the count restarts here; otherwise the 2
        // expected below would hold in the first case alone.
        provider.Calls = 0;
        // by copy in, by reference out: the answer lands in the caller's variable
        double answer = 0.0;
        mtsGenericObjectProxyRef<double> result(answer);
        EXPECT_EQ(R::RESULT_SUCCEEDED, c.Execute(mtsDouble(2.0), result).GetResult());
        EXPECT_EQ(6.0, answer);
        EXPECT_EQ(c.Method, provider.LastMethod);

        // The proxy kinds are swapped against the call above: now the argument is a reference and
        // the result a proxy with its own value, so both kinds are tried on both sides.
        double negative = -1.0;
        mtsDouble copiedResult;
        EXPECT_EQ(c.ReportsFalse ? R::RESULT_RETURNED_FALSE : R::RESULT_SUCCEEDED,
                  c.Execute(mtsGenericObjectProxyRef<double>(negative), copiedResult).GetResult());
        // The value is written for a negative argument too, even where the method returns false.
        EXPECT_EQ(-3.0, copiedResult.Value);
        EXPECT_EQ(2, provider.Calls);

        // a wrong argument is refused before the result is looked at: one line, for the argument
        cmnLogCapture capture;
        mtsFloat wrongResult;
        EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, c.Execute(mtsInt(2), wrongResult).GetResult());
        // The word "const" identifies the argument: it is cast as a const object, the result as a
        // non-const one.
        EXPECT_NE(std::string::npos, capture.Text().find("CastArg could not cast from const "));
        EXPECT_EQ(1u, LineCount(capture.Text()));
        capture.Clear();
        // a right argument with a wrong result
        EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, c.Execute(mtsDouble(2.0), wrongResult).GetResult());
        EXPECT_NE(std::string::npos, capture.Text().find("CastArg could not cast from mtsGenericObjectProxy<float>"));
        // Still the two calls from above: neither a wrong argument nor a wrong result lets the
        // method run.
        EXPECT_EQ(2, provider.Calls);
    }
}

TEST(mtsCallable, GenericQualifiedReadPassesAnyObjectsStraightThrough)
{
    commandTestComponent provider;
    mtsCallableQualifiedReadMethodGeneric<commandTestComponent> callable(&commandTestComponent::Inspect, &provider);
    mtsStdString argument("any");
    mtsFloat result;
    cmnLogCapture capture;
    EXPECT_EQ(R::RESULT_SUCCEEDED, callable.Execute(argument, result).GetResult());
    // Equal addresses mean that the method got the caller's own objects, with no cast or copy
    // between.
    EXPECT_EQ(&argument, provider.LastArgument);
    EXPECT_EQ(&result, provider.LastResult);
    provider.InspectAnswer = false;
    // The two objects change places, a float as argument and a string as result, to show that
    // neither position is tied to a type. The false result comes from InspectAnswer, not from the
    // swap.
    EXPECT_EQ(R::RESULT_RETURNED_FALSE, callable.Execute(result, argument).GetResult());
    EXPECT_EQ(&result, provider.LastArgument);
    EXPECT_EQ("", capture.Text());
}

TEST(mtsCallable, TextNamesTheKindAndTheObject)
{
    commandTestComponent provider("arm");
    unnamedProvider unnamed;
    mtsCallableVoidMethod<commandTestComponent> voidCallable(&commandTestComponent::Reset, &provider);
    mtsCallableReadMethod<commandTestComponent, double> read(&commandTestComponent::GetValueIfValid, &provider);
    mtsCallableReadReturnVoidMethod<commandTestComponent, double> readVoid(&commandTestComponent::GetValue, &provider);
    mtsCallableWriteReturnMethod<commandTestComponent, double, double> writeReturn(&commandTestComponent::Scale, &provider);
    mtsCallableQualifiedReadMethod<commandTestComponent, double, double> qualified(&commandTestComponent::ScaleIfPositive, &provider);
    mtsCallableQualifiedReadReturnVoidMethod<commandTestComponent, double, double> qualifiedVoid(&commandTestComponent::Scale, &provider);
    mtsCallableQualifiedReadMethodGeneric<commandTestComponent> generic(&commandTestComponent::Inspect, &provider);
    mtsCallableVoidMethod<unnamedProvider> unnamedCallable(&unnamedProvider::Run, &unnamed);
    // Constructing and printing a callable without an object is all that is done here; it is never
    // executed.
    mtsCallableVoidMethod<commandTestComponent> withoutObject(&commandTestComponent::Reset, nullptr);
    mtsCallableReadMethod<commandTestComponent, double> readWithoutObject(&commandTestComponent::GetValueIfValid, nullptr);

    const std::string voidText = "method based callable void object using class/object \"";
    // Both read kinds print this text, whether or not their method returns a bool, so the text
    // does not tell them apart.
    const std::string readText = "method based callable void return object using class/object \"";
    // Shared by the write-return and all the qualified read kinds, the generic one included.
    const std::string argumentText = "method based callable write return object using class/object \"";
    // Ends with the quote that the texts above leave open. The class named is commandTestNamed,
    // although the provider is a commandTestComponent.
    const std::string named = "commandTestNamed: arm\"";
    struct Case { std::string Actual; std::string Expected; };
    const Case cases[] = {
        {Text(voidCallable), voidText + named},
        {Text(read), readText + named},
        {Text(readVoid), readText + named},
        {Text(writeReturn), argumentText + named},
        {Text(qualified), argumentText + named},
        {Text(qualifiedVoid), argumentText + named},
        {Text(generic), argumentText + named},
        {Text(unnamedCallable), voidText + "UnnamedObject\""},
        {Text(withoutObject), "invalid method based callable object"},
        {Text(readWithoutObject), "invalid method based callable object"},
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.Expected, c.Actual);
    }
}

TEST(mtsCallable, ObjectNameFollowsTheStaticTypeAndItsBases)
{
    commandTestComponent provider("base class overload");
    unnamedProvider unnamed;
    int number = 0;
    // The pointer is to a commandTestComponent, yet the name comes out under commandTestNamed: the
    // lookup accepts a pointer to a derived class.
    EXPECT_EQ("commandTestNamed: base class overload", mtsObjectName(&provider));
    EXPECT_EQ("UnnamedObject", mtsObjectName(&unnamed));
    // A type that is no class must compile here too and get the same fallback name.
    EXPECT_EQ("UnnamedObject", mtsObjectName(&number));
}
