#include "cmnLogCapture.h"

#include <mtsGenericObjectProxy.h>
#include <mtsQueue.h>
#include <mtsQueueGeneric.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {
    // the elements, oldest first, taken out of the ring
    std::vector<int> Drain(mtsQueue<int> & queue)
    {
        std::vector<int> elements;
        int element = 0;
        while (queue.Get(element)) {
            elements.push_back(element);
        }
        return elements;
    }
}

TEST(mtsQueue, ASizeOfNSlotsHoldsNMinusOneInOrderAcrossTheWrap)
{
    struct Case { size_t Size; size_t Capacity; };
    for (const Case & c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 4}, Case{64, 63}}) {
        SCOPED_TRACE(c.Size);
        mtsQueue<int> queue(c.Size, -1);
        EXPECT_EQ(c.Size, queue.GetSize());
        EXPECT_TRUE(queue.IsEmpty());
        EXPECT_EQ(nullptr, queue.Peek());
        EXPECT_FALSE(queue.Get());
        // three rounds, so that both positions wrap
        int next = 0;
        for (int round = 0; round < 3; ++round) {
            std::vector<int> expected;
            for (size_t i = 0; i < c.Capacity; ++i) {
                ASSERT_TRUE(queue.Put(next));
                expected.push_back(next++);
            }
            EXPECT_FALSE(queue.Put(1000));
            EXPECT_EQ(c.Capacity, queue.GetNumberOfElements());
            if (c.Capacity > 0) {
                EXPECT_EQ(expected.front(), *queue.Peek());
            }
            EXPECT_EQ(expected, Drain(queue));
            EXPECT_TRUE(queue.IsEmpty());
        }
    }
}

TEST(mtsQueue, UnPutTakesBackTheNewestElementOnly)
{
    mtsQueue<int> queue(4, 0);
    EXPECT_FALSE(queue.UnPutNewest());
    // move the positions so that the newest element sits on slot 0 after a wrap
    for (int i = 0; i < 3; ++i) {
        queue.Put(i);
        queue.Get();
    }
    queue.Put(10);
    queue.Put(11);
    EXPECT_TRUE(queue.UnPutNewest());
    queue.Put(12);
    EXPECT_EQ((std::vector<int>{10, 12}), Drain(queue));
    queue.Put(20);
    EXPECT_TRUE(queue.UnPutNewest());
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(mtsQueue, PayloadSlotsAreAssignedInPlace)
{
    mtsDouble prototype(0.0);
    prototype.SetAutomaticTimestamp(false);
    mtsQueue<mtsDouble> queue(3, prototype);
    mtsDouble value(2.5);
    value.SetTimestamp(4.0);
    double referred = 7.0;
    const mtsGenericObjectProxyRef<double> reference(referred);
    ASSERT_TRUE(queue.Put(value));
    ASSERT_TRUE(queue.Put(static_cast<const mtsGenericObjectProxyBase<double> &>(reference)));
    const mtsDouble * first = queue.Peek();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(2.5, first->Value);
    EXPECT_EQ(4.0, first->Timestamp());
    EXPECT_TRUE(first->Valid());
    // the slot's own flag stays: it belongs to the owner
    EXPECT_FALSE(first->AutomaticTimestamp());
    queue.Get();
    EXPECT_EQ(7.0, queue.Peek()->Value);
}

// One writer and one reader thread: a million numbers arrive once each, in order.
TEST(mtsQueue, TwoThreadsPassAMillionElementsInOrder)
{
    const int count = 1000000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    mtsQueue<int> queue(64, -1);
    std::thread writer([&]() {
        for (int i = 0; i < count && std::chrono::steady_clock::now() < deadline;) {
            if (queue.Put(i)) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    int expected = 0;
    int outOfOrder = 0;
    while (expected < count && std::chrono::steady_clock::now() < deadline) {
        const int * element = queue.Peek();
        if (!element) {
            std::this_thread::yield();
            continue;
        }
        if (*element != expected) {
            ++outOfOrder;
        }
        ++expected;
        queue.Get();
    }
    writer.join();
    EXPECT_EQ(count, expected);
    EXPECT_EQ(0, outOfOrder);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(mtsQueueGeneric, HoldsAsManyObjectsAsItsSizeAndRefusesOtherClasses)
{
    mtsQueueGeneric queue;
    EXPECT_EQ(1u, queue.GetSize());
    EXPECT_EQ(0u, queue.GetAvailable());
    EXPECT_FALSE(queue.Put(mtsDouble(1.0)));
    EXPECT_EQ(nullptr, queue.Peek());

    queue.SetSize(64, mtsDouble(0.0));
    EXPECT_EQ(64u, queue.GetAvailable());
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(queue.Put(mtsDouble(i)));
    }
    EXPECT_FALSE(queue.Put(mtsDouble(64.0)));
    const mtsGenericObject * oldest = queue.Peek();
    ASSERT_NE(nullptr, oldest);
    EXPECT_EQ(0.0, dynamic_cast<const mtsDouble &>(*oldest).Value);
    // the objects are made once and reused
    queue.Get();
    ASSERT_TRUE(queue.Put(mtsDouble(100.0)));
    EXPECT_TRUE(queue.UnPutNewest());
    EXPECT_EQ(63u, queue.GetNumberOfElements());

    cmnLogCapture capture;
    mtsQueueGeneric small;
    small.SetSize(2, mtsDouble(0.0));
    EXPECT_FALSE(small.Put(mtsFloat(1.0f)));
    EXPECT_NE(std::string::npos, capture.Text().find("cmnClassServices::Create with in-place new called for different classes, existing = mtsDouble, other = mtsFloat"));
    EXPECT_NE(std::string::npos, capture.Text().find("mtsQueueGeneric::Put failed for mtsFloat"));
    EXPECT_TRUE(small.IsEmpty());
}

TEST(mtsQueueGeneric, ANewClassIsLoggedAndRefillsEverySlot)
{
    mtsQueueGeneric queue;
    queue.SetSize(3, mtsDouble(1.0));
    queue.Put(mtsDouble(2.0));
    cmnLogCapture capture;
    queue.SetSize(3, mtsStdString("prototype"));
    EXPECT_NE(std::string::npos,
              capture.Text().find("mtsQueueGeneric::SetSize: type of elements expected \"mtsDouble\", now using \"mtsStdString\""));
    EXPECT_TRUE(queue.IsEmpty());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(queue.Put(mtsStdString("text")));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(nullptr, dynamic_cast<const mtsStdString *>(queue.Peek()));
        queue.Get();
    }
    EXPECT_FALSE(queue.Put(mtsDouble(1.0)));
}
