#include <cmnDynamicCast.h>

#include <gtest/gtest.h>

namespace {
    class castTestBase
    {
    public:
        virtual ~castTestBase() = default;
    };
    // the usual argument class
    class castTestLeaf: public castTestBase
    {
    };
    // derives from the usual class: found by the hierarchy walk, not by the type identity
    class castTestDerivedLeaf: public castTestLeaf
    {
    };
    class castTestOther: public castTestBase
    {
    };
    // the base's subobject does not start the object: the static cast must adjust the address
    class castTestPadding
    {
    public:
        virtual ~castTestPadding() = default;
        double Padding = 0.0;
    };
    class castTestOffset: public castTestPadding, public castTestBase
    {
    };
}

// Whatever the object, the answer is dynamic_cast's: the exact class's shortcut changes the cost,
// never the result.
TEST(cmnDynamicCast, AnswersWhatDynamicCastAnswers)
{
    castTestBase base;
    castTestLeaf leaf;
    castTestDerivedLeaf derivedLeaf;
    castTestOther other;
    castTestBase * const objects[] = {&base, &leaf, &derivedLeaf, &other, nullptr};
    for (castTestBase * object : objects) {
        EXPECT_EQ(dynamic_cast<castTestLeaf *>(object), cmnDynamicCast<castTestLeaf *>(object));
        const castTestBase * constObject = object;
        EXPECT_EQ(dynamic_cast<const castTestLeaf *>(constObject), cmnDynamicCast<const castTestLeaf *>(constObject));
        // a base target with the likely class named
        EXPECT_EQ(dynamic_cast<castTestBase *>(object), (cmnDynamicCast<castTestBase *, castTestLeaf>(object)));
    }
    EXPECT_EQ(&leaf, cmnDynamicCast<castTestLeaf *>(static_cast<castTestBase *>(&leaf)));
    EXPECT_EQ(&derivedLeaf, cmnDynamicCast<castTestLeaf *>(static_cast<castTestBase *>(&derivedLeaf)));

    castTestOffset offset;
    castTestBase * inside = &offset;
    ASSERT_NE(static_cast<void *>(inside), static_cast<void *>(&offset));
    EXPECT_EQ(&offset, cmnDynamicCast<castTestOffset *>(inside));
    EXPECT_EQ(dynamic_cast<castTestPadding *>(inside), (cmnDynamicCast<castTestPadding *, castTestOffset>(inside)));
}
