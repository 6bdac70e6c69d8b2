/*
 * Turns objects into bytes on a borrowed stream. Serialize first makes sure the object's class has
 * been described, then writes the class id and, on request, the body. ServicesContainer ties the
 * calls together: it is searched for each object and gains an entry with each record written.
 */
#include <cmnSerializer.h>
#include <cmnSerializeRaw.h>

#include <algorithm>
#include <cstdint>

CMN_IMPLEMENT_SERVICES(cmnSerializer)

namespace {
    long long cmnSerializerClassId(const cmnClassServicesBase * servicesPointer)
    {
        // Widened to long long so that the id takes the same 8 bytes whatever the width of a
        // pointer.
        return static_cast<long long>(reinterpret_cast<intptr_t>(servicesPointer));
    }
}

cmnSerializer::cmnSerializer(std::ostream & outputStream):
    OutputStream(outputStream)
{
    if (OutputStream.fail()) {
        CMN_LOG_CLASS_INIT_ERROR << "Output stream provided is not valid" << std::endl;
    }
}

cmnSerializer::~cmnSerializer()
{
}

void cmnSerializer::Serialize(const cmnGenericObject & object, const bool serializeObject)
{
    const cmnClassServicesBase * servicesPointer = object.Services();
    // Must precede the id, which a reader can resolve only through the record that pairs it with a
    // name.
    SerializeServices(servicesPointer);
    cmnSerializeRaw(OutputStream, cmnSerializerClassId(servicesPointer));
    if (serializeObject) {
        object.SerializeRaw(OutputStream);
    }
}

// The class is remembered only once its record is written whole, so that a record cut short by a
// stream failure is written again next time.
void cmnSerializer::SerializeServices(const cmnClassServicesBase * servicesPointer)
{
    if (std::find(ServicesContainer.begin(), ServicesContainer.end(), servicesPointer) != ServicesContainer.end()) {
        return;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "Sending information related to class " << servicesPointer->GetName() << std::endl;
    cmnSerializeRaw(OutputStream, static_cast<long long>(0));
    cmnSerializeRaw(OutputStream, servicesPointer->GetName());
    cmnSerializeRaw(OutputStream, cmnSerializerClassId(servicesPointer));
    ServicesContainer.push_back(servicesPointer);
}
