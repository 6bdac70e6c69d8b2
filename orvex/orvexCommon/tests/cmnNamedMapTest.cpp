/*
 * Checks a map from names to item pointers by its return values and by the exact log and print
 * text it produces. The item types note their creation, destruction and visits in function-local
 * static containers, so a test can tell whether the map deleted or called an item. Tests that
 * compare log text create a capture before the map and clear it between steps, because the text
 * accumulates. Class log masks outlive a single test, so the test that widens one puts it back.
 */
#include "cmnLogCapture.h"

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObjectProxy.h>
#include <cmnNamedMap.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <sstream>
#include <utility>
#include <set>
#include <string>
#include <vector>

// Item types as later holders have them: a base with a virtual destructor and a text form of its
// own, not registered, and a derived kind whose destruction must run too.
class namedMapTestItem
{
public:
    explicit namedMapTestItem(const std::string & label): Label(label) {
        // The set holds a label once, so items alive at the same time need different labels: the
        // first of two equal ones to be destroyed would erase the entry for both.
        Alive().insert(Label);
    }
    virtual ~namedMapTestItem() {
        Alive().erase(Label);
    }
    virtual void ToStream(std::ostream & outputStream) const {
        outputStream << "item " << Label;
    }
    // Takes no arguments and returns nothing, the member function shape the map's ForEach calls
    // are given. The shared list keeps the order of calls across items.
    void Touch(void) {
        Touched().push_back(Label);
    }
    static std::set<std::string> & Alive(void) {
        static std::set<std::string> alive;
        return alive;
    }
    static std::vector<std::string> & Touched(void) {
        static std::vector<std::string> touched;
        return touched;
    }
    // Const, so the destructor erases the same key the constructor inserted.
    const std::string Label;
};

inline std::ostream & operator<<(std::ostream & outputStream, const namedMapTestItem & item)
{
    // Goes through the virtual function, so an item printed by way of a base pointer still gives
    // its derived text.
    item.ToStream(outputStream);
    return outputStream;
}

class namedMapTestDerivedItem: public namedMapTestItem
{
public:
    // The flag belongs to the caller and must outlive the item. It is written only on destruction,
    // so the caller sets it to false first.
    explicit namedMapTestDerivedItem(const std::string & label, bool & destroyed):
        namedMapTestItem(label), Destroyed(destroyed) {}
    ~namedMapTestDerivedItem() override {
        Destroyed = true;
    }
    void ToStream(std::ostream & outputStream) const override {
        outputStream << "derived " << Label;
    }
private:
    bool & Destroyed;
};

// A record printed only through a stream operator, as a function record is.
struct namedMapTestRecord
{
    int Value;
    bool Required;
};

inline std::ostream & operator<<(std::ostream & outputStream, const namedMapTestRecord & record)
{
    return outputStream << "function " << record.Value << (record.Required ? " (required)" : " (optional)");
}

class namedMapTestOwner: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};

CMN_IMPLEMENT_SERVICES(namedMapTestOwner)

TEST(cmnNamedMap, AddingANameTwiceKeepsTheFirstItem)
{
    cmnLogCapture capture;
    cmnNamedMap<namedMapTestItem> map("Commands", true);
    namedMapTestItem * first = new namedMapTestItem("first");
    // Lives on the stack although the map owns its items: a refused add must leave the item with
    // the caller, since deleting this one would be invalid.
    namedMapTestItem rejected("rejected");
    EXPECT_TRUE(map.AddItem("Run", first, CMN_LOG_LEVEL_INIT_ERROR));
    // The refusal is logged at the level passed by this second call, hence the "-W" expected
    // below; the successful add writes nothing.
    EXPECT_FALSE(map.AddItem("Run", &rejected, CMN_LOG_LEVEL_RUN_WARNING));
    EXPECT_EQ(first, map.GetItem("Run", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_EQ(1u, namedMapTestItem::Alive().count("rejected"));
    EXPECT_EQ("-W cmnNamedMap::AddItem: map \"Commands\" already contains an item named \"Run\".\n", capture.Text());
    map.DeleteAll();
    EXPECT_EQ(0u, namedMapTestItem::Alive().count("first"));
}

TEST(cmnNamedMap, FailedLookupsAreFreeLinesUntilAnOwnerIsSet)
{
    cmnLogCapture capture;
    cmnNamedMap<namedMapTestItem> map;
    // With level 0 a failed lookup writes nothing, and the null result is its only sign.
    EXPECT_EQ(nullptr, map.GetItem("absent", 0));
    EXPECT_EQ("", capture.Text());
    EXPECT_EQ(nullptr, map.GetItem("absent", CMN_LOG_LEVEL_RUN_DEBUG));
    EXPECT_FALSE(map.RemoveItem("absent", CMN_LOG_LEVEL_INIT_ERROR));
    // Error levels carry no file and line here.
    EXPECT_EQ("-D cmnNamedMap::GetItem: can't find \"absent\" in map \"undefined\"\n"
              "E- cmnNamedMap::RemoveItem: can't find \"absent\" in map \"undefined\"\n", capture.Text());

    // Free lines follow the function mask.
    capture.Clear();
    capture.SetMasks(CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_NONE);
    EXPECT_EQ(nullptr, map.GetItem("absent", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_EQ("", capture.Text());

    // With an owner, class-level lines of the owner's class, whatever the function mask.
    namedMapTestOwner owner;
    // The function mask is still at none from the step above, so the lines that appear from here
    // on passed without it.
    map.SetOwner(owner);
    EXPECT_EQ(namedMapTestOwner::ClassServices(), map.GetOwnerServices());
    EXPECT_EQ(nullptr, map.GetItem("absent", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_EQ("-E Class namedMapTestOwner: GetItem: can't find \"absent\" in map \"undefined\"\n", capture.Text());
    capture.Clear();
    // Run verbose is 0x40 and the default class mask is 0x33; they share no bit, so the line is
    // dropped until the class mask is widened.
    EXPECT_EQ(nullptr, map.GetItem("absent", CMN_LOG_LEVEL_RUN_VERBOSE));
    EXPECT_EQ("", capture.Text());
    namedMapTestOwner::ClassServices()->SetLogLoD(CMN_LOG_ALLOW_ALL);
    EXPECT_FALSE(map.RemoveItem("absent", CMN_LOG_LEVEL_RUN_VERBOSE));
    namedMapTestOwner::ClassServices()->SetLogLoD(CMN_LOG_ALLOW_DEFAULT);
    EXPECT_EQ("-M Class namedMapTestOwner: RemoveItem: can't find \"absent\" in map \"undefined\"\n", capture.Text());
    EXPECT_EQ(cmnLogger::GetMultiplexer(), map.GetLogMultiplexer());
}

TEST(cmnNamedMap, NullItems)
{
    cmnLogCapture capture;
    cmnNamedMap<namedMapTestItem> map("Processes", true);
    EXPECT_TRUE(map.AddItem("pending", nullptr, CMN_LOG_LEVEL_INIT_ERROR));
    EXPECT_TRUE(map.FindItem("pending"));
    EXPECT_FALSE(map.FindItem("other"));
    // GetItem returns null both for a null item and for an absent name. The empty log checked at
    // the end shows that this counted as a successful lookup; FindItem tells the two apart by
    // return value.
    EXPECT_EQ(nullptr, map.GetItem("pending", CMN_LOG_LEVEL_INIT_ERROR));
    EXPECT_TRUE(map.RemoveItem("pending", CMN_LOG_LEVEL_INIT_ERROR));
    EXPECT_FALSE(map.FindItem("pending"));
    EXPECT_EQ("", capture.Text());
}

TEST(cmnNamedMap, OwnershipDecidesWhatRemovalDeletes)
{
    bool destroyed = false;
    {
        cmnNamedMap<namedMapTestItem> owning("Commands", true);
        owning.AddItem("derived", new namedMapTestDerivedItem("derived", destroyed), CMN_LOG_LEVEL_INIT_ERROR);
        EXPECT_TRUE(owning.RemoveItem("derived", CMN_LOG_LEVEL_INIT_ERROR));
        // The flag shows that the derived destructor ran, and the missing label below that the
        // base one ran after it.
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(0u, namedMapTestItem::Alive().count("derived"));
    }
    namedMapTestItem kept("kept");
    cmnNamedMap<namedMapTestItem> notOwning("Components", false);
    notOwning.AddItem("kept", &kept, CMN_LOG_LEVEL_INIT_ERROR);
    EXPECT_TRUE(notOwning.RemoveItem("kept", CMN_LOG_LEVEL_INIT_ERROR));
    // Removal freed the name, so it can be added again; this gives DeleteAll an entry to drop
    // without deleting the item.
    notOwning.AddItem("kept", &kept, CMN_LOG_LEVEL_INIT_ERROR);
    notOwning.DeleteAll();
    EXPECT_TRUE(notOwning.GetNames().empty());
    EXPECT_EQ(1u, namedMapTestItem::Alive().count("kept"));

    // Destroying an owning map deletes nothing: that is left to its holder.
    namedMapTestItem * survivor = new namedMapTestItem("survivor");
    {
        cmnNamedMap<namedMapTestItem> owning("Commands", true);
        owning.AddItem("survivor", survivor, CMN_LOG_LEVEL_INIT_ERROR);
        owning.AddItem("null", nullptr, CMN_LOG_LEVEL_INIT_ERROR);
    }
    EXPECT_EQ(1u, namedMapTestItem::Alive().count("survivor"));
    cmnNamedMap<namedMapTestItem> owning("Commands", true);
    // DeleteAll on an empty map is harmless and leaves it usable. This second map then takes over
    // the survivor and deletes it, passing over the null entry.
    owning.DeleteAll();
    owning.AddItem("survivor", survivor, CMN_LOG_LEVEL_INIT_ERROR);
    owning.AddItem("null", nullptr, CMN_LOG_LEVEL_INIT_ERROR);
    owning.DeleteAll();
    EXPECT_EQ(0u, namedMapTestItem::Alive().count("survivor"));
    EXPECT_TRUE(owning.GetNames().empty());
}

TEST(cmnNamedMap, NamesInByteOrder)
{
    // Without the second argument the map does not own its items, so six names can share one
    // record on the stack.
    cmnNamedMap<namedMapTestRecord> map("FunctionsVoid");
    namedMapTestRecord record{1, true};
    // Names compare as unsigned bytes: "Zeta" (0x5A) precedes "ab" (0x61), "ab" precedes the
    // longer "abc", and the name starting with 0xC3 comes last. A signed comparison would put that
    // one first.
    const char * names[] = {"abc", "\xC3\xA9t\xC3\xA9", "ab", "Zeta", "zeta", "Abc"};
    for (const char * name : names) {
        EXPECT_TRUE(map.AddItem(name, &record, CMN_LOG_LEVEL_INIT_ERROR));
    }
    // Starts with an entry to show that GetNames replaces the vector's contents instead of
    // appending.
    std::vector<std::string> listed{"left over"};
    map.GetNames(listed);
    EXPECT_EQ((std::vector<std::string>{"Abc", "Zeta", "ab", "abc", "zeta", "\xC3\xA9t\xC3\xA9"}), listed);
    EXPECT_EQ(listed, map.GetNames());
    std::vector<std::string> walked;
    for (const auto & entry : map) {
        walked.push_back(entry.first);
    }
    EXPECT_EQ(listed, walked);
}

namespace {
    // A map of the given item type, filled in the order given, as its text form.
    template <class _elementType>
    std::string MapText(const char * mapName,
                        std::initializer_list<std::pair<const char *, _elementType *>> entries)
    {
        // Not owning, so callers can pass addresses of local objects.
        cmnNamedMap<_elementType> map(mapName);
        for (const auto & entry : entries) {
            map.AddItem(entry.first, entry.second, CMN_LOG_LEVEL_INIT_ERROR);
        }
        std::ostringstream text;
        map.ToStream(text);
        return text.str();
    }
}

TEST(cmnNamedMap, TextFormListsEntriesInNameOrder)
{
    // The item type is spelled out because it can't be deduced from a braced list.
    EXPECT_EQ("", MapText<namedMapTestItem>("CommandsVoid", {}));

    bool destroyed = false;
    namedMapTestItem base("b");
    namedMapTestDerivedItem derived("a", destroyed);
    // The index is the position in name order, not the order of adding: "Zero" goes in first but
    // is printed as 1.
    EXPECT_EQ("- CommandsVoid[0] (\"Home\"): derived a\n"
              "- CommandsVoid[1] (\"Zero\"): item b\n",
              MapText<namedMapTestItem>("CommandsVoid", {{"Zero", &base}, {"Home", &derived}}));

    // Any item type with a stream output: records, and registered objects through their ToStream.
    namedMapTestRecord required{3, true}, optional{4, false};
    EXPECT_EQ("- FunctionsRead[0] (\"GetPosition\"): function 3 (required)\n"
              "- FunctionsRead[1] (\"GetVelocity\"): function 4 (optional)\n",
              MapText<namedMapTestRecord>("FunctionsRead", {{"GetVelocity", &optional}, {"GetPosition", &required}}));
    cmnDouble value(2.5);
    EXPECT_EQ("- StateTables[0] (\"Main\"): 2.5\n", MapText<cmnGenericObject>("StateTables", {{"Main", &value}}));
}

TEST(cmnNamedMap, ForEachItemCallsInNameOrder)
{
    namedMapTestItem second("second"), first("first");
    cmnNamedMap<namedMapTestItem> map("EventHandlersVoid");
    map.AddItem("2", &second, CMN_LOG_LEVEL_INIT_ERROR);
    map.AddItem("1", &first, CMN_LOG_LEVEL_INIT_ERROR);
    // Both walks must skip this entry, as there is no object to call Touch on.
    map.AddItem("3", nullptr, CMN_LOG_LEVEL_INIT_ERROR);
    // The list is shared by all items and keeps earlier calls, so it is emptied before counting.
    namedMapTestItem::Touched().clear();
    map.ForEachItem(&namedMapTestItem::Touch);
    map.ForEachVoid(&namedMapTestItem::Touch);
    EXPECT_EQ((std::vector<std::string>{"first", "second", "first", "second"}), namedMapTestItem::Touched());
}

TEST(cmnNamedMap, EntriesAreOpenToTheHolder)
{
    cmnLogCapture capture;
    namedMapTestItem late("late");
    cmnNamedMap<namedMapTestItem> map("ProcessMap");
    EXPECT_EQ("ProcessMap", map.GetMapName());
    EXPECT_FALSE(map.GetOwnsItems());
    // Reserves the name. A second AddItem under it would be refused, so the item is filled in
    // through GetEntries.
    EXPECT_TRUE(map.AddItem("process", nullptr, CMN_LOG_LEVEL_INIT_ERROR));
    // An item supplied later, and an entry added past the map's checks.
    map.GetEntries()["process"] = &late;
    map.GetEntries()["direct"] = &late;
    EXPECT_EQ(&late, map.GetItem("process", CMN_LOG_LEVEL_INIT_ERROR));
    EXPECT_EQ(&late, map.GetItem("direct", CMN_LOG_LEVEL_INIT_ERROR));
    // Iteration gives write access to the items; the names stay, so the lookup below finds a null
    // item and logs no failure.
    for (auto & entry : map) {
        entry.second = nullptr;
    }
    EXPECT_EQ(nullptr, map.GetItem("direct", CMN_LOG_LEVEL_INIT_ERROR));
    EXPECT_EQ("", capture.Text());
}
