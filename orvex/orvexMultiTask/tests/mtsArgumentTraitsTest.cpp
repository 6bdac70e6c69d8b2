/*
 * Pins how mtsArgumentTraits turns an argument into a new prototype object (ConditionalCreate) and
 * finds the typed argument inside a generic object (CastArg), for plain values carried by proxies
 * and for registered generic classes. A cmnLogCapture is opened ahead of the checked calls, so
 * both the returned pointer and the logged text can be compared. InitErrorText reduces a captured
 * line to its message, and Clear must run between two expected failures because it accepts a
 * single line. The payload classes differ in their class services: own, inherited, or without
 * dynamic creation.
 */
#include "cmnLogCapture.h"

#include <mtsGenericObjectProxy.h>

#include <gtest/gtest.h>

#include <memory>

// A payload: a registered generic object with a field of its own.
class argumentTestPayload: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    argumentTestPayload(void) = default;
    explicit argumentTestPayload(int number): Number(number) {}
    int Number = 0;
};
CMN_IMPLEMENT_SERVICES(argumentTestPayload)

// Derived payloads, with and without class services of their own.
class argumentTestRegisteredChild: public argumentTestPayload
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    argumentTestRegisteredChild(void) = default;
    argumentTestRegisteredChild(int number, int extra): argumentTestPayload(number), Extra(extra) {}
    int Extra = 0;
};
// Naming the parent gives the child an entry of its own, so Services() reports
// argumentTestRegisteredChild and the prototype check can tell it from its parent.
CMN_IMPLEMENT_SERVICES_DERIVED(argumentTestRegisteredChild, argumentTestPayload)

class argumentTestPlainChild: public argumentTestPayload
{
public:
    // Without a services declaration here, Services() is the inherited one and reports
    // argumentTestPayload. The class is therefore invisible to a check by services, which the
    // prototype tests below depend on.
    explicit argumentTestPlainChild(int number): argumentTestPayload(number) {}
};

// Registered, but not to be created through its class services.
class argumentTestFixed: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
CMN_IMPLEMENT_SERVICES(argumentTestFixed)

namespace {
    // The text of the one init-error line written from the proxy header, without its file and line.
    std::string InitErrorText(const std::string & log)
    {
        const std::string prefix = "E- File: mtsGenericObjectProxy.h Line: ";
        const std::string separator = " -  ";
        // The prefix comparison must come first: it fails on an empty log and so keeps back() from
        // being called on an empty string. The last condition demands that the first newline is
        // also the last character, which means exactly one line.
        if (log.compare(0, prefix.size(), prefix) != 0 || log.find(separator) == std::string::npos
            || log.back() != '\n' || log.find('\n') != log.size() - 1) {
            // Returning the whole log lets the caller's EXPECT_EQ print what was really written.
            return "unexpected log: " + log;
        }
        // The separator has 4 characters and the final 1 is the newline: in a log of 60 characters
        // with the separator at 46, the text starts at 50 and is 60 - 46 - 4 - 1 = 9 characters
        // long.
        return log.substr(log.find(separator) + separator.size(),
                          log.size() - log.find(separator) - separator.size() - 1);
    }
}

TEST(mtsArgumentTraits, PlainValuePrototypeIsANewValidProxy)
{
    cmnLogCapture capture;
    // The caller owns what ConditionalCreate returns, hence the unique_ptr around each result.
    std::unique_ptr<mtsGenericObject> prototype(mtsArgumentTraits<bool>::ConditionalCreate(false, "Flag"));
    const mtsBool * flag = dynamic_cast<const mtsBool *>(prototype.get());
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ("mtsBool", flag->Services()->GetName());
    EXPECT_FALSE(flag->Value);
    EXPECT_TRUE(flag->Valid());
    EXPECT_EQ(0.0, flag->Timestamp());
    EXPECT_TRUE(flag->AutomaticTimestamp());

    // Needs no cast, unlike the flag above: the traits return the concrete proxy type of the
    // vector.
    std::unique_ptr<mtsStdStringVecProxy> names(
        mtsArgumentTraits<std::vector<std::string> >::ConditionalCreate({"a", "b"}, "Names"));
    EXPECT_EQ(2u, names->Value.size());
    EXPECT_EQ("", capture.Text());
}

TEST(mtsArgumentTraits, GenericObjectPrototypeIsCopiedWithItsHeader)
{
    cmnLogCapture capture;
    argumentTestPayload prototype(5);
    prototype.SetTimestamp(1.5);
    std::unique_ptr<argumentTestPayload> copy(mtsArgumentTraits<argumentTestPayload>::ConditionalCreate(prototype, "Set"));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(5, copy->Number);
    // The prototype was never marked valid and its copy is not either, whereas a prototype made
    // from a plain value comes out valid. A copy keeps the header, a new proxy gets a fresh one.
    EXPECT_FALSE(copy->Valid());
    EXPECT_EQ(1.5, copy->Timestamp());

    // A value proxy named as such is a generic object: copied, header and all.
    mtsDouble value(2.5);
    value.SetAutomaticTimestamp(false);
    std::unique_ptr<mtsDouble> copiedValue(mtsArgumentTraits<mtsDouble>::ConditionalCreate(value, "Period"));
    EXPECT_EQ(2.5, copiedValue->Value);
    EXPECT_FALSE(copiedValue->AutomaticTimestamp());

    // A derived prototype without services of its own reports the parent's: silent, and a parent.
    std::unique_ptr<argumentTestPayload> fromPlainChild(
        mtsArgumentTraits<argumentTestPayload>::ConditionalCreate(argumentTestPlainChild(6), "Set"));
    ASSERT_NE(nullptr, fromPlainChild);
    // The exact type is compared because a pointer to the parent could just as well hold a child.
    // It shows that the child was cut down to its parent part, with Number 6 kept.
    EXPECT_EQ(typeid(argumentTestPayload), typeid(*fromPlainChild));
    EXPECT_EQ(6, fromPlainChild->Number);
    EXPECT_EQ("", capture.Text());

    // One with services of its own is logged, and only its parent part is copied.
    std::unique_ptr<argumentTestPayload> fromRegisteredChild(
        mtsArgumentTraits<argumentTestPayload>::ConditionalCreate(argumentTestRegisteredChild(7, 8), "Set"));
    ASSERT_NE(nullptr, fromRegisteredChild);
    EXPECT_EQ(typeid(argumentTestPayload), typeid(*fromRegisteredChild));
    // Of the pair (7, 8) the 7 arrives; Extra has no place in an object of the parent class.
    EXPECT_EQ(7, fromRegisteredChild->Number);
    EXPECT_EQ("ConditionalCreate: argument prototype is wrong type for command \"Set\" (expected "
              "\"argumentTestPayload\", got \"argumentTestRegisteredChild\")", InitErrorText(capture.Text()));

    capture.Clear();
    // The type matches here, so the null comes from CMN_NO_DYNAMIC_CREATION alone and the log
    // holds just the creation message.
    EXPECT_EQ(nullptr, mtsArgumentTraits<argumentTestFixed>::ConditionalCreate(argumentTestFixed(), "Fixed"));
    EXPECT_EQ("ConditionalCreate returning NULL for Fixed (maybe you should use CMN_DECLARE_SERVICES with "
              "CMN_DYNAMIC_CREATION)", InitErrorText(capture.Text()));

    // An argument type without services of its own: its parent's services make no object of it,
    // and what they made is not handed out as one.
    capture.Clear();
    // Two lines are logged, one for the type mismatch and one for the null result, so the checks
    // search the text instead of using InitErrorText, which would reject it.
    EXPECT_EQ(nullptr, mtsArgumentTraits<argumentTestPlainChild>::ConditionalCreate(argumentTestPlainChild(1), "Child"));
    EXPECT_NE(std::string::npos, capture.Text().find(" -  ConditionalCreate: argument prototype is wrong type for "
                                                     "command \"Child\" (expected \"argumentTestPlainChild\", got "
                                                     "\"argumentTestPayload\")\n"));
    EXPECT_NE(std::string::npos, capture.Text().find(" -  ConditionalCreate returning NULL for Child "));
}

TEST(mtsArgumentTraits, CastArgOfAGenericObject)
{
    argumentTestPayload payload(3);
    argumentTestRegisteredChild child(4, 5);
    mtsDouble number(1.0);
    const mtsGenericObject & constPayload = payload;

    cmnLogCapture capture;
    // Comparing addresses shows that the cast hands back the very object passed in, not a copy. A
    // child is accepted where its parent is asked for.
    EXPECT_EQ(&payload, mtsArgumentTraits<argumentTestPayload>::CastArg(constPayload));
    EXPECT_EQ(&payload, mtsArgumentTraits<argumentTestPayload>::CastArg(static_cast<mtsGenericObject &>(payload)));
    EXPECT_EQ(&child, mtsArgumentTraits<argumentTestPayload>::CastArg(static_cast<const mtsGenericObject &>(child)));
    EXPECT_EQ(&number, mtsArgumentTraits<mtsDouble>::CastArg(static_cast<const mtsGenericObject &>(number)));
    EXPECT_EQ("", capture.Text());

    // The const and the non-const overload word their failure differently: "const" appears before
    // the source type only when the object came in as const.
    EXPECT_EQ(nullptr, mtsArgumentTraits<argumentTestPayload>::CastArg(static_cast<const mtsGenericObject &>(number)));
    EXPECT_EQ("CastArg for mts, could not cast from const mtsDouble to argumentTestPayload", InitErrorText(capture.Text()));
    capture.Clear();
    EXPECT_EQ(nullptr, mtsArgumentTraits<mtsDouble>::CastArg(static_cast<mtsGenericObject &>(payload)));
    EXPECT_EQ("CastArg for mts, could not cast from argumentTestPayload to mtsDouble", InitErrorText(capture.Text()));
}

TEST(mtsArgumentTraits, CastArgOfAPlainValueReachesTheCallersVariable)
{
    bool variable = false;
    mtsGenericObjectProxyRef<bool> reference(variable);
    mtsBool value(true);

    cmnLogCapture capture;
    bool * output = mtsArgumentTraits<bool>::CastArg(static_cast<mtsGenericObject &>(reference));
    // An assertion rather than an expectation, since the next statement writes through the
    // pointer.
    ASSERT_EQ(&variable, output);
    *output = true;
    EXPECT_TRUE(variable);
    // For a proxy that holds its value, the pointer leads to the Value member inside the proxy.
    EXPECT_EQ(&value.Value, mtsArgumentTraits<bool>::CastArg(static_cast<const mtsGenericObject &>(value)));
    EXPECT_EQ("", capture.Text());

    mtsInt other(1);
    // An int is not converted to bool: the cast goes by proxy class, not by what the values could
    // be converted to.
    EXPECT_EQ(nullptr, mtsArgumentTraits<bool>::CastArg(static_cast<mtsGenericObject &>(other)));
    EXPECT_EQ("CastArg could not cast from mtsGenericObjectProxy<int> to mtsGenericObjectProxyBase<bool>",
              InitErrorText(capture.Text()));
    capture.Clear();
    EXPECT_EQ(nullptr, mtsArgumentTraits<bool>::CastArg(static_cast<const mtsGenericObject &>(other)));
    EXPECT_EQ("CastArg could not cast from const mtsGenericObjectProxy<int> to const mtsGenericObjectProxyBase<bool>",
              InitErrorText(capture.Text()));

    // The value-proxy traits that the class-services factories use answer the same way.
    EXPECT_EQ(&variable, cmnValueProxyTraits<mtsBool>::CastArg(reference));
}

TEST(mtsArgumentTraits, LinesNeedBothMasksResultsDoNot)
{
    // A line is written when the init-error level passes both masks. The fourth row lets through
    // that level alone, the fifth everything except it in the function mask.
    const struct {
        cmnLogMask overall;
        cmnLogMask function;
        bool written;
    } cases[] = {
        {CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_ALL, true},
        {CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_NONE, false},
        {CMN_LOG_ALLOW_NONE, CMN_LOG_ALLOW_ALL, false},
        {CMN_LOG_LEVEL_INIT_ERROR, CMN_LOG_LEVEL_INIT_ERROR, true},
        {CMN_LOG_ALLOW_ALL, static_cast<cmnLogMask>(CMN_LOG_ALLOW_ALL & ~CMN_LOG_LEVEL_INIT_ERROR), false},
    };
    mtsInt other(1);
    for (const auto & entry : cases) {
        // Built anew for each row, so the text of one row cannot satisfy the check of the next.
        cmnLogCapture capture(CMN_LOG_ALLOW_ALL, entry.overall, entry.function);
        EXPECT_EQ(nullptr, mtsArgumentTraits<bool>::CastArg(static_cast<const mtsGenericObject &>(other)));
        EXPECT_EQ(nullptr, mtsArgumentTraits<argumentTestPayload>::CastArg(static_cast<const mtsGenericObject &>(other)));
        // Covers both casts at once: in a silent row neither may have written, in a written row
        // one line is enough. The null results above hold in every row.
        EXPECT_EQ(entry.written, !capture.Text().empty());
    }
}
