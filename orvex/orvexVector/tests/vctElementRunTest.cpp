// The shared element run: a plain copy between disjoint runs is one memory copy, other
// operations and overlapping runs keep the element loop in ascending order.
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>
#include <vctElementRun.h>
#include <vctOpNegation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(vctElementRun, CopiesMatchTheElementLoop)
{
    const std::vector<long> values{5, -7, 11, 0, 42, -1};
    // Disjoint runs: every element arrives, whatever the path.
    std::vector<long> copy(values.size(), 9);
    vctElementRun::Copy<vctOpIdentity<long> >(copy.data(), values.data(), values.size());
    EXPECT_EQ(values, copy);
    std::vector<long> negated(values.size(), 9);
    vctElementRun::Copy<vctOpNegation<long> >(negated.data(), values.data(), values.size());
    EXPECT_EQ((std::vector<long>{-5, 7, -11, 0, -42, 1}), negated);
    std::vector<std::string> words{"a", "bc", "def"};
    std::vector<std::string> wordsCopy(3);
    vctElementRun::Copy<vctOpIdentity<std::string> >(wordsCopy.data(), words.data(), words.size());
    EXPECT_EQ(words, wordsCopy);

    // Overlapping runs, output one element after input: the ascending loop carries the first
    // element forward, as element-by-element assignment does.
    std::vector<long> shifted(values);
    vctElementRun::Copy<vctOpIdentity<long> >(shifted.data() + 1, shifted.data(), 5);
    EXPECT_EQ(std::vector<long>(6, 5), shifted);
    // Output one element before input: each element moves down by one.
    std::vector<long> down(values);
    vctElementRun::Copy<vctOpIdentity<long> >(down.data(), down.data() + 1, 5);
    EXPECT_EQ((std::vector<long>{-7, 11, 0, 42, -1, -1}), down);

    // Through a vector's Assign, which takes the run for contiguous operands.
    vctDynamicVector<long> source(1000, 3L);
    source[999] = -4;
    vctDynamicVector<long> destination(1000, 0L);
    destination.Assign(source);
    EXPECT_EQ(3, destination[0]);
    EXPECT_EQ(-4, destination[999]);
}
