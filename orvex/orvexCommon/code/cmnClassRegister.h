// The process-wide table from registered class name to class services.
#pragma once

#include <cmnLogLoD.h>

#include <map>
#include <ostream>
#include <string>
#include <typeinfo>

class cmnClassServicesBase;
class cmnGenericObject;

// Ordered by byte-wise name comparison; does not own the class services. Created by its first
// use and never destroyed, like the class services it holds; entries are never removed, so a
// stored name never moves. Registration happens on the loading thread before other threads
// exist; afterwards other threads only look up.
class cmnClassRegister
{
public:
    typedef std::map<std::string, cmnClassServicesBase *> ServicesContainerType;
    typedef ServicesContainerType::const_iterator const_iterator;

    static cmnClassRegister * Instance(void);

    // Called by the class-services constructor only; the stored name, or null when refused.
    static const std::string * Register(cmnClassServicesBase * classServices, const std::string & className);

    static cmnClassServicesBase * FindClassServices(const std::string & className);
    static cmnClassServicesBase * FindClassServicesInstance(const std::type_info & typeInfo);

    // New objects owned by the caller, or null.
    static cmnGenericObject * Create(const std::string & className);
    static cmnGenericObject * Create(const std::string & className, const cmnGenericObject & other);

    static bool SetLogMask(const std::string & className, cmnLogMask mask);
    static bool SetLogMaskClassAll(cmnLogMask mask);
    static bool SetLogMaskClassMatching(const std::string & substring, cmnLogMask mask);

    static void ToStream(std::ostream & outputStream);
    static std::string ToString(void);

    static const_iterator begin(void) {
        return Instance()->ServicesContainer.begin();
    }
    static const_iterator end(void) {
        return Instance()->ServicesContainer.end();
    }
    static size_t size(void) {
        return Instance()->ServicesContainer.size();
    }

private:
    template <class> friend class cmnNeverDestroyed;
    cmnClassRegister() = default;
    ServicesContainerType ServicesContainer;
};
