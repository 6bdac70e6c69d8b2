/*
 * Builds the descriptor of a registered class and answers its name and ancestry. The constructor
 * sets the log mask through the logger, then enters the object in the register, which hands back
 * the stored name. Parent pointers link descriptors into the chain that IsDerivedFrom walks.
 */
#include <cmnClassServicesBase.h>
#include <cmnClassRegister.h>
#include <cmnLogger.h>
#include <cmnNeverDestroyed.h>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

std::string cmnDemangle(const std::type_info & typeInfo)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free must release it, also when
    // building the string throws.
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(typeInfo.name(), nullptr, nullptr, &status), std::free);
    return (status == 0 && demangled) ? std::string(demangled.get()) : std::string(typeInfo.name());
}

cmnClassServicesBase::cmnClassServicesBase(const std::string & className, const std::type_info * typeInfo,
                                           cmnClassServicesBase * parentServices,
                                           const std::string & libraryName, cmnLogMask mask):
    Name(nullptr),
    TypeInformation(typeInfo),
    TypeName(typeInfo ? cmnDemangle(*typeInfo) : className),
    ParentServices(parentServices),
    LibraryName(libraryName),
    LoD(CMN_LOG_ALLOW_NONE)
{
    SetLogLoD(mask);
    // Last, so that the register's line already sees the mask.
    Name = cmnClassRegister::Register(this, className);
}

// The class's levels no longer count for the class-level filter.
cmnClassServicesBase::~cmnClassServicesBase()
{
    SetLogLoD(CMN_LOG_ALLOW_NONE);
}

void cmnClassServicesBase::SetLogLoD(cmnLogMask mask)
{
    cmnLogger::SetClassMask(LoD, mask);
}

const std::string & cmnClassServicesBase::GetName(void) const
{
    // The result is a reference, so the empty name must outlive every caller.
    static cmnNeverDestroyed<const std::string> noName;
    return Name ? *Name : noName.Get();
}

bool cmnClassServicesBase::IsDerivedFrom(const cmnClassServicesBase * ancestor) const
{
    // With C under B under A, C finds A on the second step. A null ancestor gives false, since the
    // loop ends before comparing null.
    for (const cmnClassServicesBase * current = ParentServices; current; current = current->ParentServices) {
        if (current == ancestor) {
            return true;
        }
    }
    return false;
}
