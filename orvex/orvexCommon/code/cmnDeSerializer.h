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

    // The next object with its body, as above, when its class is the expected one or one the
    // register lists as derived from it. A class record or a class id naming any other class is
    // refused before anything is created: null and one run-error line naming both classes. A
    // refused record is not taken into the table. For streams whose sender must not choose what
    // this process builds.
    cmnGenericObject * DeSerialize(const cmnClassServicesBase & expectedServices);

    // Fills the given object with the next one of the stream. False, with the object left as it
    // was and its body unread, when the stream's class is unknown or another than the object's
    // (logged). Without the body a leading class record is all that is read, and answers true.
    template <class _elementType>
    bool DeSerialize(_elementType & object, const bool serializeObject) {
        return DeSerializeObject(static_cast<cmnGenericObject &>(object), serializeObject);
    }

    // One class record, after its marker.
    void DeSerializeServices(void);

private:
    // Reads class records up to the next object's class id. False when that id is unknown or a
    // record or the id names a class that expectedServices (when given) does not accept, each
    // logged. Otherwise true, with the object's class services, or null when serializeObject is
    // false and a record came first.
    bool DeSerializeClassId(const bool serializeObject, const cmnClassServicesBase * expectedServices,
                            const cmnClassServicesBase * & services);
    // Enters one record in the table; false (logged) when expectedServices does not accept it.
    bool DeSerializeServices(const cmnClassServicesBase * expectedServices);
    // Whether a class may be read where expectedServices is asked for (null: any class); logs a
    // refusal.
    bool Accepts(const cmnClassServicesBase & services, const cmnClassServicesBase * expectedServices) const;
    cmnGenericObject * Create(const cmnClassServicesBase & services, const bool serializeObject);
    bool DeSerializeObject(cmnGenericObject & object, const bool serializeObject);

    typedef std::map<long long, const cmnClassServicesBase *> ServicesContainerType;

    std::istream & InputStream;
    ServicesContainerType ServicesContainer;
};
