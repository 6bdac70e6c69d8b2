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
const cmnClassServicesBase * cmnDeSerializer::DeSerializeClassId(const bool serializeObject)
{
    long long classId = 0;
    cmnDeSerializeRaw(InputStream, classId);
    while (classId == 0) {
        DeSerializeServices();
        if (!serializeObject) {
            return nullptr;
        }
        cmnDeSerializeRaw(InputStream, classId);
    }
    const ServicesContainerType::const_iterator found = ServicesContainer.find(classId);
    if (found == ServicesContainer.end()) {
        CMN_LOG_CLASS_RUN_ERROR << "DeSerialize: Can't find corresponding class information" << std::endl;
        return nullptr;
    }
    return found->second;
}

// A body that fails to read releases the new object before the exception goes on.
cmnGenericObject * cmnDeSerializer::DeSerialize(const bool serializeObject)
{
    const cmnClassServicesBase * servicesPointer = DeSerializeClassId(serializeObject);
    if (!servicesPointer) {
        return nullptr;
    }
    std::unique_ptr<cmnGenericObject> object(servicesPointer->Create());
    if (!object) {
        cmnThrow(std::runtime_error("cmnDeSerialize::DeSerialize: Dynamic creation failed"));
    }
    if (serializeObject) {
        object->DeSerializeRaw(InputStream);
    }
    return object.release();
}

void cmnDeSerializer::DeSerializeObject(cmnGenericObject & object, const bool serializeObject)
{
    const cmnClassServicesBase * servicesPointer = DeSerializeClassId(serializeObject);
    if (!servicesPointer) {
        return;
    }
    if (servicesPointer != object.Services()) {
        CMN_LOG_CLASS_RUN_ERROR << "DeSerialize: Object types don't match, local class = "
                                << servicesPointer->GetName() << ", object class = "
                                << object.Services()->GetName() << std::endl;
        return;
    }
    if (serializeObject) {
        object.DeSerializeRaw(InputStream);
    }
}

// An id already known keeps its class. Repeated for the same class it is only a warning; naming
// another class it is refused, since the bodies that follow would be read as the wrong class.
void cmnDeSerializer::DeSerializeServices(void)
{
    std::string className;
    cmnDeSerializeRaw(InputStream, className);
    const cmnClassServicesBase * servicesPointer = cmnClassRegister::FindClassServices(className);
    if (!servicesPointer) {
        cmnThrow(std::runtime_error("cmnDeSerializer::DeSerializeServices: Class name doesn't match any existing one:"
                                    + className));
    }
    long long classId = 0;
    cmnDeSerializeRaw(InputStream, classId);
    const ServicesContainerType::const_iterator found = ServicesContainer.find(classId);
    if (found == ServicesContainer.end()) {
        ServicesContainer[classId] = servicesPointer;
        return;
    }
    if (found->second != servicesPointer) {
        cmnThrow(std::runtime_error("cmnDeSerializer::DeSerializeServices: Class information for " + className
                                    + " received with the id already given to class "
                                    + found->second->GetName()));
    }
    CMN_LOG_CLASS_RUN_WARNING << "Class information for " << className << " has already been received" << std::endl;
}
