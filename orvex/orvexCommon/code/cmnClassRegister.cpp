/*
 * Keeps one process-wide table from class names to class services, and uses it to create objects
 * by name and to set log masks. Register fills the table, and the other methods reach it through
 * the same Instance. Creating an object and setting the mask of one class go through
 * FindClassServices, while lookup by type, mask changes over several classes and printing walk the
 * whole table. A class can be found only after it is registered; until then lookups give null and
 * SetLogMask gives false.
 */
#include <cmnClassRegister.h>
#include <cmnClassServicesBase.h>
#include <cmnGenericObject.h>
#include <cmnLogger.h>
#include <cmnNeverDestroyed.h>

#include <sstream>

// The object is built on the first call, so classes can register during static initialisation,
// whatever order the source files are initialised in.
cmnClassRegister * cmnClassRegister::Instance(void)
{
    // Never destroyed: a thread may look a class up or create an object by name while the
    // process exits.
    static cmnNeverDestroyed<cmnClassRegister> instance;
    return instance.Pointer();
}

// Returns the address of the name held as key in the table, not of the caller's string, or null if
// the class was not added.
const std::string * cmnClassRegister::Register(cmnClassServicesBase * classServices,
                                               const std::string & className)
{
    // A second registration under the same name is refused and the first stays in force. For a new
    // class this lookup misses, so it also leaves a "couldn't find" line at the run-verbose level.
    if (FindClassServices(className)) {
        CMN_LOG_INIT_ERROR << "Class cmnClassRegister: Register: class \"" << className
                           << "\" is already registered.  You should not have this problem, this is a bug!"
                           << std::endl;
        return nullptr;
    }
    std::pair<ServicesContainerType::iterator, bool> result =
        Instance()->ServicesContainer.insert(ServicesContainerType::value_type(className, classServices));
    if (!result.second) {
        CMN_LOG_INIT_ERROR << "Class cmnClassRegister: Register: class \"" << className
                           << "\" can not be inserted.  You should not have this problem, this is a bug!"
                           << std::endl;
        return nullptr;
    }
    CMN_LOG_INIT_VERBOSE << "Class cmnClassRegister: Register: class \"" << className
                         << "\" has been registered with Log LoD \""
                         << cmnLogMaskToString(classServices->GetLogLoD()) << "\"" << std::endl;
    return &(result.first->first);
}

cmnClassServicesBase * cmnClassRegister::FindClassServices(const std::string & className)
{
    const ServicesContainerType & container = Instance()->ServicesContainer;
    const_iterator found = container.find(className);
    if (found == container.end()) {
        CMN_LOG_RUN_VERBOSE << "Class cmnClassRegister: FindClassServices: couldn't find class info for \""
                            << className << "\"" << std::endl;
        return nullptr;
    }
    CMN_LOG_RUN_DEBUG << "Class cmnClassRegister: FindClassServices: found class info for \""
                      << className << "\"" << std::endl;
    return found->second;
}

// Goes through the entries one by one and returns the first match, or null without a log line. The
// type_info objects are compared by value, not by address, and entries without one are skipped.
cmnClassServicesBase * cmnClassRegister::FindClassServicesInstance(const std::type_info & typeInfo)
{
    for (const ServicesContainerType::value_type & entry : Instance()->ServicesContainer) {
        if (entry.second->TypeInfo() && *(entry.second->TypeInfo()) == typeInfo) {
            CMN_LOG_RUN_VERBOSE << "Class cmnClassRegister: FindClassServicesInstance: found class info for the given type_info"
                                << std::endl;
            return entry.second;
        }
    }
    return nullptr;
}

// An unknown name gives null; otherwise the result is whatever the class services return.
cmnGenericObject * cmnClassRegister::Create(const std::string & className)
{
    cmnClassServicesBase * services = FindClassServices(className);
    return services ? services->Create() : nullptr;
}

// The object to copy is passed on as it is; whether it belongs to the named class is not checked
// here.
cmnGenericObject * cmnClassRegister::Create(const std::string & className, const cmnGenericObject & other)
{
    cmnClassServicesBase * services = FindClassServices(className);
    return services ? services->Create(other) : nullptr;
}

// A mask for a class that is not registered is not remembered, so the call has to be repeated once
// the class is there.
bool cmnClassRegister::SetLogMask(const std::string & className, cmnLogMask mask)
{
    cmnClassServicesBase * services = FindClassServices(className);
    if (!services) {
        CMN_LOG_INIT_WARNING << "Class cmnClassRegister: SetLogMask: class \"" << className
                             << "\" is not registered (yet?) " << std::endl;
        return false;
    }
    services->SetLogLoD(mask);
    CMN_LOG_INIT_VERBOSE << "Class cmnClassRegister: SetLogMask: class \"" << services->GetName()
                         << "\" log mask has been set to \"" << cmnLogMaskToString(mask) << "\"" << std::endl;
    return true;
}

bool cmnClassRegister::SetLogMaskClassAll(cmnLogMask mask)
{
    // Serves both as the list for the log line and as the sign that at least one class was
    // changed.
    std::string classes;
    for (const ServicesContainerType::value_type & entry : Instance()->ServicesContainer) {
        entry.second->SetLogLoD(mask);
        classes += entry.first + ", ";
    }
    if (classes.empty()) {
        return false;
    }
    CMN_LOG_INIT_VERBOSE << "Class cmnClassRegister: SetLogMaskClassAll: log mask has been set to \""
                         << cmnLogMaskToString(mask) << "\" for the following classes: " << classes << std::endl;
    return true;
}

// The match is a plain, case-sensitive search anywhere in the name: "Mesh" matches
// "osaMeshTriangular", "mesh" does not. An empty substring matches every class.
bool cmnClassRegister::SetLogMaskClassMatching(const std::string & substring, cmnLogMask mask)
{
    std::string classes;
    for (const ServicesContainerType::value_type & entry : Instance()->ServicesContainer) {
        if (entry.first.find(substring) != std::string::npos) {
            entry.second->SetLogLoD(mask);
            classes += entry.first + ", ";
        }
    }
    // Each match adds at least the separator, so an empty list means that no class matched and no
    // mask was changed.
    if (classes.empty()) {
        return false;
    }
    CMN_LOG_INIT_VERBOSE << "Class cmnClassRegister: SetLogMaskClassMatching: log LoD has been set to \""
                         << cmnLogMaskToString(mask) << "\" for the following classes matching \""
                         << substring << "\": " << classes << std::endl;
    return true;
}

void cmnClassRegister::ToStream(std::ostream & outputStream)
{
    outputStream << "Registered classes:" << std::endl;
    for (const ServicesContainerType::value_type & entry : Instance()->ServicesContainer) {
        outputStream << " - " << entry.first << " (typeid name \"" << entry.second->GetTypeName()
                     << " from library \"" << entry.second->GetLibraryName() << "\", LoD \""
                     << cmnLogLevelToString(entry.second->GetLogLoD()) << "\")" << std::endl;
    }
}

// Collects the output of ToStream, so both give the same text.
std::string cmnClassRegister::ToString(void)
{
    std::stringstream outputStream;
    ToStream(outputStream);
    return outputStream.str();
}
