// Vectors move as one block straight to or from a string or text buffer when they can: count and
// elements together for a dynamic vector read into one of that size, every element's wire image
// for bool and long. On every buffer, whole or cut anywhere, the outcome must be that of the
// elements one by one through the stream's own write and read.
#include <vctSerializeRaw.h>

#include "cmnLogCapture.h"
#include "cmnRawPathsTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {
    template <class _vectorType>
    std::string Describe(const _vectorType & vector)
    {
        std::ostringstream text;
        text << vector.size() << ":";
        for (size_t index = 0; index < vector.size(); ++index) {
            text << " " << +vector[index];
        }
        return text.str();
    }

    template <class _elementType>
    vctDynamicVector<_elementType> Filled(size_t size, int seed)
    {
        vctDynamicVector<_elementType> vector(size);
        for (size_t index = 0; index < size; ++index) {
            const int value = seed + 37 * static_cast<int>(index);
            vector[index] = std::is_same<_elementType, bool>::value ? static_cast<_elementType>(value % 2)
                                                                   : static_cast<_elementType>(value);
        }
        return vector;
    }

    // Written on every buffer, then read back, cut anywhere, into targets of the same size (the
    // whole block at once), of another size and empty (count first, then the elements).
    template <class _elementType>
    void ExpectSameOnEveryBuffer(const vctDynamicVector<_elementType> & source)
    {
        const cmnTestWriteOutcome written = cmnTestExpectSameWrites([&](std::ostream & output) {
            cmnSerializeRaw(output, source);
        });
        ASSERT_EQ("no exception", written.Error);
        for (const size_t targetSize : {source.size(), source.size() + 2, size_t(0)}) {
            SCOPED_TRACE("target of " + std::to_string(targetSize));
            cmnTestExpectSameReads<vctDynamicVector<_elementType>>(
                written.Bytes, [targetSize] { return Filled<_elementType>(targetSize, 3); },
                [](std::istream & input, vctDynamicVector<_elementType> & target) { cmnDeSerializeRaw(input, target); },
                Describe<vctDynamicVector<_elementType>>);
        }
    }
}

TEST(vctSerializeRawPaths, DynamicVectorsOnEveryBuffer)
{
    cmnLogCapture capture;
    ExpectSameOnEveryBuffer(Filled<double>(5, -20));
    ExpectSameOnEveryBuffer(Filled<int>(4, -100));
    ExpectSameOnEveryBuffer(Filled<bool>(5, 1));
    ExpectSameOnEveryBuffer(Filled<long>(3, -9));
    ExpectSameOnEveryBuffer(Filled<unsigned char>(6, 200));
    ExpectSameOnEveryBuffer(vctDynamicVector<double>());
}

// A long that does not fit its 4 wire bytes stops the vector at that element, count and the
// elements before it written; a bool is written as 0 or 1 and any byte but 0 reads as true.
TEST(vctSerializeRawPaths, ConvertedElementsAsTheElementsGiveThem)
{
    cmnLogCapture capture;
    if (sizeof(long) > 4) {
        vctDynamicVector<long> longs = Filled<long>(4, 5);
        longs[2] = static_cast<long>(std::numeric_limits<int32_t>::max()) + 1;
        const cmnTestWriteOutcome refused = cmnTestExpectSameWrites([&](std::ostream & output) {
            cmnSerializeRaw(output, longs);
        });
        EXPECT_EQ("cmnSerializeRaw(_elementType): value does not fit its 4 bytes on the wire, _elementType = long",
                  refused.Error);
        EXPECT_EQ("04 00 00 00 00 00 00 00 05 00 00 00 2A 00 00 00", cmnTestHex(refused.Bytes));
    }

    const std::string flags = cmnTestBytes("03 00 00 00 00 00 00 00 02 00 FF");
    for (const size_t targetSize : {size_t(3), size_t(1)}) {
        cmnTestExpectSameReads<vctDynamicVector<bool>>(
            flags, [targetSize] { return Filled<bool>(targetSize, 0); },
            [](std::istream & input, vctDynamicVector<bool> & target) { cmnDeSerializeRaw(input, target); },
            Describe<vctDynamicVector<bool>>);
    }
    std::istringstream input(flags);
    vctDynamicVector<bool> target(3, false);
    cmnDeSerializeRaw(input, target);
    EXPECT_EQ("3: 1 0 1", Describe(target));
}

// Fixed-size vectors read and written element-wise (their own SerializeRaw), contiguous and
// strided: the elements in index order, whatever the stride.
TEST(vctSerializeRawPaths, FixedSizeAndStridedVectorsOnEveryBuffer)
{
    cmnLogCapture capture;
    typedef vctFixedSizeVector<double, 6> Storage;
    Storage storage(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    const vctFixedSizeVectorRef<double, 3, 2> everyOther(storage.Pointer());
    const cmnTestWriteOutcome strided = cmnTestExpectSameWrites([&](std::ostream & output) {
        everyOther.SerializeRaw(output);
    });
    std::ostringstream expected;
    cmnSerializeRaw(expected, 1.0);
    cmnSerializeRaw(expected, 3.0);
    cmnSerializeRaw(expected, 5.0);
    EXPECT_EQ(cmnTestHex(expected.str()), cmnTestHex(strided.Bytes));

    // Read through the strided view: only every other element of the storage changes.
    const std::string sent = strided.Bytes;
    cmnTestExpectSameReads<Storage>(sent, [] { return Storage(-1.0); }, [](std::istream & input, Storage & target) {
        vctFixedSizeVectorRef<double, 3, 2> view(target.Pointer());
        view.DeSerializeRaw(input);
    }, [](const Storage & target) {
        std::ostringstream text;
        for (size_t index = 0; index < 6; ++index) {
            text << target[index] << " ";
        }
        return text.str();
    });

    const vctFixedSizeVector<long, 3> longs(-1L, 2L, 3L);
    const cmnTestWriteOutcome longBytes = cmnTestExpectSameWrites([&](std::ostream & output) { longs.SerializeRaw(output); });
    EXPECT_EQ("FF FF FF FF 02 00 00 00 03 00 00 00", cmnTestHex(longBytes.Bytes));
    typedef vctFixedSizeVector<long, 3> Longs;
    cmnTestExpectSameReads<Longs>(longBytes.Bytes, [] { return Longs(7L); },
                                  [](std::istream & input, Longs & target) { target.DeSerializeRaw(input); },
                                  [](const Longs & target) {
                                      return std::to_string(target[0]) + " " + std::to_string(target[1]) + " "
                                          + std::to_string(target[2]);
                                  });

    // A dynamic view with a stride writes its count and its elements in index order.
    vctDynamicVectorRef<double> dynamicView(3, storage.Pointer() + 1, 2);
    const cmnTestWriteOutcome dynamicBytes = cmnTestExpectSameWrites([&](std::ostream & output) {
        dynamicView.SerializeRaw(output);
    });
    std::ostringstream counted;
    cmnSerializeRaw(counted, std::vector<double>{2.0, 4.0, 6.0});
    EXPECT_EQ(cmnTestHex(counted.str()), cmnTestHex(dynamicBytes.Bytes));
}
