/*
 * Checks a map that shares sets of bound functions by name between threads. Adding stores a share
 * of the set, getting hands out another, and removing drops only the map's own, so a set lives
 * until its last user lets go. The tests follow that ownership through use counts and weak
 * pointers, then run lookups and calls on two threads while a third adds and removes the sets.
 */
#include "cmnLogCapture.h"

#include <mtsComponent.h>
#include <mtsFunctionSetMap.h>
#include <mtsInterfaceProvided.h>
#include <mtsManagerComponentClient.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
    typedef mtsManagerComponentClient::InterfaceComponentFunctionType functionSetTestSet;
    typedef mtsFunctionSetMap<functionSetTestSet> functionSetTestMap;
    typedef functionSetTestMap::SetPointer functionSetTestPointer;
}

TEST(mtsFunctionSetMap, AddFindGetRemoveWithTheNamedMapMessages)
{
    functionSetTestMap map("InterfaceComponentFunctionMap");
    const functionSetTestPointer first = std::make_shared<functionSetTestSet>();
    const functionSetTestPointer second = std::make_shared<functionSetTestSet>();
    cmnLogCapture log;
    EXPECT_TRUE(map.AddItem("Arm", first, CMN_LOG_LEVEL_RUN_ERROR));
    // The name decides, not the set: a second set under a taken name is refused and the first one
    // stays.
    EXPECT_FALSE(map.AddItem("Arm", second, CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_NE(std::string::npos, log.Text().find("AddItem: map \"InterfaceComponentFunctionMap\" already contains an item named \"Arm\"."));
    // a refused set is not shared by the map
    EXPECT_EQ(1, second.use_count());
    EXPECT_EQ(first, map.GetItem("Arm", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_TRUE(map.FindItem("Arm"));
    EXPECT_EQ(std::vector<std::string>({"Arm"}), map.GetNames());

    log.Clear();
    // Level 0 makes a miss silent, which suits callers for whom an absent name is normal. The same
    // lookup with an error level below does log.
    EXPECT_EQ(nullptr, map.GetItem("Leg", 0));
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(nullptr, map.GetItem("Leg", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_NE(std::string::npos, log.Text().find("GetItem: can't find \"Leg\" in map \"InterfaceComponentFunctionMap\""));
    EXPECT_FALSE(map.RemoveItem("Leg", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_TRUE(map.RemoveItem("Arm", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_FALSE(map.FindItem("Arm"));
    EXPECT_EQ(1, first.use_count());
}

TEST(mtsFunctionSetMap, ASetInUseOutlivesItsRemoval)
{
    functionSetTestMap map("map");
    // A weak pointer observes the set without holding a share, so it expires exactly when the last
    // real share is gone.
    std::weak_ptr<functionSetTestSet> watch;
    {
        functionSetTestPointer made = std::make_shared<functionSetTestSet>();
        watch = made;
        ASSERT_TRUE(map.AddItem("Arm", made, CMN_LOG_LEVEL_RUN_ERROR));
    }
    // The local pointer made is gone by now, so the shares are the map's and this one. After the
    // removal below this one alone keeps the set alive.
    functionSetTestPointer inUse = map.GetItem("Arm", 0);
    ASSERT_TRUE(map.RemoveItem("Arm", 0));
    ASSERT_FALSE(watch.expired());
    mtsComponentState state;
    // The set was never bound, so the call answers not bound. That it answers at all shows the set
    // is still usable after its removal.
    EXPECT_EQ(mtsExecutionResult::RESULT_NOT_BOUND, inUse->ComponentGetState(state).GetResult());
    inUse.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(mtsFunctionSetMap, DestroyingTheMapDropsItsShares)
{
    std::weak_ptr<functionSetTestSet> watch;
    {
        functionSetTestMap map("map");
        functionSetTestPointer made = std::make_shared<functionSetTestSet>();
        watch = made;
        map.AddItem("Arm", made, 0);
    }
    EXPECT_TRUE(watch.expired());
}

// Two threads query the state of components while a third adds and removes their sets; a set
// found is used after the lock is gone, possibly after its removal.
TEST(mtsFunctionSetMap, StateQueriesRunWhileSetsAreAddedAndRemoved)
{
    mtsComponent component("Arm");
    ASSERT_TRUE(component.AddInterfaceInternal(false));
    // Every set is bound to this one command of the component, so the component has to outlive the
    // threads that call it.
    mtsCommandRead * getState = component.GetInterfaceProvidedToManager()->GetCommandRead("ComponentGetState");
    ASSERT_NE(nullptr, getState);
    functionSetTestMap map("map");
    const std::vector<std::string> names = {"A", "B", "C", "D"};
    std::atomic<bool> done(false);
    const auto query = [&] {
        mtsComponentState state;
        while (!done.load()) {
            for (const std::string & name : names) {
                // The returned pointer holds a share for the length of the call, so a removal in
                // between cannot destroy the set. A miss is expected here and is skipped.
                if (const functionSetTestPointer set = map.GetItem(name, 0)) {
                    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, set->ComponentGetState(state).GetResult());
                }
            }
        }
    };
    std::thread first(query);
    std::thread second(query);
    for (int round = 0; round < 2000; ++round) {
        for (const std::string & name : names) {
            const functionSetTestPointer set = std::make_shared<functionSetTestSet>();
            // Bind before adding: once the set is in the map a query may call it at once, and an
            // unbound function would answer not bound instead of succeeded.
            set->ComponentGetState.Bind(getState);
            map.AddItem(name, set, 0);
        }
        for (const std::string & name : names) {
            map.RemoveItem(name, 0);
        }
    }
    // Both threads must have ended before the map and the component go out of scope, since the
    // lambda uses them by reference.
    done = true;
    first.join();
    second.join();
    EXPECT_TRUE(map.GetNames().empty());
}
