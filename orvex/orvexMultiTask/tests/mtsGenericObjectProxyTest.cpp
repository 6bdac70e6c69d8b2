/*
 * Checks generic objects that wrap one value, both the proxy that owns its value and the reference
 * proxy that works on a caller's variable. A table of registered types pairs each value with its
 * expected text and bytes, and the first test takes every entry through lookup by name, creation,
 * printing, column output and a send-and-receive round trip. The later tests pin down what the
 * table does not show: precision, widths on the wire, and which header fields survive assignment,
 * copy creation and in-place creation. Those three treat the header differently, so a change to
 * one should be compared with the others.
 */
#include "cmnLogCapture.h"
#include "mtsRegisteredTypesTestHelpers.h"

#include <mtsComponentState.h>
#include <mtsGenericObjectProxy.h>

#include <cmnClassRegister.h>
#include <cmnDeSerializer.h>
#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <sstream>

namespace {
    // One registered value type: a value proxy holding a set value, and the checks that need its
    // value type (a reference proxy over a variable of that value).
    struct ValueCase {
        const char * Name;
        // Builds a fresh object on each call and hands ownership to the caller, so one check
        // cannot disturb another.
        std::function<std::unique_ptr<mtsGenericObject>(void)> MakeSet;
        // Takes the entry as an argument instead of capturing it, because the entry is copied into
        // the table after Case returns and a captured reference would dangle.
        std::function<void(const ValueCase &)> CheckReference;
        // A std::string, not a C string, because the default text of the character types is one
        // NUL character, which a C string would show as empty.
        std::string DefaultValueText;
        std::string SetValueText;
        // The bytes that follow the ten header bytes, in hex, low byte first.
        std::string SetPayload;
    };

    // Hides the value type behind two lambdas, so that entries of different types fit in one
    // vector. Whatever needs the type itself, such as the cast to the received proxy, has to
    // happen inside them.
    template <class _value>
    ValueCase Case(const char * name, const _value & value, const std::string & defaultValueText,
                   const std::string & setValueText, const std::string & setPayload)
    {
        ValueCase result;
        result.Name = name;
        // Captured by copy: the parameter is usually bound to a temporary that is gone by the time
        // the lambda runs.
        result.MakeSet = [value]() { return std::make_unique<mtsGenericObjectProxy<_value> >(value); };
        // Byte for byte the value proxy's body, arriving as the value proxy; its own labels in text.
        result.CheckReference = [value](const ValueCase & entry) {
            // The captured value is const inside this lambda, so the reference proxy gets a local
            // variable, declared first so that it outlives the proxy.
            _value variable = value;
            mtsGenericObjectProxyRef<_value> reference(variable);
            EXPECT_EQ(mtsGenericObjectProxy<_value>::ClassServices(), reference.Services());
            EXPECT_EQ(mtsTestRawHex(*entry.MakeSet()), mtsTestRawHex(reference));
            EXPECT_EQ(mtsTestValidHeaderText + " Value(ref): " + entry.SetValueText, reference.ToString());
            EXPECT_EQ("r-timestamp,r-automatic-timestamp,r-valid,r-data(ref)", mtsTestRow(reference, ',', true, "r"));
            std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(reference);
            // The reference proxy reports the value proxy's services, so what arrives owns its
            // value and has no tie to the sender's variable.
            const mtsGenericObjectProxy<_value> * proxy = dynamic_cast<const mtsGenericObjectProxy<_value> *>(received.get());
            // A failed ASSERT leaves only this lambda; the loop over the table goes on with the
            // next entry.
            ASSERT_NE(nullptr, proxy);
            EXPECT_TRUE(proxy->Value == value);
            EXPECT_TRUE(proxy->Valid());
        };
        result.DefaultValueText = defaultValueText;
        result.SetValueText = setValueText;
        result.SetPayload = setPayload;
        return result;
    }

    // Integers are sent in two's complement, low byte first: the short -300 is FED4 and appears as
    // D4 FE. A long takes four bytes whatever its local size. Strings and vectors start with an
    // eight-byte count, so "abc" is 03 and seven zero bytes, then 61 62 63; in a vector of strings
    // each element carries its own count after the outer one.
    std::vector<ValueCase> BasicValueCases(void)
    {
        return {
            Case<double>("mtsDouble", 2.5, "0", "2.5", "00 00 00 00 00 00 04 40"),
            Case<float>("mtsFloat", 0.5f, "0", "0.5", "00 00 00 3F"),
            Case<long>("mtsLong", -2, "0", "-2", "FE FF FF FF"),
            Case<unsigned long>("mtsULong", 4000000000ul, "0", "4000000000", "00 28 6B EE"),
            Case<long long>("mtsLongLong", -5000000000ll, "0", "-5000000000", "00 0E FA D5 FE FF FF FF"),
            Case<int>("mtsInt", -7, "0", "-7", "F9 FF FF FF"),
            Case<unsigned int>("mtsUInt", 65536u, "0", "65536", "00 00 01 00"),
            Case<short>("mtsShort", -300, "0", "-300", "D4 FE"),
            Case<unsigned short>("mtsUShort", 65535, "0", "65535", "FF FF"),
            Case<char>("mtsChar", 'A', std::string(1, '\0'), "A", "41"),
            Case<unsigned char>("mtsUChar", 'z', std::string(1, '\0'), "z", "7A"),
            Case<bool>("mtsBool", true, "0", "1", "01"),
            Case<std::string>("mtsStdString", "abc", "", "abc", "03 00 00 00 00 00 00 00 61 62 63"),
            Case<std::vector<std::string> >("mtsStdStringVecProxy", {"abc", "d"}, "[]", "[abc, d]",
                                            "02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 61 62 63 "
                                            "01 00 00 00 00 00 00 00 64"),
            Case<std::vector<double> >("mtsStdDoubleVecProxy", {1.5, 2.25}, "[]", "[1.5, 2.25]",
                                       "02 00 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F 00 00 00 00 00 00 02 40"),
            Case<std::vector<char> >("mtsStdCharVecProxy", {'h', 'i'}, "[]", "[h, i]",
                                     "02 00 00 00 00 00 00 00 68 69"),
            Case<mtsComponentState>("mtsComponentStateProxy", mtsComponentState::ACTIVE, "constructed", "active",
                                    "03 00 00 00"),
        };
    }
}

TEST(mtsGenericObjectProxy, BasicValuesAreRegisteredAndCreatedByName)
{
    for (const ValueCase & entry : BasicValueCases()) {
        SCOPED_TRACE(entry.Name);
        const std::unique_ptr<mtsGenericObject> set = entry.MakeSet();
        cmnClassServicesBase * services = cmnClassRegister::FindClassServices(entry.Name);
        // Stops the whole test, since the pointer is dereferenced from here on.
        ASSERT_NE(nullptr, services);
        EXPECT_EQ(services, set->Services());
        // Compares addresses, not type names; typeid on the dereferenced pointer gives the dynamic
        // type of the object.
        EXPECT_EQ(set->Services()->TypeInfo(), &typeid(*set));
        EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
        EXPECT_EQ(nullptr, services->GetParentServices());
        EXPECT_EQ(0x33, services->GetLogLoD());
        EXPECT_TRUE(services->HasDynamicCreation());
        EXPECT_TRUE(services->HasDefaultConstructor());
        EXPECT_TRUE(services->HasCopyConstructor());
        EXPECT_FALSE(services->HasOneArgConstructor());
        EXPECT_EQ(nullptr, services->GetArgumentClassServices());
        // Without a one-argument constructor the answer is null, even for an argument of the class
        // itself.
        EXPECT_EQ(nullptr, services->CreateWithArg(*set));

        std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create(entry.Name));
        ASSERT_NE(nullptr, created);
        EXPECT_EQ(services, created->Services());
        // Creation by name uses the default constructor, so the header is the default one, while a
        // proxy built from a value starts out valid.
        EXPECT_EQ(mtsTestDefaultHeaderText + " Value: " + entry.DefaultValueText, created->ToString());
        EXPECT_EQ(mtsTestValidHeaderText + " Value: " + entry.SetValueText, set->ToString());

        EXPECT_EQ("x-timestamp,x-automatic-timestamp,x-valid,x-data", mtsTestRow(*set, ',', true, "x"));
        // Timestamp 0, automatic 1, valid 1, then the value as in the text form. A vector keeps
        // the comma and space between its elements, so its value column can itself contain the
        // delimiter.
        EXPECT_EQ("0,1,1," + entry.SetValueText, mtsTestRow(*set, ',', false, "x"));
        EXPECT_EQ("0 1 1 " + entry.SetValueText, mtsTestRow(*set, ' ', false));

        EXPECT_EQ(mtsTestValidHeaderBytes + " " + entry.SetPayload, mtsTestRawHex(*set));
        const std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(*set);
        ASSERT_NE(nullptr, received);
        EXPECT_EQ(services, received->Services());
        EXPECT_EQ(set->ToString(), received->ToString());
        EXPECT_EQ(mtsTestRawHex(*set), mtsTestRawHex(*received));

        // The value is neither read back from the columns nor exposed as a scalar.
        std::istringstream columns(mtsTestRow(*set, ' ', false));
        EXPECT_FALSE(set->FromStreamRaw(columns, ' '));
        // The three scalars are the header fields, so index 3 is already out of range and answers
        // 0.0, whatever the value is.
        EXPECT_EQ(3u, set->ScalarNumber());
        EXPECT_EQ(0.0, set->Scalar(3));

        entry.CheckReference(entry);
    }
}

// Printing the header leaves the stream's precision at 5, and the value is printed after it. Since
// the value is not in fixed notation, these are significant digits: 3.14159 becomes 3.1416, not
// 3.14159.
TEST(mtsGenericObjectProxy, TextAfterTheHeaderHasFiveDigits)
{
    // Each case writes to the stream itself, so it can set flags first. The boolalpha case shows
    // that the caller's flags are back in force when the value is printed.
    const struct {
        std::function<void(std::ostream &)> write;
        const char * text;
    } cases[] = {
        {[](std::ostream & output) { mtsDouble(3.14159).ToStream(output); }, "3.1416"},
        {[](std::ostream & output) { mtsStdDoubleVecProxy(std::vector<double>{1.0 / 3.0}).ToStream(output); },
         "[0.33333]"},
        {[](std::ostream & output) { output << std::boolalpha; mtsBool(true).ToStream(output); }, "true"},
    };
    for (const auto & entry : cases) {
        std::ostringstream output;
        entry.write(output);
        EXPECT_EQ(mtsTestValidHeaderText + " Value: " + entry.text, output.str());
    }
    std::ostringstream row;
    mtsInt().ToStreamRaw(row, ' ');
    EXPECT_EQ("0 1 0 0", row.str());
}

TEST(mtsGenericObjectProxy, WidthsOnTheWire)
{
    std::stringstream stream;
    mtsLongLong(std::numeric_limits<long long>::min()).SerializeRaw(stream);
    // Eight bytes of timestamp, two flags of one byte each and eight bytes of value.
    EXPECT_EQ(18u, stream.str().size());
    mtsLongLong received;
    received.DeSerializeRaw(stream);
    EXPECT_EQ(std::numeric_limits<long long>::min(), received.Value);

    // A 32-bit long on the wire: a local value beyond it is refused rather than cut.
    std::ostringstream output;
    // The largest long exceeds the wire width only where long has more than 32 bits, which this
    // expectation relies on.
    EXPECT_NE("no exception", cmnTestRuntimeError([&] {
        mtsLong(std::numeric_limits<long>::max()).SerializeRaw(output);
    }));
}

TEST(mtsGenericObjectProxy, AssignKeepsTheTargetsAutomaticTimestamp)
{
    double variable = 2.5;
    mtsGenericObjectProxyRef<double> reference(variable);
    reference.SetTimestamp(7.0);
    reference.SetValid(false);
    mtsDouble target(1.0);
    target.SetAutomaticTimestamp(false);
    // Value, validity and time come from the source. The reference is still automatic, so a copied
    // flag would show as true in the target.
    target.Assign(reference);
    EXPECT_EQ(2.5, target.Value);
    EXPECT_FALSE(target.Valid());
    EXPECT_EQ(7.0, target.Timestamp());
    EXPECT_FALSE(target.AutomaticTimestamp());

    // Into a reference: the caller's variable changes; the reference keeps its own flag.
    mtsDouble source(9.5);
    source.SetTimestamp(3.0);
    source.SetAutomaticTimestamp(false);
    // Writes through to the variable and does not rebind the proxy.
    reference = source;
    EXPECT_EQ(9.5, variable);
    EXPECT_TRUE(reference.Valid());
    EXPECT_EQ(3.0, reference.Timestamp());
    EXPECT_TRUE(reference.AutomaticTimestamp());

    // Copy assignment of value proxies assigns the same way; copy construction takes everything.
    mtsDouble assigned;
    assigned = source;
    EXPECT_EQ(9.5, assigned.Value);
    EXPECT_TRUE(assigned.AutomaticTimestamp());
    EXPECT_EQ(3.0, assigned.Timestamp());
    // The source is manual, so false here means the flag was copied, unlike in the assignment
    // above.
    const mtsDouble copy(source);
    EXPECT_FALSE(copy.AutomaticTimestamp());

    // A plain value: stored and valid, the time untouched.
    mtsStdString text;
    text.SetTimestamp(4.0);
    text = std::string("name");
    EXPECT_EQ("name", text.Value);
    EXPECT_TRUE(text.Valid());
    EXPECT_EQ(4.0, text.Timestamp());
}

TEST(mtsGenericObjectProxy, CopyCreationTakesEitherKindOfProxy)
{
    cmnClassServicesBase * services = mtsStdDoubleVecProxy::ClassServices();
    std::vector<double> variable = {1.0, 2.0, 3.0, 4.0, 5.0};
    mtsGenericObjectProxyRef<std::vector<double> > reference(variable);
    // All three header fields are moved off their initial values, so that any of them leaking into
    // the copy would show.
    reference.SetValid(false);
    reference.SetTimestamp(6.0);
    reference.SetAutomaticTimestamp(false);

    // Opened before the first creation, so the final check for silence covers every creation call
    // in this test.
    cmnLogCapture capture;
    std::unique_ptr<cmnGenericObject> fromReference(services->Create(reference));
    ASSERT_NE(nullptr, fromReference);
    const mtsStdDoubleVecProxy & copy = dynamic_cast<const mtsStdDoubleVecProxy &>(*fromReference);
    // Changed after the copy was made: the copy must still hold 1.0, while the array created
    // further down sees 10.0.
    variable[0] = 10.0;
    EXPECT_EQ(5u, copy.Value.size());
    EXPECT_EQ(1.0, copy.Value[0]);
    // Only the value is taken from a reference proxy; the header is that of a proxy newly built
    // from a value.
    EXPECT_TRUE(copy.Valid());
    EXPECT_EQ(0.0, copy.Timestamp());
    EXPECT_TRUE(copy.AutomaticTimestamp());

    std::unique_ptr<cmnGenericObject> fromValue(services->Create(copy));
    ASSERT_NE(nullptr, fromValue);
    EXPECT_EQ(copy.ToString(), fromValue->ToString());

    size_t count = 3;
    cmnGenericObject * block = services->CreateArray(count, reference);
    ASSERT_NE(nullptr, block);
    // Cast to the real element type before indexing, because stepping through the base type would
    // use the wrong element size.
    mtsStdDoubleVecProxy * elements = static_cast<mtsStdDoubleVecProxy *>(block);
    EXPECT_EQ(10.0, elements[2].Value[0]);
    EXPECT_TRUE(services->DeleteArray(block, count));

    // Another value type, or a generic object of another kind: nothing, silently.
    EXPECT_EQ(nullptr, mtsDouble::ClassServices()->Create(mtsFloat(1.0f)));
    EXPECT_EQ(nullptr, mtsDouble::ClassServices()->Create(mtsComponentStateProxy()));
    EXPECT_EQ("", capture.Text());
}

TEST(mtsGenericObjectProxy, InPlaceCopyCreation)
{
    cmnClassServicesBase * services = mtsStdString::ClassServices();
    mtsStdString existing(std::string(100, 'a'));
    mtsStdString source(std::string("new"));
    source.SetTimestamp(2.0);
    source.SetAutomaticTimestamp(false);
    // The source's whole header comes along, the automatic flag included, where an assignment
    // would keep the target's flag.
    EXPECT_TRUE(services->Create(&existing, source));
    EXPECT_EQ("new", existing.Value);
    EXPECT_EQ(2.0, existing.Timestamp());
    EXPECT_FALSE(existing.AutomaticTimestamp());

    // A reference to the existing object's own value: read before it is destroyed.
    mtsGenericObjectProxyRef<std::string> own(existing.Value);
    // The source's value lives inside the object being replaced. The time goes back to 0 because a
    // reference supplies only its value.
    EXPECT_TRUE(services->Create(&existing, own));
    EXPECT_EQ("new", existing.Value);
    EXPECT_EQ(0.0, existing.Timestamp());

    // A reference proxy reports the value proxy's services but has no room for one.
    std::string variable = "kept";
    mtsGenericObjectProxyRef<std::string> reference(variable);
    EXPECT_FALSE(services->Create(&reference, source));
    EXPECT_FALSE(services->DestroyInPlace(&reference));
    EXPECT_EQ("kept", variable);
    EXPECT_EQ("kept", *reference.GetValuePointer());

    // Different classes: the warning names the existing class first; nothing changes.
    cmnLogCapture capture;
    mtsDouble number(1.5);
    // Refused like a mismatch in ordinary copy creation, but with a warning instead of silence.
    EXPECT_FALSE(mtsDouble::ClassServices()->Create(&number, mtsFloat(2.5f)));
    EXPECT_EQ(1.5, number.Value);
    EXPECT_EQ("-W cmnClassServices::Create with in-place new called for different classes, existing = mtsDouble, other = mtsFloat\n",
              capture.Text());
}
