// The order in which the classes of every library register while the process loads: each class
// after its parent, each exactly once. A program of its own: it defines the register's entry point
// itself, so that every registration of every library passes through it (the program's definition
// takes precedence over the common library's), notes the name and hands on to the common
// library's definition.
#include <cmnClassRegister.h>
#include <cmnClassServicesBase.h>
#include <cmnNeverDestroyed.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

namespace {
    std::vector<std::string> & RegistrationOrder(void)
    {
        static cmnNeverDestroyed<std::vector<std::string> > order;
        return order.Get();
    }

    typedef const std::string * (*RegisterFunction)(cmnClassServicesBase *, const std::string &);

    RegisterFunction CommonLibraryRegister(void)
    {
        // the common library's own definition: the next one after this program's
        static const RegisterFunction function = reinterpret_cast<RegisterFunction>(dlsym(
            RTLD_NEXT,
            "_ZN16cmnClassRegister8RegisterEP20cmnClassServicesBaseRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"));
        return function;
    }
}

const std::string * cmnClassRegister::Register(cmnClassServicesBase * classServices, const std::string & className)
{
    RegistrationOrder().push_back(className);
    const RegisterFunction function = CommonLibraryRegister();
    return function ? function(classServices, className) : nullptr;
}

TEST(sysRegistrationOrder, EveryClassRegistersOnceAfterItsParent)
{
    ASSERT_NE(nullptr, CommonLibraryRegister());
    const std::vector<std::string> & order = RegistrationOrder();
    // every class of the register went through here, and nothing else did
    ASSERT_EQ(cmnClassRegister::size(), order.size());
    std::map<std::string, size_t> position;
    for (size_t index = 0; index < order.size(); ++index) {
        EXPECT_TRUE(position.emplace(order[index], index).second) << order[index] << " registered twice";
    }
    size_t withParent = 0;
    for (cmnClassRegister::const_iterator entry = cmnClassRegister::begin(); entry != cmnClassRegister::end(); ++entry) {
        SCOPED_TRACE(entry->first);
        ASSERT_EQ(1u, position.count(entry->first));
        const cmnClassServicesBase * parent = entry->second->GetParentServices();
        if (parent) {
            ++withParent;
            EXPECT_LT(position[parent->GetName()], position[entry->first]);
        }
    }
    RecordProperty("classesWithParent", static_cast<int>(withParent));
}
