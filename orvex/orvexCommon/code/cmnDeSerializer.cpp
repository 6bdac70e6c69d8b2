/*
 * Turns a byte stream of class records and object bodies back into registered objects. Each read
 * first resolves a class id: 0 announces a class record, which is entered in the id table, and
 * another value is looked up there. The reading functions then either create a new object of that
 * class or fill the one the caller gave. Table and stream position advance together, so a class
 * record has to be read before the first object that uses its id.
 */
#include <cmnDeSerializer.h>
#include <cmnSerializeRaw.h>

#include <memory>

CMN_IMPLEMENT_SERVICES(cmnDeSerializer)

cmnDeSerializer::cmnDeSerializer(std::istream & inputStream):
    InputStream(inputStream)
{
    if (InputStream.fail()) {
        CMN_LOG_CLASS_INIT_ERROR << "Input stream provided is not valid" << std::endl;
    }
}

cmnDeSerializer::~cmnDeSerializer()
{
}

// Records are read in a loop rather than by recursion, so that a stream of many records cannot
// exhaust the call stack.
bool cmnDeSerializer::DeSerializeClassId(const bool serializeObject, const cmnClassServicesBase * expectedServices,
                                         const cmnClassServicesBase * & services)
{
    // Cleared first, so that a path which finds no class leaves null for the callers to test,
    // including the one that answers true after a lone record.
    services = nullptr;
    long long classId = 0;
    cmnDeSerializeRaw(InputStream, classId);
    // For the sequence 0, "cmnDouble", 7, 7, body, the loop enters cmnDouble under id 7, reads the
    // second 7 and ends with the stream standing at the body.
    while (classId == 0) {
        if (!DeSerializeServices(expectedServices)) {
            return false;
        }
        // Without bodies a record counts as a complete item, so the id after it is left for the
        // next call.
        if (!serializeObject) {
            return true;
        }
        cmnDeSerializeRaw(InputStream, classId);
    }
    // Looked up with find, since operator[] would enter an unknown id with a null class.
    const ServicesContainerType::const_iterator found = ServicesContainer.find(classId);
    if (found == ServicesContainer.end()) {
        CMN_LOG_CLASS_RUN_ERROR << "DeSerialize: Can't find corresponding class information" << std::endl;
        return false;
    }
    // an id entered earlier, for a read that expected another class or none
    if (!Accepts(*found->second, expectedServices)) {
        return false;
    }
    services = found->second;
    return true;
}

bool cmnDeSerializer::Accepts(const cmnClassServicesBase & services, const cmnClassServicesBase * expectedServices) const
{
    // Without an expectation any class passes. Beyond this test expectedServices cannot be null,
    // which the message below relies on.
    if (!expectedServices || (&services == expectedServices) || services.IsDerivedFrom(expectedServices)) {
        return true;
    }
    CMN_LOG_CLASS_RUN_ERROR << "DeSerialize: received class " << services.GetName()
                            << " is neither the expected class " << expectedServices->GetName()
                            << " nor derived from it" << std::endl;
    return false;
}

// A body that fails to read releases the new object before the exception goes on.
cmnGenericObject * cmnDeSerializer::Create(const cmnClassServicesBase & services, const bool serializeObject)
{
    std::unique_ptr<cmnGenericObject> object(services.Create());
    // Failed creation is an exception rather than a null result, so null from DeSerialize is left
    // to mean an unknown or refused class, or a lone class record.
    if (!object) {
        cmnThrow(std::runtime_error("cmnDeSerialize::DeSerialize: Dynamic creation failed"));
    }
    if (serializeObject) {
        object->DeSerializeRaw(InputStream);
    }
    return object.release();
}

cmnGenericObject * cmnDeSerializer::DeSerialize(const bool serializeObject)
{
    const cmnClassServicesBase * services = nullptr;
    // The second test catches the case that answers true without a class: a record read while
    // serializeObject is false.
    if (!DeSerializeClassId(serializeObject, nullptr, services) || !services) {
        return nullptr;
    }
    return Create(*services, serializeObject);
}

cmnGenericObject * cmnDeSerializer::DeSerialize(const cmnClassServicesBase & expectedServices)
{
    const cmnClassServicesBase * services = nullptr;
    // Because bodies are asked for, a true answer comes with a class, so services is used below
    // without a null test.
    if (!DeSerializeClassId(true, &expectedServices, services)) {
        return nullptr;
    }
    return Create(*services, true);
}

bool cmnDeSerializer::DeSerializeObject(cmnGenericObject & object, const bool serializeObject)
{
    const cmnClassServicesBase * services = nullptr;
    if (!DeSerializeClassId(serializeObject, nullptr, services)) {
        return false;
    }
    if (!services) {
        return true;
    }
    // The match must be exact, unlike in the form with an expected class: an object of a derived
    // class is refused too, since its own DeSerializeRaw would be the one reading the body.
    if (services != object.Services()) {
        CMN_LOG_CLASS_RUN_ERROR << "DeSerialize: Object types don't match, local class = "
                                << services->GetName() << ", object class = "
                                << object.Services()->GetName() << std::endl;
        return false;
    }
    if (serializeObject) {
        object.DeSerializeRaw(InputStream);
    }
    return true;
}

void cmnDeSerializer::DeSerializeServices(void)
{
    DeSerializeServices(nullptr);
}

// An id already known keeps its class. Repeated for the same class it is only a warning; naming
// another class it is refused, since the bodies that follow would be read as the wrong class.
bool cmnDeSerializer::DeSerializeServices(const cmnClassServicesBase * expectedServices)
{
    std::string className;
    cmnDeSerializeRaw(InputStream, className);
    const cmnClassServicesBase * servicesPointer = cmnClassRegister::FindClassServices(className);
    if (!servicesPointer) {
        cmnThrow(std::runtime_error("cmnDeSerializer::DeSerializeServices: Class name doesn't match any existing one:"
                                    + className));
    }
    // The id is read before the class is judged, so a record refused by Accepts has still been
    // consumed whole and the stream stands at the item after it.
    long long classId = 0;
    cmnDeSerializeRaw(InputStream, classId);
    if (!Accepts(*servicesPointer, expectedServices)) {
        return false;
    }
    const ServicesContainerType::const_iterator found = ServicesContainer.find(classId);
    if (found == ServicesContainer.end()) {
        ServicesContainer[classId] = servicesPointer;
        return true;
    }
    // If id 7 was entered for one class and a record now gives 7 to another, this throws and the
    // first entry stays in the table.
    if (found->second != servicesPointer) {
        cmnThrow(std::runtime_error("cmnDeSerializer::DeSerializeServices: Class information for " + className
                                    + " received with the id already given to class "
                                    + found->second->GetName()));
    }
    CMN_LOG_CLASS_RUN_WARNING << "Class information for " << className << " has already been received" << std::endl;
    return true;
}
