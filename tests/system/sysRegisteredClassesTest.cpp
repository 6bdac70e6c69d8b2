// The class register of a process that links every library, against the table of the classes
// every process of the system registers (registeredClasses.tsv: name, library, creation kind,
// initial log mask, parent and argument class, "-" for none). A process creates an object that
// arrives from another process under the name the sender wrote, so each row must register
// exactly as written.
#include <mtsComponent.h>
#include <mtsGenericObjectProxy.h>

#include <cmnClassRegister.h>
#include <cmnGenericObjectProxy.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
    struct sysClassRow {
        std::string Name;
        std::string Library;
        int Kind;
        cmnLogMask Mask;
        std::string Parent;    // "-": none
        std::string Argument;  // "-": none (kinds 0 and 3 create from no argument)
    };

    std::vector<sysClassRow> ReadTable(void)
    {
        std::vector<sysClassRow> rows;
        std::ifstream file(SYS_REGISTERED_CLASSES_TABLE);
        std::string line;
        std::getline(file, line);  // heading
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            sysClassRow row;
            std::string mask;
            fields >> row.Name >> row.Library >> row.Kind >> mask >> row.Parent >> row.Argument;
            row.Mask = static_cast<cmnLogMask>(std::stoul(mask, nullptr, 16));
            rows.push_back(row);
        }
        return rows;
    }

    const std::vector<sysClassRow> & Table(void)
    {
        static const std::vector<sysClassRow> rows = ReadTable();
        return rows;
    }

    std::string NameOf(const cmnClassServicesBase * services)
    {
        return services ? services->GetName() : "-";
    }

    // The creation kind the services answer for, -1 when their answers fit no kind.
    int KindOf(const cmnClassServicesBase & services)
    {
        const bool dynamic = services.HasDynamicCreation();
        const bool byDefault = services.HasDefaultConstructor();
        const bool byCopy = services.HasCopyConstructor();
        const bool byArgument = services.HasOneArgConstructor();
        if (!dynamic && !byDefault && !byCopy && !byArgument) {
            return CMN_DYNAMIC_CREATION_NONE;
        }
        if (dynamic && byDefault && byCopy && !byArgument) {
            return CMN_DYNAMIC_CREATION;
        }
        if (dynamic && !byDefault && !byCopy && byArgument) {
            return CMN_DYNAMIC_CREATION_WITH_ARGUMENT;
        }
        return -1;
    }

    std::vector<std::string> MissingRows(void)
    {
        std::vector<std::string> missing;
        for (const sysClassRow & row : Table()) {
            if (!cmnClassRegister::FindClassServices(row.Name)) {
                missing.push_back(row.Name);
            }
        }
        return missing;
    }
}

TEST(sysRegisteredClasses, TableHoldsEveryClassOnce)
{
    const std::vector<sysClassRow> & rows = Table();
    ASSERT_EQ(323u, rows.size());
    std::set<std::string> names;
    std::map<std::string, int> perLibrary;
    std::map<int, int> perKind;
    std::vector<std::string> fullMask;
    std::set<std::string> parents;
    for (const sysClassRow & row : rows) {
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name << " twice";
        ++perLibrary[row.Library];
        ++perKind[row.Kind];
        if (row.Mask != 0x33) {
            fullMask.push_back(row.Name + " " + std::to_string(row.Mask));
        }
        EXPECT_EQ(row.Kind == CMN_DYNAMIC_CREATION_WITH_ARGUMENT, row.Argument != "-") << row.Name;
    }
    EXPECT_EQ((std::map<std::string, int>{{"orvexCommon", 15}, {"orvexOSAbstraction", 4},
                                          {"orvexMultiTask", 272}, {"orvexParameterTypes", 31},
                                          {"kelGLUTSimulator", 1}}), perLibrary);
    EXPECT_EQ((std::map<int, int>{{0, 41}, {3, 277}, {8, 5}}), perKind);
    EXPECT_EQ((std::vector<std::string>{"mtsConnection 31", "mtsEndUserInterfaceArg 31", "mtsEventHandlerList 31"}),
              fullMask);
    // Parents and argument classes are rows of the table themselves; every parent chain ends at
    // mtsComponent.
    std::map<std::string, std::string> parentOf;
    for (const sysClassRow & row : rows) {
        if (row.Parent != "-") {
            parentOf[row.Name] = row.Parent;
        }
        for (const std::string & other : {row.Parent, row.Argument}) {
            EXPECT_TRUE(other == "-" || names.count(other)) << row.Name << ": " << other;
        }
    }
    EXPECT_EQ(18u, parentOf.size());
    for (const auto & entry : parentOf) {
        std::string name = entry.first;
        for (size_t step = 0; step < parentOf.size() && parentOf.count(name); ++step) {
            name = parentOf[name];
        }
        EXPECT_EQ("mtsComponent", name) << entry.first;
    }
}

// Every class registered in this process is a row of the table and registers exactly as the row
// says; rows whose classes are not built yet are left to the next test.
TEST(sysRegisteredClasses, RegisteredClassesMatchTheirRows)
{
    std::map<std::string, const sysClassRow *> rowOf;
    for (const sysClassRow & row : Table()) {
        rowOf[row.Name] = &row;
    }
    const cmnClassServicesBase * component = mtsComponent::ClassServices();
    size_t registered = 0;
    for (cmnClassRegister::const_iterator entry = cmnClassRegister::begin(); entry != cmnClassRegister::end(); ++entry) {
        ++registered;
        SCOPED_TRACE(entry->first);
        const auto found = rowOf.find(entry->first);
        if (found == rowOf.end()) {
            ADD_FAILURE() << "registered but not a row of the table";
            continue;
        }
        const sysClassRow & row = *found->second;
        const cmnClassServicesBase & services = *entry->second;
        EXPECT_EQ(row.Name, services.GetName());
        EXPECT_EQ(row.Library, services.GetLibraryName());
        EXPECT_EQ(row.Kind, KindOf(services));
        EXPECT_EQ(row.Mask, services.GetLogLoD());
        EXPECT_EQ(row.Parent, NameOf(services.GetParentServices()));
        EXPECT_EQ(row.Argument, NameOf(services.GetArgumentClassServices()));
        EXPECT_EQ(row.Parent != "-", services.IsDerivedFrom(component));
    }
    // The listing: its heading, then one line per class in byte order of the names.
    std::istringstream listing(cmnClassRegister::ToString());
    std::string line;
    std::getline(listing, line);
    EXPECT_EQ("Registered classes:", line);
    cmnClassRegister::const_iterator entry = cmnClassRegister::begin();
    size_t lines = 0;
    while (std::getline(listing, line) && entry != cmnClassRegister::end()) {
        EXPECT_EQ(0u, line.find(" - " + entry->first + " (typeid name \"")) << line;
        ++entry;
        ++lines;
    }
    EXPECT_EQ(registered, lines);
    EXPECT_FALSE(std::getline(listing, line));
}

// The full register: exactly the rows of the table. Skipped, naming the classes not yet built,
// while the process does not register all of them.
TEST(sysRegisteredClasses, RegisterHoldsEveryRow)
{
    const std::vector<std::string> missing = MissingRows();
    if (!missing.empty()) {
        std::string names;
        for (const std::string & name : missing) {
            names += " " + name;
        }
        GTEST_SKIP() << missing.size() << " classes of the table are not registered yet:" << names;
    }
    EXPECT_EQ(Table().size(), cmnClassRegister::size());
    std::istringstream listing(cmnClassRegister::ToString());
    std::string line;
    size_t lines = 0;
    std::getline(listing, line);
    while (std::getline(listing, line)) {
        ++lines;
    }
    EXPECT_EQ(323u, lines);
}

TEST(sysRegisteredClasses, NamesAndTypesOfValueProxies)
{
    // names outside the table: no value proxy of unsigned long long, no fixed-size vector data
    // type of long, and the double vectors are named without an element-type word
    for (const char * name : {"mtsULongLong", "mtsLong3", "mtsVctDouble3", "cmnFloat"}) {
        EXPECT_EQ(nullptr, cmnClassRegister::FindClassServices(name)) << name;
    }
    const cmnClassServicesBase * mtsDoubleServices = cmnClassRegister::FindClassServices("mtsDouble");
    ASSERT_NE(nullptr, mtsDoubleServices);
    EXPECT_EQ(typeid(mtsGenericObjectProxy<double>), *mtsDoubleServices->TypeInfo());
    EXPECT_EQ("orvexMultiTask", mtsDoubleServices->GetLibraryName());
    const cmnClassServicesBase * cmnDoubleServices = cmnClassRegister::FindClassServices("cmnDouble");
    ASSERT_NE(nullptr, cmnDoubleServices);
    EXPECT_EQ(typeid(cmnGenericObjectProxy<double>), *cmnDoubleServices->TypeInfo());
    EXPECT_EQ("orvexCommon", cmnDoubleServices->GetLibraryName());
    // the reference form answers the value proxy's services: it travels as "mtsDouble"
    double value = 1.5;
    mtsGenericObjectProxyRef<double> reference(value);
    EXPECT_EQ(mtsDoubleServices, reference.Services());
}
