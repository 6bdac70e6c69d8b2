/*
 * Checks the commands that run their call directly in Execute, with no mailbox between caller and
 * provider. A command set binds one provider object to callables and the callables to commands; a
 * call goes from the command through its callable to the provider, which records what it received,
 * and the answer comes back as an execution result. A table puts all kinds behind one call form so
 * that enabling, disabling and argument counts are tested alike. The remaining tests cover text
 * forms, commands built without a callable, the casting of typed arguments, prototype ownership
 * and the filtered write, which chains a qualified read and a write.
 */
#include "cmnLogCapture.h"
#include "mtsCommandTestHelpers.h"

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandFilteredWrite.h>
#include <mtsCommandQualifiedRead.h>
#include <mtsCommandRead.h>
#include <mtsCommandVoid.h>
#include <mtsCommandVoidReturn.h>
#include <mtsCommandWrite.h>
#include <mtsCommandWriteGeneric.h>
#include <mtsCommandWriteReturn.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {
    typedef mtsExecutionResult R;

    // The text of the one line logged, without its level, file and line.
    std::string LineText(const std::string & log)
    {
        const std::string separator = " -  ";
        const size_t start = log.find(separator);
        // The first line break must be the last character, so two lines, or a line without its
        // end, come back as an "unexpected log" text that fails the caller's comparison and shows
        // what was logged. An empty log is already caught by the missing separator.
        if ((start == std::string::npos) || log.empty() || (log.find('\n') != log.size() - 1)) {
            return "unexpected log: " + log;
        }
        // Takes what lies between the separator and the final line break. For "E -  abc" plus a
        // line break the size is 9, start is 1 and the separator has 4 characters, so the length
        // is 9 - 1 - 4 - 1 = 3, which gives "abc".
        return log.substr(start + separator.size(), log.size() - start - separator.size() - 1);
    }

    // One provider with a command of every kind bound to its methods.
    class commandSet
    {
    public:
        // The callables store the address of Provider and the commands the addresses of the
        // callables. A copied set would still point into the original one, so pass it by
        // reference.
        commandSet(void):
            Provider("arm"),
            Reset(&commandTestComponent::Reset, &Provider),
            GetValue(&commandTestComponent::GetValue, &Provider),
            Scale(&commandTestComponent::Scale, &Provider),
            GetValueIfValid(&commandTestComponent::GetValueIfValid, &Provider),
            ScaleIfPositive(&commandTestComponent::ScaleIfPositive, &Provider),
            Void(&Reset, "Reset"),
            VoidReturn(&GetValue, "GetValue", new mtsDouble),
            WriteReturn(&Scale, "Scale", new mtsDouble, new mtsDouble),
            Read(&GetValueIfValid, "GetValueIfValid", new mtsDouble),
            QualifiedRead(&ScaleIfPositive, "ScaleIfPositive", new mtsDouble, new mtsDouble),
            Write(&commandTestComponent::SetValue, &Provider, "SetValue", 0.0),
            WriteGeneric(&commandTestComponent::Receive, &Provider, "Receive", nullptr),
            FilteredWrite(&QualifiedRead, &Write)
        {}

        // Members are constructed in the order declared here, whatever the order of the
        // initializer list: first the provider, then the callables, then the commands. Keep it
        // that way, so that nothing is handed the address of a member not yet built, and
        // destruction runs in reverse.
        commandTestComponent Provider;
        mtsCallableVoidMethod<commandTestComponent> Reset;
        mtsCallableReadReturnVoidMethod<commandTestComponent, double> GetValue;
        mtsCallableWriteReturnMethod<commandTestComponent, double, double> Scale;
        mtsCallableReadMethod<commandTestComponent, double> GetValueIfValid;
        mtsCallableQualifiedReadMethod<commandTestComponent, double, double> ScaleIfPositive;
        mtsCommandVoid Void;
        mtsCommandVoidReturn VoidReturn;
        mtsCommandWriteReturn WriteReturn;
        mtsCommandRead Read;
        mtsCommandQualifiedRead QualifiedRead;
        mtsCommandWrite<commandTestComponent, double> Write;
        mtsCommandWriteGeneric<commandTestComponent> WriteGeneric;
        // Has to stay after QualifiedRead and Write, since it is built from both and takes its
        // name from the latter.
        mtsCommandFilteredWrite FilteredWrite;
    };

    // One row for each kind of command. The Execute methods differ in their parameters, so each is
    // wrapped in a function without any; what the tests share goes through the base class pointer.
    struct KindCase {
        const char * Name;
        // Points into the command set and does not own the command.
        mtsCommandBase * Command;
        std::function<R(void)> Execute;
        // The value a command returns is not counted here: void-return has 0 arguments and
        // write-return 1, with Returns set for both. The outputs of read and qualified read do
        // count, giving 1 and 2.
        size_t NumberOfArguments;
        bool Returns;
    };

    // The lambdas hold references to the caller's set, argument and result, so these three must
    // outlive the returned rows, and a later change to the argument is seen by the next call.
    std::vector<KindCase> Kinds(commandSet & set, mtsDouble & argument, mtsDouble & result)
    {
        return {
            {"void", &set.Void, [&] { return set.Void.Execute(MTS_BLOCKING_CALL); }, 0, false},
            {"void-return", &set.VoidReturn, [&] { return set.VoidReturn.Execute(result); }, 0, true},
            {"write-return", &set.WriteReturn, [&] { return set.WriteReturn.Execute(argument, result); }, 1, true},
            {"read", &set.Read, [&] { return set.Read.Execute(result); }, 1, false},
            {"qualified read", &set.QualifiedRead, [&] { return set.QualifiedRead.Execute(argument, result); }, 2, false},
            {"write", &set.Write, [&] { return set.Write.Execute(argument, MTS_NOT_BLOCKING_CALL); }, 1, false},
            {"generic write", &set.WriteGeneric, [&] { return set.WriteGeneric.Execute(argument, MTS_BLOCKING_CALL); }, 1, false},
            {"filtered write", &set.FilteredWrite, [&] { return set.FilteredWrite.Execute(argument, MTS_BLOCKING_CALL); }, 1, false},
        };
    }
}

// Each kind goes through enabled, disabled and enabled again, and the provider's call counter
// shows whether anything ran.
TEST(mtsCommand, EveryKindRunsItsCallAndADisabledOneRunsNothing)
{
    commandSet set;
    // A positive argument is needed for the qualified read and the filtered write to succeed; a
    // negative one makes the filter answer RESULT_RETURNED_FALSE.
    mtsDouble argument(2.0);
    mtsDouble result;
    for (const KindCase & c : Kinds(set, argument, result)) {
        SCOPED_TRACE(c.Name);
        set.Provider.Calls = 0;
        EXPECT_TRUE(c.Command->IsEnabled());
        EXPECT_EQ(R::RESULT_SUCCEEDED, c.Execute().GetResult());
        // The count for one Execute is measured, not assumed to be 1, because the filtered write
        // reaches the provider through both its filter and its actual command.
        const int callsPerExecute = set.Provider.Calls;
        EXPECT_GE(callsPerExecute, 1);

        c.Command->Disable();
        EXPECT_TRUE(c.Command->IsDisabled());
        EXPECT_EQ(R::RESULT_DISABLED, c.Execute().GetResult());
        // An unchanged counter proves that the disabled command did not reach the provider and
        // then merely report a failure.
        EXPECT_EQ(callsPerExecute, set.Provider.Calls);

        // Also needed for a later row: the filtered write runs the QualifiedRead and Write of this
        // same set, so leaving either disabled would make it fail.
        c.Command->Enable();
        EXPECT_EQ(R::RESULT_SUCCEEDED, c.Execute().GetResult());
        EXPECT_EQ(2 * callsPerExecute, set.Provider.Calls);
    }
}

// The kinds cannot be told apart by the argument count alone: read, write and write-return all
// have 1. The return flag separates write-return from the other two.
TEST(mtsCommand, ArgumentCountAndReturnFlagTellTheKindsApart)
{
    commandSet set;
    mtsDouble argument, result;
    for (const KindCase & c : Kinds(set, argument, result)) {
        EXPECT_EQ(c.NumberOfArguments, c.Command->NumberOfArguments()) << c.Name;
        EXPECT_EQ(c.Returns, c.Command->Returns()) << c.Name;
    }
    // A command constructed without a name reports a placeholder, not an empty string.
    mtsCommandVoid unnamedVoid;
    EXPECT_EQ("??", unnamedVoid.GetName());
    EXPECT_EQ("Scale", set.WriteReturn.GetName());
    // the filtered write is named after its actual command
    EXPECT_EQ("SetValue", set.FilteredWrite.GetName());
}

TEST(mtsCommand, CallsReachTheProviderWithTheirArguments)
{
    commandSet set;
    // The value the scaling calls below multiply with: 2.0 gives 6.0, and -1.0 gives -3.0.
    set.Provider.Value = 3.0;
    mtsDouble result;
    EXPECT_EQ(R::RESULT_SUCCEEDED, set.VoidReturn.Execute(result).GetResult());
    EXPECT_EQ(3.0, result.Value);
    EXPECT_EQ(R::RESULT_SUCCEEDED, set.WriteReturn.Execute(mtsDouble(2.0), result).GetResult());
    EXPECT_EQ(6.0, result.Value);
    double answer = 0.0;
    // The result is written through the reference proxy straight into the local variable. It is
    // filled in even though the method returns false, so a caller has to look at the answer and
    // not at the output.
    mtsGenericObjectProxyRef<double> reference(answer);
    EXPECT_EQ(R::RESULT_RETURNED_FALSE, set.QualifiedRead.Execute(mtsDouble(-1.0), reference).GetResult());
    EXPECT_EQ(-3.0, answer);
    // Makes the read method return false, which the command must report as RESULT_RETURNED_FALSE
    // and not as a success.
    set.Provider.ValueIsValid = false;
    EXPECT_EQ(R::RESULT_RETURNED_FALSE, set.Read.Execute(result).GetResult());
    EXPECT_EQ(R::RESULT_SUCCEEDED, set.Write.Execute(mtsDouble(5.0), MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(5.0, set.Provider.Value);
    const mtsStdString any("passed as it comes");
    EXPECT_EQ(R::RESULT_SUCCEEDED, set.WriteGeneric.Execute(any, MTS_BLOCKING_CALL).GetResult());
    // Comparing addresses shows that the generic write hands over the caller's own object, with no
    // copy or cast on the way.
    EXPECT_EQ(&any, set.Provider.LastArgument);

    // the callables' class checks answer for the commands
    mtsFloat wrong;
    cmnLogCapture capture;
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, set.VoidReturn.Execute(wrong).GetResult());
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, set.Read.Execute(wrong).GetResult());
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, set.WriteReturn.Execute(wrong, result).GetResult());
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, set.QualifiedRead.Execute(mtsDouble(1.0), wrong).GetResult());
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, set.Write.Execute(wrong, MTS_BLOCKING_CALL).GetResult());
    // Still the 5.0 written above, so the refused write did not change the provider.
    EXPECT_EQ(5.0, set.Provider.Value);
}

// Pins the text of every kind in three states: enabled, disabled and built without the thing it
// runs. The same text must come out of ToString and of the stream operator.
TEST(mtsCommand, TextForms)
{
    commandSet set;
    set.WriteReturn.Disable();
    set.QualifiedRead.Disable();
    // Ends with the quote that the provider's text already contains. Several commands add another
    // after it, so their expected strings hold two in a row; the void and the plain write commands
    // do not.
    const std::string provider = "commandTestNamed: arm\"";
    const std::string voidCallable = "method based callable void object using class/object \"" + provider;
    const std::string readCallable = "method based callable void return object using class/object \"" + provider;
    const std::string argumentCallable = "method based callable write return object using class/object \"" + provider;

    mtsCommandVoid voidWithout;
    mtsCommandVoidReturn voidReturnWithout("GetValue");
    mtsCommandWriteReturn writeReturnWithout("Scale");
    mtsCommandRead readWithout("GetValueIfValid");
    mtsCommandQualifiedRead qualifiedReadWithout("ScaleIfPositive");
    // The write commands have no constructor call here that leaves out the method, so the null
    // object is what makes them report that they are not initialized properly.
    mtsCommandWrite<commandTestComponent, double> writeWithout(&commandTestComponent::SetValue, nullptr, "SetValue", 0.0);
    mtsCommandWriteGeneric<commandTestComponent> genericWithout(&commandTestComponent::Receive, nullptr, "Receive", nullptr);
    mtsCommandFilteredWrite filteredWithout(nullptr, nullptr);

    // Holds a reference, so a row shows the command itself through its base class; nothing is
    // copied and the command must outlive the table.
    struct Case { const mtsCommandBase & Command; std::string Expected; };
    const Case cases[] = {
        {set.Void, "mtsCommandVoid: Reset(void) using " + voidCallable + " currently enabled"},
        {set.VoidReturn, "mtsCommandVoidReturn: GetValue(mtsDouble &) using " + readCallable + "\" currently enabled"},
        {set.WriteReturn, "mtsCommandWriteReturn: Scale(const mtsDouble & , mtsDouble &) using " + argumentCallable
                          + "\" currently disabled"},
        {set.Read, "mtsCommandRead: GetValueIfValid(mtsDouble&) const using \"" + readCallable + "\" currently enabled"},
        {set.QualifiedRead, "mtsCommandQualifiedRead: ScaleIfPositive(const mtsDouble&, mtsDouble&) const using \""
                            + argumentCallable + "\" currently disabled"},
        {set.Write, "mtsCommandWrite: SetValue(const mtsDouble&) using class/object \"" + provider + " currently enabled"},
        {set.WriteGeneric, "mtsCommandWriteGeneric: Receive(const mtsGenericObject *) using class/object \"" + provider
                           + " currently enabled"},
        {set.FilteredWrite, "mtsCommandFilteredWrite: SetValue(const mtsDouble & , mtsDouble &) using "
                            "mtsCommandWrite: SetValue(const mtsDouble&) using class/object \"" + provider
                            + " currently enabled\" currently enabled"},
        {voidWithout, "mtsCommandVoid: not associated to a callable object"},
        {voidReturnWithout, "mtsCommandVoidReturn: not associated to a callable object"},
        {writeReturnWithout, "mtsCommandWriteReturn: not associated to a callable object"},
        {readWithout, "mtsCommandRead: not associated to a callable object"},
        {qualifiedReadWithout, "mtsCommandQualifiedRead: not associated to a callable object"},
        {writeWithout, "mtsCommandWrite: Not initialized properly"},
        {genericWithout, "mtsCommandWriteGeneric: Not initialized properly"},
        {filteredWithout, "mtsCommandFilteredWrite: not associated to a command"},
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.Expected, c.Command.ToString());
        std::ostringstream stream;
        // The bar after the command shows that the operator returns a usable stream and adds
        // nothing, such as a line break, behind the text.
        stream << c.Command << '|';
        EXPECT_EQ(c.Expected + "|", stream.str());
    }
}

// Execute on such a command must answer RESULT_UNDEFINED and log that there is nothing to run,
// without following the null pointer. Asking for its prototypes must give null too.
TEST(mtsCommand, CommandsBuiltWithoutTheirCallableRunNothing)
{
    // network proxies build these and run their own Execute; the plain one must not crash
    mtsCommandVoid voidCommand;
    mtsCommandVoidReturn voidReturn("GetValue");
    mtsCommandWriteReturn writeReturn("Scale");
    mtsCommandRead read("GetValueIfValid");
    mtsCommandQualifiedRead qualifiedRead("ScaleIfPositive");
    mtsCommandFilteredWrite filtered(nullptr, nullptr);
    mtsDouble argument, result;
    // The filtered write belongs in this list as well: it lacks both its filter and its actual
    // command.
    const std::function<R(void)> calls[] = {
        [&] { return voidCommand.Execute(MTS_BLOCKING_CALL); },
        [&] { return voidReturn.Execute(result); },
        [&] { return writeReturn.Execute(argument, result); },
        [&] { return read.Execute(result); },
        [&] { return qualifiedRead.Execute(argument, result); },
        [&] { return filtered.Execute(argument, MTS_BLOCKING_CALL); },
    };
    for (const std::function<R(void)> & call : calls) {
        cmnLogCapture capture;
        const R answer = call();
        EXPECT_EQ(R::RESULT_UNDEFINED, answer.GetResult());
        EXPECT_NE(std::string::npos, capture.Text().find("has nothing to run")) << capture.Text();
    }
    EXPECT_EQ(nullptr, voidReturn.GetResultPrototype());
    EXPECT_EQ(nullptr, qualifiedRead.GetArgument2Prototype());
    EXPECT_EQ(nullptr, filtered.GetArgumentPrototype());
}

// The provider's method takes the value proxy itself, not a plain double, so timestamp and valid
// flag reach it together with the value.
TEST(mtsCommand, TypedWriteOfAValueProxyTakesItByCopyOrByReference)
{
    commandTestComponent provider;
    mtsCommandWrite<commandTestComponent, mtsDouble> command(&commandTestComponent::SetFromProxy, &provider,
                                                             "SetFromProxy", mtsDouble(1.5));
    ASSERT_NE(nullptr, command.GetArgumentPrototype());
    EXPECT_EQ("mtsDouble", command.GetArgumentPrototype()->Services()->GetName());
    // The cast to a reference throws if the prototype is of another class, which fails the test
    // without a separate null check.
    EXPECT_EQ(1.5, dynamic_cast<const mtsDouble &>(*command.GetArgumentPrototype()).Value);

    mtsDouble byCopy(2.0);
    byCopy.SetTimestamp(4.0);
    EXPECT_EQ(R::RESULT_SUCCEEDED, command.Execute(byCopy, MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(2.0, provider.Value);
    EXPECT_EQ(4.0, provider.LastTimestamp);

    // by reference: assigned to a value proxy for the call (value, valid flag, timestamp)
    double variable = 3.0;
    mtsGenericObjectProxyRef<double> byReference(variable);
    byReference.SetTimestamp(5.0);
    // Switched off on the reference only. It is not carried over to the proxy made for the call,
    // so the provider sees automatic timestamps on, while the value 3.0 and the timestamp 5.0 do
    // arrive.
    byReference.SetAutomaticTimestamp(false);
    EXPECT_EQ(R::RESULT_SUCCEEDED, command.Execute(byReference, MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(3.0, provider.Value);
    EXPECT_EQ(5.0, provider.LastTimestamp);
    EXPECT_TRUE(provider.LastValid);
    EXPECT_TRUE(provider.LastAutomaticTimestamp);

    cmnLogCapture capture;
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, command.Execute(mtsFloat(7.0f), MTS_BLOCKING_CALL).GetResult());
    // The text names the reference proxy although a value proxy would have been taken too: the
    // reference is the second form tried, and the error is logged for that one.
    EXPECT_EQ("Write CallMethod could not cast from mtsGenericObjectProxy<float> to const "
              "mtsGenericObjectProxyRef<double>", LineText(capture.Text()));
    EXPECT_EQ(3.0, provider.Value);
    // One call by copy and one by reference; the float added none.
    EXPECT_EQ(2, provider.Calls);
}

// Here the provider's method takes a plain string, so the command must get the string out of
// whichever proxy it is handed, one holding the value or one referring to it.
TEST(mtsCommand, TypedWriteOfAPlainValueCastsItsArgument)
{
    commandTestComponent provider;
    mtsCommandWrite<commandTestComponent, std::string> command(&commandTestComponent::SetName, &provider,
                                                               "SetName", std::string("prototype"));
    // The prototype was given as a plain string, but the command keeps it wrapped in a proxy. The
    // pointer cast gives null for another class, and the assertion stops the test before it is
    // used.
    const mtsStdString * prototype = dynamic_cast<const mtsStdString *>(command.GetArgumentPrototype());
    ASSERT_NE(nullptr, prototype);
    EXPECT_EQ("prototype", prototype->Value);
    EXPECT_TRUE(prototype->Valid());

    EXPECT_EQ(R::RESULT_SUCCEEDED, command.Execute(mtsStdString("by copy"), MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ("by copy", provider.Name);
    std::string variable = "by reference";
    EXPECT_EQ(R::RESULT_SUCCEEDED,
              command.Execute(mtsGenericObjectProxyRef<std::string>(variable), MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ("by reference", provider.Name);

    cmnLogCapture capture;
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, command.Execute(mtsDouble(1.0), MTS_BLOCKING_CALL).GetResult());
    // Just the part of the line that names the class passed in is compared, not the full text.
    EXPECT_NE(std::string::npos, LineText(capture.Text()).find("CastArg could not cast from const mtsGenericObjectProxy<double>"));
    EXPECT_EQ("by reference", provider.Name);
}

TEST(mtsCommand, GenericWriteKeepsItsOwnCopyOfThePrototype)
{
    commandTestComponent provider;
    std::unique_ptr<mtsStdString> given(new mtsStdString("shape"));
    mtsCommandWriteGeneric<commandTestComponent> command(&commandTestComponent::Receive, &provider, "Receive", given.get());
    // The original is destroyed before the prototype is looked at. A command that had kept the
    // given pointer would now refer to a deleted object.
    given.reset();
    const mtsStdString * prototype = dynamic_cast<const mtsStdString *>(command.GetArgumentPrototype());
    ASSERT_NE(nullptr, prototype);
    EXPECT_EQ("shape", prototype->Value);
}

// The actual command is a recorder, which shows what the filter passed on and can be told what to
// answer.
TEST(mtsCommand, FilteredWriteRunsTheFilterThenTheActualCommand)
{
    commandSet set;
    commandTestWriteRecorder actual("SetPosition");
    mtsCommandFilteredWrite filtered(&set.QualifiedRead, &actual);
    EXPECT_EQ("SetPosition", filtered.GetName());
    // Callers must pass what the filter takes as input, so the filtered write shows the filter's
    // first prototype, the same object and not a copy.
    EXPECT_EQ(set.QualifiedRead.GetArgument1Prototype(), filtered.GetArgumentPrototype());
    set.Provider.Value = 10.0;

    // the actual command gets the filter's output and the caller's blocking type
    EXPECT_EQ(R::RESULT_SUCCEEDED, filtered.Execute(mtsDouble(0.5), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(1, actual.Calls);
    // The filter's output, 0.5 * 10.0 = 5.0, and not the caller's 0.5.
    EXPECT_EQ(5.0, actual.LastNumber);
    EXPECT_EQ(MTS_NOT_BLOCKING_CALL, actual.LastBlocking);
    EXPECT_EQ("mtsDouble", actual.LastArgument->Services()->GetName());

    // a queued actual command answers for the call
    actual.Answer = R::RESULT_QUEUED;
    EXPECT_EQ(R::RESULT_QUEUED, filtered.Execute(mtsDouble(0.2), MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(2.0, actual.LastNumber);
    EXPECT_EQ(MTS_BLOCKING_CALL, actual.LastBlocking);

    // a filter answer that is not OK stops the call
    struct Case { const char * Name; std::function<R(void)> Execute; R::Enum Expected; };
    mtsFloat wrongClass;
    // The order of the rows matters. The third disables the filter and leaves it so; the fourth
    // enables it again before disabling the filtered write, so that the refusal can come only from
    // the filtered write itself.
    const Case refused[] = {
        {"wrong class", [&] { return filtered.Execute(wrongClass, MTS_BLOCKING_CALL); }, R::RESULT_INVALID_INPUT_TYPE},
        {"filter returned false", [&] { return filtered.Execute(mtsDouble(-1.0), MTS_BLOCKING_CALL); }, R::RESULT_RETURNED_FALSE},
        {"filter disabled", [&] { set.QualifiedRead.Disable(); return filtered.Execute(mtsDouble(1.0), MTS_BLOCKING_CALL); }, R::RESULT_DISABLED},
        {"filtered write disabled", [&] { set.QualifiedRead.Enable(); filtered.Disable(); return filtered.Execute(mtsDouble(1.0), MTS_BLOCKING_CALL); }, R::RESULT_DISABLED},
    };
    for (const Case & c : refused) {
        cmnLogCapture capture(CMN_LOG_ALLOW_ERRORS);
        EXPECT_EQ(c.Expected, c.Execute().GetResult()) << c.Name;
        // Still the two calls made before the table: a refusal at any stage must keep the actual
        // command from running.
        EXPECT_EQ(2, actual.Calls) << c.Name;
    }
}
