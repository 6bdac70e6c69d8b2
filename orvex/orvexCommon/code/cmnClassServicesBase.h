// Run-time descriptor and factory interface of one registered class.
#pragma once

#include <cmnLogLoD.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <typeinfo>

class cmnGenericObject;

// Creation kinds, the first parameter of the class-services template.
enum {
    CMN_NO_DYNAMIC_CREATION = 0,
    CMN_DYNAMIC_CREATION = 3,
    CMN_DYNAMIC_CREATION_ONEARG = 8
};
const int CMN_DYNAMIC_CREATION_NONE = CMN_NO_DYNAMIC_CREATION;
const int CMN_DYNAMIC_CREATION_WITH_ARGUMENT = CMN_DYNAMIC_CREATION_ONEARG;

// One object per registered class, alive from its registration to the end of the process and
// never moved. Constructing it registers it: the register hands back its own stored copy of the
// name, which this object keeps (none when the register refused the class). Only the log mask
// changes after construction; it is read by every class-level log statement of any thread.
class cmnClassServicesBase
{
public:
    cmnClassServicesBase(const std::string & className, const std::type_info * typeInfo,
                         cmnClassServicesBase * parentServices, const std::string & libraryName,
                         cmnLogMask mask);
    cmnClassServicesBase(const cmnClassServicesBase &) = delete;
    cmnClassServicesBase & operator=(const cmnClassServicesBase &) = delete;
    // Releases the library name only; the register entry stays.
    virtual ~cmnClassServicesBase();

    // Factory interface, in slot order; the class-services template implements it per class.
    virtual bool Create(cmnGenericObject * existing, const cmnGenericObject & other) const = 0;
    virtual cmnGenericObject * Create(const cmnGenericObject & other) const = 0;
    virtual cmnGenericObject * Create(void) const = 0;
    virtual cmnGenericObject * CreateWithArg(const cmnGenericObject & argument) const = 0;
    virtual cmnGenericObject * CreateArray(size_t size, const cmnGenericObject & other) const = 0;
    virtual cmnGenericObject * CreateArray(size_t size) const = 0;
    virtual bool DeleteArray(cmnGenericObject * & data, size_t & size) const = 0;
    virtual bool DestroyInPlace(cmnGenericObject * object) const = 0;
    virtual size_t GetSize(void) const = 0;
    virtual bool HasDynamicCreation(void) const = 0;
    virtual bool HasDefaultConstructor(void) const = 0;
    virtual bool HasCopyConstructor(void) const = 0;
    virtual bool HasOneArgConstructor(void) const = 0;
    virtual cmnClassServicesBase * GetArgumentClassServices(void) const = 0;

    // Registered name; empty for a class the register refused (see HasName).
    const std::string & GetName(void) const;
    bool HasName(void) const {
        return Name != nullptr;
    }
    const std::type_info * TypeInfo(void) const {
        return TypeInformation;
    }
    // Demangled name of the class's type.
    const std::string & GetTypeName(void) const {
        return TypeName;
    }
    cmnClassServicesBase * GetParentServices(void) const {
        return ParentServices;
    }
    const std::string & GetLibraryName(void) const {
        return LibraryName;
    }
    cmnLogMask GetLogLoD(void) const {
        return LoD.load(std::memory_order_relaxed);
    }
    // Through the logger, which keeps count of the levels that any class lets pass.
    void SetLogLoD(cmnLogMask mask);

    // True when ancestor is found walking up from this class's parent; not derived from itself.
    bool IsDerivedFrom(const cmnClassServicesBase * ancestor) const;
    template <class _ancestor>
    bool IsDerivedFrom(void) const {
        return IsDerivedFrom(_ancestor::ClassServices());
    }

private:
    const std::string * Name;
    const std::type_info * TypeInformation;
    std::string TypeName;
    cmnClassServicesBase * ParentServices;
    std::string LibraryName;
    std::atomic<cmnLogMask> LoD;
};

// Demangled name of a type as the run-time type information gives it ("double", "cmnPath").
std::string cmnDemangle(const std::type_info & typeInfo);
