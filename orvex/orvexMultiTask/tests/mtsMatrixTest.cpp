// Registered matrices of run-time size: every registered name, the row-by-row forms whatever the
// storage order, and the sizes a reader refuses.
#include "mtsRegisteredTypesTestHelpers.h"

#include <mtsMatrix.h>

#include <gtest/gtest.h>

#include <string>

namespace {
    // rows x cols elements 1, 2, 3 ... row by row, in the given storage order.
    mtsIntMat Counting(size_t rows, size_t cols, bool rowMajor)
    {
        mtsIntMat matrix(rows, cols, rowMajor);
        int value = 1;
        for (size_t row = 0; row < rows; ++row) {
            for (size_t col = 0; col < cols; ++col) {
                matrix.Element(row, col) = value++;
            }
        }
        return matrix;
    }

    std::string Sizes(unsigned long long rows, unsigned long long cols)
    {
        std::string bytes;
        for (unsigned long long size : {rows, cols}) {
            for (int index = 0; index < 8; ++index) {
                bytes.push_back(static_cast<char>(size >> (8 * index)));
            }
        }
        return bytes;
    }
}

TEST(mtsMatrix, EveryNameIsCreatedByNameEmpty)
{
    const char * names[] = {"mtsDoubleMat", "mtsFloatMat", "mtsLongMat", "mtsULongMat", "mtsIntMat", "mtsUIntMat",
                            "mtsShortMat", "mtsUShortMat", "mtsCharMat", "mtsUCharMat", "mtsBoolMat"};
    for (const char * name : names) {
        std::unique_ptr<mtsGenericObject> created = mtsTestRegisteredByName(name, 16);
        ASSERT_NE(nullptr, created) << name;
        EXPECT_EQ(std::string(16, '\0'), mtsTestRaw(*created).substr(10)) << name;
        EXPECT_EQ(3u, created->ScalarNumber()) << name;
    }
    EXPECT_EQ(nullptr, cmnClassRegister::FindClassServices("mtsStdStringMat"));
}

TEST(mtsMatrix, FormsOfAKnownMatrix)
{
    mtsDoubleMat matrix(1, 2);
    matrix.Element(0, 0) = 1.5;
    matrix.Element(0, 1) = 2.0;
    EXPECT_EQ(mtsTestDefaultHeaderBytes + " 01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 F8 3F 00 00 00 00 00 00 00 40", mtsTestRawHex(matrix));

    const mtsIntMat square = Counting(2, 2, VCT_ROW_MAJOR);
    EXPECT_EQ(mtsTestDefaultHeaderText + "\n           1            2\n           3            4", square.ToString());
    EXPECT_EQ("p-timestamp,p-automatic-timestamp,p-valid,p-m0_0,p-m0_1,p-m1_0,p-m1_1", mtsTestRow(square, ',', true, "p"));
    EXPECT_EQ("0,1,0,1,2,3,4", mtsTestRow(square, ',', false, "p"));
}

// Written row by row whatever the storage order; read back in the reader's own order.
TEST(mtsMatrix, StorageOrderStaysLocal)
{
    const mtsIntMat columnMajor = Counting(2, 3, VCT_COL_MAJOR);
    const std::string body = mtsTestRaw(columnMajor);
    EXPECT_EQ(body, mtsTestRaw(Counting(2, 3, VCT_ROW_MAJOR)));
    EXPECT_EQ(mtsTestDefaultHeaderBytes + " 02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 "
              "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00", cmnTestHex(body));

    mtsIntMat read;
    mtsTestDeSerialize(read, body);
    EXPECT_EQ(VCT_ROW_MAJOR, read.StorageOrder());
    EXPECT_EQ(body, mtsTestRaw(read));
    EXPECT_EQ(6, read.Element(1, 2));

    EXPECT_EQ(VCT_COL_MAJOR, mtsIntMat(columnMajor).StorageOrder());
    mtsIntMat intoColumnMajor(1, 1, VCT_COL_MAJOR);
    mtsTestDeSerialize(intoColumnMajor, body);
    EXPECT_EQ(VCT_COL_MAJOR, intoColumnMajor.StorageOrder());
    EXPECT_EQ(6, intoColumnMajor.Element(1, 2));

    // No elements, sizes kept.
    mtsTestDeSerialize(read, mtsTestRaw(mtsIntMat(3, 0)));
    EXPECT_EQ(3u, read.rows());
    EXPECT_EQ(0u, read.cols());
}

// Sizes whose product overflows, or that need more bytes than the stream holds, are refused
// before anything is allocated; the matrix keeps its sizes and elements.
TEST(mtsMatrix, RefusesSizesTheStreamCannotHold)
{
    const std::string header = cmnTestBytes(mtsTestDefaultHeaderBytes);
    const std::string refusals[] = {
        header + Sizes(1ull << 33, 1ull << 33),       // product wraps to 0 in 64 bits
        header + Sizes(1ull << 62, 4) + "abcd",      // product wraps to 0 in 64 bits
        header + Sizes(1000, 1000) + std::string(64, '\0'),
        header + Sizes(2, 3) + std::string(5, '\0'),  // 6 elements, 5 bytes
    };
    for (const std::string & body : refusals) {
        mtsIntMat target = Counting(2, 2, VCT_ROW_MAJOR);
        const int * storage = target.Pointer();
        EXPECT_EQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
                  cmnTestRuntimeError([&]() { mtsTestDeSerialize(target, body); }));
        EXPECT_EQ(storage, target.Pointer());
        EXPECT_EQ(2u, target.rows());
        EXPECT_EQ(4, target.Element(1, 1));
    }
}
