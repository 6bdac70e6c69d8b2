/*
 * Checks the wrapper classes that turn plain C++ values into generic objects, from their
 * registration to their text and byte forms. The helpers put a wrapper through a string stream,
 * and the tests compare the resulting text, hex bytes or restored Data with fixed expectations.
 * Class services, reached by name or through ClassServices(), create, copy and destroy the
 * objects, and their answers to an object of another class are checked too. A log capture stands
 * around the calls whose log lines matter, since it collects only what is logged while it exists.
 * The last test covers the text form of a list of strings.
 */
#include "cmnLogCapture.h"
#include "cmnSerializeTestHelpers.h"

#include <cmnClassRegister.h>
#include <cmnGenericObjectProxy.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {
    // A fresh stream for each call, so the text shows the default format: decimal, six significant
    // digits, bool as a digit.
    template <class _wrapper>
    std::string Text(const _wrapper & wrapper)
    {
        std::ostringstream output;
        wrapper.ToStream(output);
        return output.str();
    }

    template <class _wrapper>
    std::string WrapperRawBytes(const _wrapper & wrapper)
    {
        std::ostringstream output;
        wrapper.SerializeRaw(output);
        return cmnTestHex(output.str());
    }

    // Values that must survive the byte form: the extremes that the wire width allows.
    template <class _wrapper>
    void ExpectByteFormRoundTrip(typename _wrapper::value_type low, typename _wrapper::value_type high)
    {
        // The peek at the end proves that reading took as many bytes as writing produced; equal
        // values alone would not show a surplus.
        for (const auto value : {low, high}) {
            std::stringstream stream;
            _wrapper(value).SerializeRaw(stream);
            _wrapper result;
            result.DeSerializeRaw(stream);
            EXPECT_EQ(value, result.Data) << _wrapper::ClassServices()->GetName();
            EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());
        }
    }

    template <class _wrapper>
    void ExpectWrapperExtremesRoundTrip(void)
    {
        // lowest() and not min(), because for double min() is the smallest positive normal value
        // and not the most negative one. For bool the pair is false and true.
        typedef typename _wrapper::value_type value_type;
        ExpectByteFormRoundTrip<_wrapper>(std::numeric_limits<value_type>::lowest(),
                                          std::numeric_limits<value_type>::max());
    }
}

TEST(cmnGenericObjectProxy, TwelveRegisteredWrappers)
{
    // The macro list is expanded once per wrapper, giving its name as text, its services and its
    // type_info. A type added to the list is thus tested here without further code, but the
    // expected count of twelve must change with it.
    const struct {
        const char * name;
        cmnClassServicesBase * services;
        const std::type_info & type;
    } wrappers[] = {
#define WRAPPER_ENTRY(name, type) {#name, name::ClassServices(), typeid(name)},
        CMN_GENERIC_OBJECT_PROXY_TYPES(WRAPPER_ENTRY)
#undef WRAPPER_ENTRY
    };
    EXPECT_EQ(12u, sizeof(wrappers) / sizeof(wrappers[0]));
    for (const auto & entry : wrappers) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.services, cmnClassRegister::FindClassServices(entry.name));
        EXPECT_EQ(entry.name, entry.services->GetName());
        // Compares addresses, so the services must return the very type_info that typeid gives,
        // not merely an equal one.
        EXPECT_EQ(&entry.type, entry.services->TypeInfo());
        EXPECT_EQ("orvexCommon", entry.services->GetLibraryName());
        EXPECT_EQ(nullptr, entry.services->GetParentServices());
        EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, entry.services->GetLogLoD());
        EXPECT_TRUE(entry.services->HasDynamicCreation());
        EXPECT_TRUE(entry.services->HasDefaultConstructor());
        EXPECT_TRUE(entry.services->HasCopyConstructor());
        EXPECT_FALSE(entry.services->HasOneArgConstructor());
        EXPECT_EQ(nullptr, entry.services->GetArgumentClassServices());
        // An object created by name belongs to the caller, hence the unique_ptr. It then serves as
        // the argument for CreateWithArg, which answers null for these classes without a
        // one-argument constructor.
        std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create(entry.name));
        ASSERT_NE(nullptr, created);
        EXPECT_EQ(entry.services, created->Services());
        EXPECT_EQ(nullptr, entry.services->CreateWithArg(*created));
    }
}

TEST(cmnGenericObjectProxy, TextOutputUsesTheStreamAsItStands)
{
    EXPECT_EQ("1234.57", Text(cmnDouble(1234.56789)));
    EXPECT_EQ("A", Text(cmnChar(65)));
    EXPECT_EQ("B", Text(cmnUChar(66)));
    EXPECT_EQ("1", Text(cmnBool(true)));
    EXPECT_EQ("-5", Text(cmnShort(-5)));
    EXPECT_EQ("18446744073709551615", Text(cmnULongLong(std::numeric_limits<unsigned long long>::max())));
    std::ostringstream formatted;
    formatted.precision(3);
    formatted << std::boolalpha;
    // A width lasts for one insertion only, while precision and boolalpha persist. The double is
    // padded to "  3.14" and uses the width up, so "false" follows without padding.
    formatted.width(6);
    cmnDouble(3.14159).ToStream(formatted);
    cmnBool(false).ToStream(formatted);
    EXPECT_EQ("  3.14false", formatted.str());

    std::ostringstream header, emptyPrefix, data;
    // With the third argument true only a heading is written, the prefix followed by "-data", and
    // the value is left out. With false only the value is written and the prefix is ignored. The
    // delimiter appears in neither, as there is a single column.
    cmnInt(42).ToStreamRaw(header, ',', true, "pos");
    cmnInt(42).ToStreamRaw(emptyPrefix, ',', true);
    cmnInt(42).ToStreamRaw(data, ',', false, "pos");
    EXPECT_EQ("pos-data", header.str());
    EXPECT_EQ("-data", emptyPrefix.str());
    EXPECT_EQ("42", data.str());
}

TEST(cmnGenericObjectProxy, TextInputReportsTheStreamStateAndKeepsItUsable)
{
    cmnInt number;
    // The number ends at the space, which stays in the stream, so the end is not touched and the
    // answer is true.
    std::istringstream followed("42 7");
    EXPECT_TRUE(number.FromStreamRaw(followed, ','));
    EXPECT_EQ(42, number.Data);
    EXPECT_EQ(' ', followed.peek());

    std::istringstream atEnd("42");
    // False does not mean that nothing was read: looking for more digits hits the end of the
    // stream, which counts as a failure although Data already holds 42. The state is cleared
    // afterwards, so the caller must use the returned value and not the stream to learn the
    // outcome.
    EXPECT_FALSE(number.FromStreamRaw(atEnd));
    EXPECT_EQ(42, number.Data);
    EXPECT_TRUE(atEnd.good());

    std::istringstream letters("abc");
    // A failed conversion also leaves the stream good, with the offending letter still unread.
    EXPECT_FALSE(number.FromStreamRaw(letters));
    EXPECT_TRUE(letters.good());
    EXPECT_EQ('a', letters.peek());

    cmnChar character;
    // Extracting a character skips blanks and does not look beyond the one it takes, so the answer
    // is true even though 'x' is the last byte. A number in the same place would give false.
    std::istringstream blanks("  x");
    EXPECT_TRUE(character.FromStreamRaw(blanks));
    EXPECT_EQ('x', character.Data);

    cmnBool flag;
    // Without boolalpha only digits are accepted for a bool. The "1 " below carries a blank so
    // that the end of the stream is not met.
    std::istringstream word("true");
    EXPECT_FALSE(flag.FromStreamRaw(word));
    std::istringstream digit("1 ");
    EXPECT_TRUE(flag.FromStreamRaw(digit));
    EXPECT_TRUE(flag.Data);

    cmnDouble real;
    std::istringstream scientific("-1.5e3\n");
    EXPECT_TRUE(real.FromStreamRaw(scientific));
    EXPECT_EQ(-1500.0, real.Data);
}

TEST(cmnGenericObjectProxy, ByteFormWidths)
{
    // The low byte comes first: 0x1234 is written as 34 12.
    EXPECT_EQ("34 12", WrapperRawBytes(cmnShort(0x1234)));
    EXPECT_EQ("00 00 00 00 00 00 F0 3F", WrapperRawBytes(cmnDouble(1.0)));
    // Four bytes, even where long has eight in memory.
    EXPECT_EQ("FF FF FF FF", WrapperRawBytes(cmnLong(-1)));
    EXPECT_EQ("78 56 34 12", WrapperRawBytes(cmnULong(0x12345678)));
    EXPECT_EQ("FE FF FF FF FF FF FF FF", WrapperRawBytes(cmnLongLong(-2)));
    EXPECT_EQ("01 00 00 00 00 00 00 00", WrapperRawBytes(cmnULongLong(1)));
    EXPECT_EQ("FF FF FF 7F", WrapperRawBytes(cmnInt(INT32_MAX)));
    EXPECT_EQ("00 00 00 80", WrapperRawBytes(cmnUInt(0x80000000u)));
    EXPECT_EQ("FF FF", WrapperRawBytes(cmnUShort(0xFFFF)));
    EXPECT_EQ("41", WrapperRawBytes(cmnChar('A')));
    EXPECT_EQ("FF", WrapperRawBytes(cmnUChar(255)));
    EXPECT_EQ("01", WrapperRawBytes(cmnBool(true)));
}

TEST(cmnGenericObjectProxy, ByteFormRoundTripsEveryType)
{
    ExpectWrapperExtremesRoundTrip<cmnDouble>();
    ExpectWrapperExtremesRoundTrip<cmnLongLong>();
    ExpectWrapperExtremesRoundTrip<cmnULongLong>();
    ExpectWrapperExtremesRoundTrip<cmnInt>();
    ExpectWrapperExtremesRoundTrip<cmnUInt>();
    ExpectWrapperExtremesRoundTrip<cmnShort>();
    ExpectWrapperExtremesRoundTrip<cmnUShort>();
    ExpectWrapperExtremesRoundTrip<cmnChar>();
    ExpectWrapperExtremesRoundTrip<cmnUChar>();
    ExpectWrapperExtremesRoundTrip<cmnBool>();
    // long and unsigned long are 32 bits wide on the wire.
    ExpectByteFormRoundTrip<cmnLong>(INT32_MIN, INT32_MAX);
    ExpectByteFormRoundTrip<cmnULong>(0, UINT32_MAX);
    std::ostringstream output;
    // One below INT32_MIN is -2147483649, which a 64-bit long holds but four bytes cannot. Writing
    // must throw rather than cut the value. The cast comes before the subtraction, which would
    // overflow in int.
    EXPECT_EQ("cmnSerializeRaw(_elementType): value does not fit its 4 bytes on the wire, _elementType = long",
              cmnTestRuntimeError([&] { cmnLong(static_cast<long>(INT32_MIN) - 1).SerializeRaw(output); }));
}

TEST(cmnGenericObjectProxy, ByteFormFailures)
{
    cmnLogCapture capture;
    cmnInt number(9);
    // One byte short of the four that an int needs.
    std::istringstream threeBytes(cmnTestBytes("01 02 03"));
    const std::string message = cmnTestRuntimeError([&] { number.DeSerializeRaw(threeBytes); });
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = int", message);
    // The exception's message must also reach the log as an error line, so the capture has to be
    // in place before the throw.
    EXPECT_NE(std::string::npos, capture.Text().find("E- cmnThrow with std::exception (" + message + ")\n"));

    std::ostringstream failed;
    // A stream that has already failed refuses the write, which must surface as an exception and
    // not pass silently.
    failed.setstate(std::ios_base::failbit);
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnBool(true).SerializeRaw(failed); }));
}

TEST(cmnGenericObjectProxy, NoScalars)
{
    const cmnDouble value(1.0);
    EXPECT_EQ(0u, value.ScalarNumber());
    EXPECT_FALSE(value.ScalarNumberIsFixed());
    // With zero scalars even index 0 is out of range.
    EXPECT_THROW(value.Scalar(0), std::out_of_range);
    EXPECT_THROW(value.ScalarDescription(0), std::out_of_range);
}

TEST(cmnGenericObjectProxy, FactoryOperationsTestTheExactClass)
{
    cmnLogCapture capture;
    cmnClassServicesBase * intServices = cmnInt::ClassServices();
    cmnInt existing(1);
    const cmnInt other(2);
    const cmnDouble otherClass(2.5);
    // Asked for a new object or array from another class, the services answer null and log
    // nothing; the same silence holds for destroying a null pointer.
    EXPECT_EQ(nullptr, intServices->Create(otherClass));
    EXPECT_EQ(nullptr, intServices->CreateArray(3, otherClass));
    EXPECT_FALSE(intServices->DestroyInPlace(nullptr));
    EXPECT_EQ("", capture.Text());

    // In-place creation is stricter: a source of another class gives false and a warning naming
    // both classes, and the existing object keeps its value 1.
    EXPECT_FALSE(intServices->Create(&existing, otherClass));
    EXPECT_EQ(1, existing.Data);
    EXPECT_EQ("-W cmnClassServices::Create with in-place new called for different classes, "
              "existing = cmnInt, other = cmnDouble\n", capture.Text());
    cmnInt * address = &existing;
    EXPECT_TRUE(intServices->Create(&existing, other));
    EXPECT_EQ(address, &existing);
    EXPECT_EQ(2, existing.Data);

    std::unique_ptr<cmnGenericObject> copy(intServices->Create(other));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, dynamic_cast<cmnInt &>(*copy).Data);

    cmnGenericObject * block = intServices->CreateArray(3, other);
    ASSERT_NE(nullptr, block);
    // Elements are reached through cmnInt, because indexing the base pointer would step by the
    // size of cmnGenericObject.
    cmnInt * typed = dynamic_cast<cmnInt *>(block);
    ASSERT_NE(nullptr, typed);
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(2, typed[index].Data);
    }
    // Given to the services of another class, the block is left alone.
    size_t count = 3;
    EXPECT_FALSE(cmnDouble::ClassServices()->DeleteArray(block, count));
    EXPECT_EQ(typed, block);
    EXPECT_EQ(3u, count);
    // On success the block pointer and the count, both passed by reference, are reset to null and
    // 0, so the caller keeps no stale pointer.
    EXPECT_TRUE(intServices->DeleteArray(block, count));
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(0u, count);
}

TEST(cmnGenericObjectProxy, TextFormOfAListOfStrings)
{
    // Elements are joined by ", " without quotes or escapes, so the text cannot be split back
    // reliably: the last list has three elements, yet its text reads like four.
    const struct {
        std::vector<std::string> list;
        const char * text;
    } cases[] = {
        {{}, "[]"},
        {{"x"}, "[x]"},
        {{"a", "b"}, "[a, b]"},
        {{"", "c, d", "]"}, "[, c, d, ]]"},
    };
    for (const auto & entry : cases) {
        std::ostringstream output;
        // The operator must return the stream it was given, or chained output would go elsewhere.
        EXPECT_EQ(&output, &(output << entry.list));
        EXPECT_EQ(entry.text, output.str());
    }
}
