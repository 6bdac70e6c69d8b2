/*
 * Tests the function objects through which a caller runs commands, in six kinds that differ in
 * whether they take an argument and return a result. A function is bound to a command and forwards
 * its calls to it; a direct command runs in the caller's thread, while a queued one is posted to a
 * mailbox that the provider's side empties. For a blocking call or one with a result, the caller
 * then waits on its thread signal, which has to be set beforehand. The tests go from unbound and
 * direct calls to queued ones, and then to the ways a wait can end: finished, refused, dropped,
 * timed out, or never begun.
 */
#include "cmnLogCapture.h"
#include "mtsQueuedCommandTestHelpers.h"

#include <mtsCommandQualifiedRead.h>
#include <mtsCommandRead.h>
#include <mtsCommandVoid.h>
#include <mtsCommandVoidReturn.h>
#include <mtsCommandWriteReturn.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>

namespace {
    typedef mtsExecutionResult R;

    // Compared as the whole of stderr, line end included, so a second copy of the message would
    // fail the tests as well.
    const char * const NoSignalLine =
        "mtsFunctionBase::ThreadSignalWait: no thread signal available, function will not block!\n";

    std::string TextOf(const mtsFunctionBase & function)
    {
        std::stringstream text;
        text << function;
        return text.str();
    }

    // The six kinds, each with the calls it offers.
    class functionSet
    {
    public:
        mtsFunctionVoid Void;
        mtsFunctionWrite Write;
        mtsFunctionRead Read;
        mtsFunctionQualifiedRead QualifiedRead;
        mtsFunctionVoidReturn VoidReturn;
        mtsFunctionWriteReturn WriteReturn;
        mtsDouble Argument;
        mtsDouble Result;

        // Holds a reference to the function, and its calls capture the owning set's address, so a
        // Kind must not outlive the functionSet that made it.
        struct Kind {
            const char * Name;
            mtsFunctionBase & Function;
            std::vector<std::function<R(void)>> Calls;
        };
        std::vector<Kind> Kinds(void) {
            return {
                {"mtsFunctionVoid", Void, {[this] { return Void.Execute(); }, [this] { return Void(); },
                                           [this] { return Void.ExecuteBlocking(); }}},
                {"mtsFunctionWrite", Write, {[this] { return Write.Execute(Argument); }, [this] { return Write(Argument); },
                                             [this] { return Write(2.0); },
                                             [this] { return Write.ExecuteBlocking(Argument); }}},
                {"mtsFunctionRead", Read, {[this] { return Read.Execute(Result); }, [this] { return Read(Result); }}},
                {"mtsFunctionQualifiedRead", QualifiedRead, {[this] { return QualifiedRead.Execute(Argument, Result); },
                                                             [this] { return QualifiedRead(Argument, Result); }}},
                {"mtsFunctionVoidReturn", VoidReturn, {[this] { return VoidReturn.Execute(Result); },
                                                       [this] { return VoidReturn(Result); }}},
                {"mtsFunctionWriteReturn", WriteReturn, {[this] { return WriteReturn.Execute(Argument, Result); },
                                                         [this] { return WriteReturn(Argument, Result); }}},
            };
        }
    };

    // a provider of reads into plain values
    class flagProvider
    {
    public:
        void IsHomed(bool & homed) const {
            homed = Homed;
        }
        void Twice(const std::string & text, std::string & twice) const {
            twice = text + text;
        }
        // Works on the plain vector and double, so a call through a function also exercises the
        // conversion from and to the wrapped types: two names give 2.0.
        void Count(const std::vector<std::string> & names, double & count) {
            count = static_cast<double>(names.size());
        }
        bool Homed = true;
    };
}

TEST(mtsFunction, AnUnboundFunctionAnswersNotBoundSilently)
{
    functionSet set;
    osaThreadSignal signal;
    // Only Void gets a signal. Write's blocking call would therefore print the missing signal
    // message if it got as far as waiting, and the empty stderr below shows that the unbound case
    // is answered first.
    set.Void.SetThreadSignal(&signal);
    cmnLogCapture capture;
    testing::internal::CaptureStderr();
    for (functionSet::Kind & kind : set.Kinds()) {
        SCOPED_TRACE(kind.Name);
        for (const std::function<R(void)> & call : kind.Calls) {
            EXPECT_EQ(R::RESULT_NOT_BOUND, call().GetResult());
        }
        EXPECT_FALSE(kind.Function.IsValid());
        // Detach reports whether there was a command to let go of, so it answers false on a
        // function that was never bound.
        EXPECT_FALSE(kind.Function.Detach());
        EXPECT_EQ(std::string(kind.Name) + " not initialized", TextOf(kind.Function));
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ("", capture.Text());
    EXPECT_EQ(nullptr, set.Write.GetArgumentPrototype());
    EXPECT_EQ(nullptr, set.QualifiedRead.GetArgument2Prototype());
    EXPECT_EQ(nullptr, set.WriteReturn.GetResultPrototype());
}

TEST(mtsFunction, BindingDetachingAndTheRebindWarnings)
{
    commandTestComponent provider;
    mtsCallableVoidMethod<commandTestComponent> resetCallable(&commandTestComponent::Reset, &provider);
    mtsCommandVoid reset(&resetCallable, "Reset"), home(&resetCallable, "Home");
    // These commands have a name but no callable behind them. That is enough here, because the
    // test binds and prints them and never executes them.
    mtsCommandVoidReturn getValue("GetValue"), getOther("GetOther");
    mtsCommandWriteReturn scale("Scale"), scaleOther("ScaleOther");
    commandTestWriteRecorder write("Write"), writeOther("WriteOther");
    mtsCommandRead read("Read"), readOther("ReadOther");
    mtsCommandQualifiedRead qualifiedRead("QualifiedRead"), qualifiedOther("QualifiedOther");
    functionSet set;

    // Describes one kind of function: Bind takes the first or the second command, so calling it
    // with true and then false makes a rebind. An empty Warning means that this kind rebinds
    // silently.
    struct Case {
        mtsFunctionBase & Function;
        std::function<bool(bool first)> Bind;
        std::function<bool(void)> BindNull;
        std::string Warning;
    };
    const Case cases[] = {
        {set.Void, [&](bool first) { return set.Void.Bind(first ? &reset : &home); },
         [&] { return set.Void.Bind(nullptr); }, "Class mtsFunctionVoid: Bind called on already bound function:"},
        {set.VoidReturn, [&](bool first) { return set.VoidReturn.Bind(first ? &getValue : &getOther); },
         [&] { return set.VoidReturn.Bind(nullptr); }, "Class mtsFunctionVoidReturn: Bind called on already bound function:"},
        {set.WriteReturn, [&](bool first) { return set.WriteReturn.Bind(first ? &scale : &scaleOther); },
         [&] { return set.WriteReturn.Bind(nullptr); }, "Class mtsFunctionWriteReturn: Bind called on already bound function: "},
        {set.Write, [&](bool first) { return set.Write.Bind(first ? &write : &writeOther); },
         [&] { return set.Write.Bind(nullptr); }, ""},
        {set.Read, [&](bool first) { return set.Read.Bind(first ? &read : &readOther); },
         [&] { return set.Read.Bind(nullptr); }, ""},
        {set.QualifiedRead, [&](bool first) { return set.QualifiedRead.Bind(first ? &qualifiedRead : &qualifiedOther); },
         [&] { return set.QualifiedRead.Bind(nullptr); }, ""},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Warning);
        cmnLogCapture capture;
        EXPECT_TRUE(c.Bind(true));
        EXPECT_TRUE(c.Function.IsValid());
        EXPECT_EQ("", capture.Text());
        // Rebinding succeeds even where it warns: the answer is true for all six kinds, and only
        // the log differs.
        EXPECT_TRUE(c.Bind(false));
        std::stringstream address;
        address << static_cast<const void *>(&c.Function);
        // The expected line ends in the function's own address, which is known only at run time
        // and is therefore formatted here in the same way.
        EXPECT_EQ(c.Warning.empty() ? std::string() : c.Warning + address.str(), queuedTestLogText(capture.Text()));
        EXPECT_NE(std::string::npos, TextOf(c.Function).find(" for "));
        EXPECT_TRUE(c.Function.Detach());
        EXPECT_FALSE(c.Function.IsValid());
        EXPECT_FALSE(c.Function.Detach());
        // Binding null after the detach is refused and leaves the function invalid, so a failed
        // command lookup can be passed straight to Bind and seen in its answer.
        EXPECT_FALSE(c.BindNull());
        EXPECT_FALSE(c.Function.IsValid());
    }
    // The loop left the function unbound, so it is bound once more to compare its full text, which
    // ends with the command's own text.
    set.Void.Bind(&reset);
    EXPECT_EQ("mtsFunctionVoid for " + reset.ToString(), TextOf(set.Void));
}

TEST(mtsFunction, DirectCommandsAnswerForThemselvesWithoutWaiting)
{
    queuedTestSetup setup;
    mtsCommandVoid reset(&setup.ResetCallable, "Reset");
    mtsCommandVoidReturn getValue(&setup.GetValueCallable, "GetValue", new mtsDouble);
    mtsFunctionVoid function;
    mtsFunctionWrite write;
    mtsFunctionVoidReturn voidReturn;
    // a signal is set but never raised: a wait would show as a time-out
    function.SetThreadSignal(&setup.Signal);
    write.SetThreadSignal(&setup.Signal);
    voidReturn.SetThreadSignal(&setup.Signal);
    function.Bind(&reset);
    write.Bind(&setup.SetValue);
    voidReturn.Bind(&getValue);
    // Starts at a value that the write below replaces. Reading 3.0 afterwards proves that the
    // write had already run when its call returned; 4.0 would mean it had not.
    setup.Provider.Value = 4.0;
    mtsDouble result;

    EXPECT_EQ(R::RESULT_SUCCEEDED, function.ExecuteBlocking().GetResult());
    EXPECT_EQ(R::RESULT_SUCCEEDED, write.ExecuteBlocking(mtsDouble(3.0)).GetResult());
    EXPECT_EQ(R::RESULT_SUCCEEDED, voidReturn.Execute(result).GetResult());
    EXPECT_EQ(3.0, result.Value);
    // Disabling happens on the commands, not on the functions, which stay bound and pass the
    // refusal on.
    reset.Disable();
    setup.SetValue.Disable();
    EXPECT_EQ(R::RESULT_DISABLED, function.ExecuteBlocking().GetResult());
    EXPECT_EQ(R::RESULT_DISABLED, write(mtsDouble(1.0)).GetResult());
}

TEST(mtsFunction, TypedCallsFillAndPassPlainValues)
{
    flagProvider provider;
    mtsCallableReadReturnVoidMethod<flagProvider, bool> isHomedCallable(&flagProvider::IsHomed, &provider);
    mtsCommandRead isHomed(&isHomedCallable, "IsHomed", new mtsBool(false));
    mtsFunctionRead read;
    read.Bind(&isHomed);
    // Starts as the opposite of what the provider holds, so a true afterwards can only come from
    // the call. The wrapped value below does the same.
    bool homed = false;
    EXPECT_EQ(R::RESULT_SUCCEEDED, read(homed).GetResult());
    EXPECT_TRUE(homed);
    mtsBool wrapped(false);
    EXPECT_EQ(R::RESULT_SUCCEEDED, read(wrapped).GetResult());
    EXPECT_TRUE(wrapped.Value);
    // The same pointer comes back, so the function hands out the command's prototype rather than a
    // copy of it.
    EXPECT_EQ(isHomed.GetArgumentPrototype(), read.GetArgumentPrototype());

    commandTestComponent component;
    mtsCommandWrite<commandTestComponent, double> setValue(&commandTestComponent::SetValue, &component, "SetValue", 0.0);
    mtsFunctionWrite write;
    write.Bind(&setValue);
    EXPECT_EQ(R::RESULT_SUCCEEDED, write(2.5).GetResult());
    EXPECT_EQ(2.5, component.Value);
    EXPECT_EQ(R::RESULT_SUCCEEDED, write(mtsDouble(3.5)).GetResult());
    EXPECT_EQ(3.5, component.Value);

    // argument and result: plain values are read and filled in place, generic objects passed as
    // they are
    mtsCallableQualifiedReadReturnVoidMethod<flagProvider, std::string, std::string> twiceCallable(&flagProvider::Twice,
                                                                                                  &provider);
    mtsCommandQualifiedRead twiceCommand(&twiceCallable, "Twice", new mtsStdString, new mtsStdString);
    mtsFunctionQualifiedRead twice;
    std::string text;
    // Called before Bind on purpose: the typed form has to answer not bound as well, just like the
    // generic one.
    EXPECT_EQ(R::RESULT_NOT_BOUND, twice(std::string("ab"), text).GetResult());
    twice.Bind(&twiceCommand);
    EXPECT_EQ(R::RESULT_SUCCEEDED, twice(std::string("ab"), text).GetResult());
    EXPECT_EQ("abab", text);
    mtsStdString wrappedText;
    EXPECT_EQ(R::RESULT_SUCCEEDED, twice(mtsStdString("c"), wrappedText).GetResult());
    EXPECT_EQ("cc", wrappedText.Value);

    mtsCallableWriteReturnMethod<flagProvider, std::vector<std::string>, double> countCallable(&flagProvider::Count,
                                                                                              &provider);
    mtsCommandWriteReturn countCommand(&countCallable, "Count", new mtsStdStringVecProxy, new mtsDouble);
    mtsFunctionWriteReturn count;
    count.Bind(&countCommand);
    double counted = 0.0;
    EXPECT_EQ(R::RESULT_SUCCEEDED, count(std::vector<std::string>{"a", "b"}, counted).GetResult());
    EXPECT_EQ(2.0, counted);
}

namespace {
    // a provider whose methods take the value proxy class itself, as a task's method declared with
    // mtsDouble does
    class proxyTypedProvider
    {
    public:
        // Serves both the write-return and the qualified read command. Counting the calls lets the
        // test tell a call that was refused beforehand from one that reached the method.
        void Scale(const mtsDouble & factor, mtsDouble & result) {
            ++Calls;
            result = Value * factor.Value;
        }
        bool GetIfValid(mtsDouble & value) {
            ++Calls;
            // The value is stored before the answer is given, so a caller that is told false still
            // receives it.
            value = Value;
            return ValueIsValid;
        }
        double Value = 3.0;
        bool ValueIsValid = true;
        // Atomic because queued calls count on the provider's thread while the test reads the
        // number from its own.
        std::atomic<int> Calls{0};
    };
}

// Every kind with a result, declared with mtsDouble, answers each form its function is handed: a
// value proxy, a plain value (which the function hands in a reference proxy), a reference proxy,
// and a wrong class. A call that the method cannot take answers RESULT_INVALID_INPUT_TYPE, also
// when it was queued and the caller waited for the provider's thread, and leaves the result alone.
TEST(mtsFunction, ValueProxyTypedCallsTakeEveryFormAndAnswerTheirOwnOutcome)
{
    queuedTestSetup setup;
    proxyTypedProvider provider;
    mtsCallableWriteReturnMethod<proxyTypedProvider, mtsDouble, mtsDouble> scaleCallable(&proxyTypedProvider::Scale,
                                                                                         &provider);
    mtsCallableQualifiedReadReturnVoidMethod<proxyTypedProvider, mtsDouble, mtsDouble> qualifiedCallable(
        &proxyTypedProvider::Scale, &provider);
    mtsCallableReadMethod<proxyTypedProvider, mtsDouble> getCallable(&proxyTypedProvider::GetIfValid, &provider);
    mtsCommandWriteReturn scaleCommand(&scaleCallable, "Scale", new mtsDouble, new mtsDouble);
    mtsCommandQualifiedRead qualifiedCommand(&qualifiedCallable, "ScaleRead", new mtsDouble, new mtsDouble);
    mtsCommandQueuedWriteReturn queuedScaleSource(&scaleCallable, "Scale", new mtsDouble, new mtsDouble, nullptr);
    mtsCommandQueuedVoidReturn queuedGetSource(&getCallable, "Get", new mtsDouble, nullptr);
    // The source command has no mailbox. The clone made for this mailbox is the one that gets
    // bound, and the test owns it.
    const std::unique_ptr<mtsCommandQueuedWriteReturn> queuedScale(queuedScaleSource.Clone(&setup.MailBox));
    const std::unique_ptr<mtsCommandQueuedVoidReturn> queuedGet(queuedGetSource.Clone(&setup.MailBox));

    mtsFunctionWriteReturn scale, queuedScaleFunction;
    mtsFunctionQualifiedRead qualified;
    mtsFunctionVoidReturn get;
    scale.Bind(&scaleCommand);
    qualified.Bind(&qualifiedCommand);
    queuedScaleFunction.Bind(queuedScale.get());
    get.Bind(queuedGet.get());
    // The qualified read is left out because it is bound to a direct command and has nothing to
    // wait for. The long timeout only limits a failing run, since a finished call ends the wait.
    for (mtsFunctionBase * function : std::initializer_list<mtsFunctionBase *>{&scale, &queuedScaleFunction, &get}) {
        function->SetThreadSignal(&setup.Signal);
        function->SetBlockingTimeout(60.0);
    }
    // Declared after the commands, functions and setup that it serves, so it is destroyed before
    // them.
    const queuedTestProviderThread providerThread(setup);

    // Each kind's calls: with generic objects, and the typed form with a plain argument (null for
    // the void-return, which takes no argument and offers no typed form).
    struct Kind {
        const char * Name;
        std::function<R(const mtsGenericObject &, mtsGenericObject &)> Call;
        std::function<R(double, mtsDouble &)> PlainArgument;
        std::function<R(double, double &)> PlainBoth;
        // the line that refuses a result of the wrong class
        const char * WrongResultLine;
    };
    const Kind kinds[] = {
        {"write-return", [&](const mtsGenericObject & a, mtsGenericObject & r) { return scale(a, r); },
         [&](double a, mtsDouble & r) { return scale(a, r); }, [&](double a, double & r) { return scale(a, r); },
         "CastArg for mts, could not cast from mtsInt to mtsDouble"},
        {"qualified read", [&](const mtsGenericObject & a, mtsGenericObject & r) { return qualified(a, r); },
         [&](double a, mtsDouble & r) { return qualified(a, r); }, [&](double a, double & r) { return qualified(a, r); },
         "CastArg for mts, could not cast from mtsInt to mtsDouble"},
        {"queued write-return", [&](const mtsGenericObject & a, mtsGenericObject & r) { return queuedScaleFunction(a, r); },
         [&](double a, mtsDouble & r) { return queuedScaleFunction(a, r); },
         [&](double a, double & r) { return queuedScaleFunction(a, r); },
         "CastArg for mts, could not cast from mtsInt to mtsDouble"},
        {"queued void-return", [&](const mtsGenericObject &, mtsGenericObject & r) { return get(r); }, nullptr, nullptr,
         "mtsCallableReadReturnVoid: CallMethod could not cast from mtsGenericObjectProxy<int> to "
         "mtsGenericObjectProxyRef<double>"},
    };
    // Names which object is handed in and in which form; the switch below turns each into a call.
    // A shape always varies one side, and the other side then stays a plain mtsDouble, except for
    // PLAIN_BOTH.
    enum Form { VALUE_PROXY, PLAIN_ARGUMENT, PLAIN_BOTH, REFERENCE_ARGUMENT, REFERENCE_RESULT, WRONG_ARGUMENT, WRONG_RESULT };
    struct Case {
        const char * Name;
        Form Shape;
        // Marks the cases that are about the argument. They are skipped for the void-return kind,
        // which has none to vary.
        bool TakesArgument;
        R::Enum Expected;
        double Result;
    };
    // the method makes 3 * 2 (the void-return reads 3); -1 is the result left as it was
    const Case cases[] = {
        {"value proxies", VALUE_PROXY, false, R::RESULT_SUCCEEDED, 6.0},
        {"plain argument", PLAIN_ARGUMENT, true, R::RESULT_SUCCEEDED, 6.0},
        {"plain argument and result", PLAIN_BOTH, true, R::RESULT_SUCCEEDED, 6.0},
        {"reference proxy argument", REFERENCE_ARGUMENT, true, R::RESULT_SUCCEEDED, 6.0},
        {"reference proxy result", REFERENCE_RESULT, false, R::RESULT_SUCCEEDED, 6.0},
        {"wrong argument class", WRONG_ARGUMENT, true, R::RESULT_INVALID_INPUT_TYPE, -1.0},
        {"wrong result class", WRONG_RESULT, false, R::RESULT_INVALID_INPUT_TYPE, -1.0},
    };
    for (const Kind & kind : kinds) {
        // An empty std::function marks the kind without an argument, so the typed forms are never
        // called on it.
        const bool isVoidReturn = !kind.PlainArgument;
        for (const Case & c : cases) {
            if (isVoidReturn && c.TakesArgument) {
                continue;
            }
            SCOPED_TRACE(std::string(kind.Name) + ", " + c.Name);
            // The table holds the results of Scale. For the void-return, 6.0 becomes the stored
            // 3.0, while the -1.0 of a refused call is negative and stays as it is.
            const double expected = (isVoidReturn && c.Result > 0.0) ? 3.0 : c.Result;
            // The counter runs on across all kinds and cases, so each case checks the difference
            // and not the total.
            const int callsBefore = provider.Calls.load();
            cmnLogCapture capture;
            mtsDouble proxyResult(-1.0);
            double plainResult = -1.0;
            double two = 2.0;
            // Refers to plainResult instead of holding a value, which is why the reference result
            // case reads its outcome from plainResult.
            mtsGenericObjectProxyRef<double> referenceResult(plainResult);
            mtsInt wrongResult(-1);
            R answer;
            double result = -1.0;
            switch (c.Shape) {
            case VALUE_PROXY:
                answer = kind.Call(mtsDouble(2.0), proxyResult);
                result = proxyResult.Value;
                EXPECT_TRUE(proxyResult.Valid());
                break;
            case PLAIN_ARGUMENT:
                answer = kind.PlainArgument(2.0, proxyResult);
                result = proxyResult.Value;
                break;
            case PLAIN_BOTH:
                answer = kind.PlainBoth(2.0, plainResult);
                result = plainResult;
                break;
            case REFERENCE_ARGUMENT:
                // The reference proxy is a temporary around two and lasts until the end of this
                // statement. That is long enough because the call returns only after the provider
                // has answered.
                answer = kind.Call(mtsGenericObjectProxyRef<double>(two), proxyResult);
                result = proxyResult.Value;
                break;
            case REFERENCE_RESULT:
                answer = kind.Call(mtsDouble(2.0), referenceResult);
                result = plainResult;
                break;
            case WRONG_ARGUMENT:
                answer = kind.Call(mtsInt(2), proxyResult);
                result = proxyResult.Value;
                break;
            case WRONG_RESULT:
                answer = kind.Call(mtsDouble(2.0), wrongResult);
                // proxyResult is not handed in here and keeps the -1.0 that the table expects. The
                // object that was handed in is checked by itself on the next line.
                result = proxyResult.Value;
                EXPECT_EQ(-1, wrongResult.Value);
                break;
            }
            EXPECT_EQ(c.Expected, answer.GetResult());
            EXPECT_EQ(expected, result);
            // The method runs exactly once for a success and not at all for a refusal. The number
            // is final here, since even the queued kinds have waited for the provider's thread.
            EXPECT_EQ(callsBefore + (c.Expected == R::RESULT_SUCCEEDED ? 1 : 0), provider.Calls.load());
            // a refusal says which class was given
            if (c.Expected != R::RESULT_SUCCEEDED) {
                // The argument is passed as const and the result is not, which explains the const
                // in the first message. The void-return is refused by its own callable and has a
                // different text.
                const char * const line = (c.Shape == WRONG_ARGUMENT)
                    ? "CastArg for mts, could not cast from const mtsInt to mtsDouble" : kind.WrongResultLine;
                EXPECT_NE(std::string::npos, capture.Text().find(line)) << capture.Text();
            }
        }
    }

    // a method answering false: the queued caller is told so, as a direct caller is, with the value
    provider.ValueIsValid = false;
    mtsCommandVoidReturn directGet(&getCallable, "Get", new mtsDouble);
    mtsFunctionVoidReturn directGetFunction;
    directGetFunction.Bind(&directGet);
    // Direct and queued must agree here. The queued one is still served by the provider's thread,
    // so the false answer has to travel back to the waiting caller.
    for (mtsFunctionVoidReturn * function : {&directGetFunction, &get}) {
        mtsDouble value(-1.0);
        EXPECT_EQ(R::RESULT_RETURNED_FALSE, (*function)(value).GetResult());
        EXPECT_EQ(3.0, value.Value);
    }
}

// The road of a blocking call: the caller's thread posts and waits, the provider's thread runs the
// call and raises the finished event, whose handler raises the caller's signal.
TEST(mtsFunction, BlockingCallsAcrossTwoThreadsAnswerSucceededOnceTheCallRan)
{
    queuedTestSetup setup;
    mtsFunctionVoid reset;
    mtsFunctionWrite setValue;
    mtsFunctionVoidReturn getValue;
    mtsFunctionWriteReturn scale;
    // One signal can serve all four functions because this thread makes their calls one after
    // another and never waits for two at a time.
    for (mtsFunctionBase * function : std::initializer_list<mtsFunctionBase *>{&reset, &setValue, &getValue, &scale}) {
        function->SetThreadSignal(&setup.Signal);
        function->SetBlockingTimeout(60.0);
    }
    reset.Bind(setup.Reset.get());
    setValue.Bind(setup.Generic.get());
    getValue.Bind(setup.GetValue.get());
    scale.Bind(setup.Scale.get());

    const queuedTestProviderThread provider(setup);
    // Repeated so that a signal left raised by one call would show: the next wait would end early
    // and find the old value. In round 3 the value reads back as 3 and scales to 6.
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(R::RESULT_SUCCEEDED, setValue.ExecuteBlocking(mtsDouble(round)).GetResult());
        // Reading the provider directly is sound only after a blocking call has returned, because
        // by then its thread has finished with the value.
        EXPECT_EQ(round, setup.Provider.Value);
        // Set back to -1.0 in each round, a number that no round writes, so a call that fills
        // nothing is noticed.
        mtsDouble value(-1.0);
        EXPECT_EQ(R::RESULT_SUCCEEDED, getValue(value).GetResult());
        EXPECT_EQ(round, value.Value);
        double scaled = -1.0;
        mtsGenericObjectProxyRef<double> scaledReference(scaled);
        EXPECT_EQ(R::RESULT_SUCCEEDED, scale(mtsDouble(2.0), scaledReference).GetResult());
        EXPECT_EQ(2.0 * round, scaled);
        EXPECT_EQ(R::RESULT_SUCCEEDED, reset.ExecuteBlocking().GetResult());
        EXPECT_EQ("Reset", setup.Provider.LastMethod);
        // a plain call only queues
        EXPECT_EQ(R::RESULT_QUEUED, reset().GetResult());
    }
}

TEST(mtsFunction, ARefusedCallReturnsAtOnceWithItsResult)
{
    // With these sizes a single queued call fills the mailbox, as the refusals below show.
    queuedTestSetup setup(2, 8);
    mtsFunctionVoid reset;
    mtsFunctionVoidReturn getValue;
    reset.SetThreadSignal(&setup.Signal);
    getValue.SetThreadSignal(&setup.Signal);
    reset.Bind(setup.Reset.get());
    getValue.Bind(setup.GetValue.get());
    mtsDouble value;
    ASSERT_EQ(R::RESULT_QUEUED, reset().GetResult());
    cmnLogCapture capture;
    // Nobody empties the mailbox yet, so a caller that waited here would not be woken. A refused
    // call has to return without touching the signal.
    EXPECT_EQ(R::RESULT_MAILBOX_FULL, reset.ExecuteBlocking().GetResult());
    EXPECT_EQ(R::RESULT_MAILBOX_FULL, getValue(value).GetResult());
    setup.Reset->Disable();
    // The mailbox is still full, yet the answer is disabled: that check comes before the attempt
    // to queue.
    EXPECT_EQ(R::RESULT_DISABLED, reset.ExecuteBlocking().GetResult());
    // nothing of the refused calls is left: the next ones are taken
    setup.Reset->Enable();
    // One call is processed, the plain reset from the start, so none of the three refused calls
    // took a place.
    EXPECT_EQ(1, setup.ProcessMailBox());
    // Started only after the mailbox was emptied by hand, so that the two never read from it at
    // the same time.
    const queuedTestProviderThread provider(setup);
    EXPECT_EQ(R::RESULT_SUCCEEDED, reset.ExecuteBlocking().GetResult());
    EXPECT_EQ(R::RESULT_SUCCEEDED, getValue(value).GetResult());
}

// A caller blocked on a call that its provider drops at shutdown is released with the reason.
TEST(mtsFunction, ADroppedCallReleasesItsWaitingCaller)
{
    queuedTestSetup setup;
    mtsFunctionWriteReturn scale;
    scale.SetThreadSignal(&setup.Signal);
    scale.SetBlockingTimeout(60.0);
    scale.Bind(setup.Scale.get());
    mtsDouble result(-1.0);
    // Starts at a number that is no result code, and is atomic because the caller's thread writes
    // it.
    std::atomic<int> answer{-1};
    std::thread caller([&]() {
        answer = scale(mtsDouble(2.0), result).GetResult();
    });
    // Dropping too early would find an empty mailbox and leave the caller to wait out its timeout,
    // so the test holds on until the call has been posted.
    while (setup.MailBox.IsEmpty()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(1u, setup.MailBox.DropQueuedCalls());
    // Join first: it makes sure that the caller has stored its answer and is done with result
    // before either is read.
    caller.join();
    EXPECT_EQ(R::RESULT_DISABLED, answer.load());
    EXPECT_EQ(-1.0, result.Value);
    EXPECT_EQ(0, setup.Provider.Calls);
}

// Without a signal to wait on, a void or write call is queued without blocking and says so; a
// call with a result is withdrawn, so that nothing writes into the caller's object later.
TEST(mtsFunction, WithoutAThreadSignalNothingWaitsAndNothingWritesLater)
{
    queuedTestSetup setup;
    mtsFunctionVoid reset;
    mtsFunctionWrite setValue;
    mtsFunctionVoidReturn getValue;
    reset.Bind(setup.Reset.get());
    setValue.Bind(setup.Typed.get());
    getValue.Bind(setup.GetValue.get());
    setup.Provider.Value = 8.0;
    mtsDouble value(-1.0);

    // Captured anew for each call, so every comparison sees the output of one call alone and
    // proves that it prints the line once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(R::RESULT_QUEUED, reset.ExecuteBlocking().GetResult());
    EXPECT_EQ(NoSignalLine, testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    EXPECT_EQ(R::RESULT_QUEUED, setValue.ExecuteBlocking(mtsDouble(5.0)).GetResult());
    EXPECT_EQ(NoSignalLine, testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    // Only the refusal is checked, not which code it carries. The result object stays in scope so
    // that a late write into it would be seen.
    EXPECT_FALSE(getValue(value).IsOK());
    EXPECT_EQ(NoSignalLine, testing::internal::GetCapturedStderr());

    // queued without blocking: no finished event; the withdrawn call never runs
    cmnLogCapture capture;
    // The withdrawn call still occupies its place, so three entries are taken out. Only two
    // methods run, Reset and then SetValue, which the counts below confirm.
    EXPECT_EQ(3, setup.ProcessMailBox());
    EXPECT_EQ(0, setup.BlockingExecuted.Calls.load());
    EXPECT_EQ(0, setup.ReturnExecuted.Calls.load());
    EXPECT_EQ(-1.0, value.Value);
    EXPECT_EQ("SetValue", setup.Provider.LastMethod);
    EXPECT_EQ(2, setup.Provider.Calls);
    // the next call goes through
    getValue.SetThreadSignal(&setup.Signal);
    const queuedTestProviderThread provider(setup);
    EXPECT_EQ(R::RESULT_SUCCEEDED, getValue(value).GetResult());
    // 5.0 is what the queued write stored over the 8.0 from the start, so this read shows the
    // provider's present value.
    EXPECT_EQ(5.0, value.Value);
}

TEST(mtsFunction, AWaitThatTimesOutFailsAndTheLateCallLeavesTheCallerAlone)
{
    queuedTestSetup setup;
    mtsFunctionVoid reset;
    mtsFunctionWriteReturn scale;
    for (mtsFunctionBase * function : std::initializer_list<mtsFunctionBase *>{&reset, &scale}) {
        function->SetThreadSignal(&setup.Signal);
        // No thread serves the mailbox at first, so every wait is bound to run out. The short
        // timeout keeps the test quick.
        function->SetBlockingTimeout(0.05);
    }
    reset.Bind(setup.Reset.get());
    scale.Bind(setup.Scale.get());
    setup.Provider.Value = 3.0;

    // A timeout answers undefined, which is not OK: the caller cannot know whether the call will
    // still run, and here it does, further down.
    EXPECT_EQ(R::RESULT_UNDEFINED, reset.ExecuteBlocking().GetResult());
    {
        // Lives in this block alone, so it is gone before the mailbox is processed. A late write
        // by the provider would hit a dead object.
        mtsDouble result(-1.0);
        EXPECT_EQ(R::RESULT_UNDEFINED, scale(mtsDouble(2.0), result).GetResult());
        EXPECT_EQ(-1.0, result.Value);
    }
    // a further blocking call waits for the late one to be dealt with
    cmnLogCapture capture;
    // The answer is immediate: the timed-out call has not been processed and still holds the place
    // that a blocking call needs.
    EXPECT_EQ(R::RESULT_ARGUMENT_QUEUE_FULL, reset.ExecuteBlocking().GetResult());
    capture.Clear();

    // the provider comes back: the void call still runs, the one with a result does not; nobody
    // is woken
    EXPECT_EQ(2, setup.ProcessMailBox());
    EXPECT_EQ("Reset", setup.Provider.LastMethod);
    EXPECT_EQ(1, setup.Provider.Calls);
    EXPECT_EQ(0, setup.BlockingExecuted.Calls.load());
    EXPECT_EQ(0, setup.ReturnExecuted.Calls.load());
    // The signal must still be down; a raise left over from a late call would release the next
    // blocking call before its own work was done.
    EXPECT_FALSE(setup.Signal.Wait(0.0));

    // The timeouts are raised before a provider thread takes over, so the calls below end by being
    // finished and not by the clock.
    for (mtsFunctionBase * function : std::initializer_list<mtsFunctionBase *>{&reset, &scale}) {
        function->SetBlockingTimeout(60.0);
    }
    const queuedTestProviderThread provider(setup);
    EXPECT_EQ(R::RESULT_SUCCEEDED, reset.ExecuteBlocking().GetResult());
    mtsDouble result;
    // Stored after the blocking reset has returned, when no call is left on the provider's thread.
    // Scaling by 2.0 then gives 6.0.
    setup.Provider.Value = 3.0;
    EXPECT_EQ(R::RESULT_SUCCEEDED, scale(mtsDouble(2.0), result).GetResult());
    EXPECT_EQ(6.0, result.Value);
}

TEST(mtsFunction, AProxyFunctionHandsTheQueuedResultBack)
{
    queuedTestSetup setup;
    // The constructor flag makes this a proxy function, which passes on the command's answer
    // without waiting for the call to finish, even though a signal is set.
    mtsFunctionVoid reset(true);
    mtsFunctionVoidReturn getValue(true);
    reset.SetThreadSignal(&setup.Signal);
    getValue.SetThreadSignal(&setup.Signal);
    reset.Bind(setup.Reset.get());
    getValue.Bind(setup.GetValue.get());
    mtsDouble value;
    EXPECT_TRUE(reset.GetIsProxy());
    // There is no provider thread here, so a function that waited would time out with undefined.
    // Getting queued shows that the wait was skipped.
    EXPECT_EQ(R::RESULT_QUEUED, reset.ExecuteBlocking().GetResult());
    EXPECT_EQ(R::RESULT_QUEUED, getValue(value).GetResult());
    EXPECT_EQ(2, setup.ProcessMailBox());
    // Unlike the calls without a signal, these keep their finished events: each is raised once as
    // the mailbox is processed, and neither call is withdrawn.
    EXPECT_EQ(1, setup.BlockingExecuted.Calls.load());
    EXPECT_EQ(1, setup.ReturnExecuted.Calls.load());
}
