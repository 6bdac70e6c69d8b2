// Rebuilds registered objects from the byte stream written by one serializer.
#pragma once

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

#include <istream>
#include <map>

// Reads what one cmnSerializer wrote, in the order it was written (layout at cmnSerializer). Class
// records map the sender's class ids to the local class services registered under the same name;
// an id always keeps the class of its first record. Stream failures are the raw decoders'
// exceptions and pass to the caller.
class cmnDeSerializer: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // The stream is not owned. A stream already failed is logged and kept all the same.
    explicit cmnDeSerializer(std::istream & inputStream);
    ~cmnDeSerializer() override;

    // The next object, created by its class's default creation and owned by the caller; its body is
    // read when serializeObject is true. Null when its class id is unknown (logged), or when
    // serializeObject is false and the stream begins with a class record (only the record is read).
    cmnGenericObject * DeSerialize(const bool serializeObject);

    // Fills the given object with the next one of the stream. An object of another class than the
    // stream's is logged and left as it was, its body unread.
    template <class _elementType>
    void DeSerialize(_elementType & object, const bool serializeObject) {
        DeSerializeObject(static_cast<cmnGenericObject &>(object), serializeObject);
    }

    // One class record, after its marker.
    void DeSerializeServices(void);

private:
    // Reads class records up to the next object's class id: the class services of that object, or
    // null when the id is unknown (logged) or when serializeObject is false and a record came first.
    const cmnClassServicesBase * DeSerializeClassId(const bool serializeObject);
    void DeSerializeObject(cmnGenericObject & object, const bool serializeObject);

    typedef std::map<long long, const cmnClassServicesBase *> ServicesContainerType;

    std::istream & InputStream;
    ServicesContainerType ServicesContainer;
};
