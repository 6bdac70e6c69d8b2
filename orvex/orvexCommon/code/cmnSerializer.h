// Writes registered objects to a byte stream from which another process rebuilds them.
#pragma once

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

#include <list>
#include <ostream>

// Stream layout. Before the first object of a class that this serializer writes, a class record:
// the marker 0 (8 bytes, signed), the registered name (8-byte length, then the characters) and the
// class id (8 bytes, signed). Then per object its class id and, when asked, its raw body
// (SerializeRaw). The class id is the address of the class services in this process: stable for
// the process's life, distinct per class and never 0; the reader uses it only as a key. A class is
// described once per serializer, so one serializer's output is read by one deserializer, in order.
// Stream failures are the raw encoders' exceptions and pass to the caller.
class cmnSerializer: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // The stream is not owned. A stream already failed is logged and kept all the same.
    explicit cmnSerializer(std::ostream & outputStream);
    ~cmnSerializer() override;

    // The class record when the class is new to this serializer, the class id, and the body when
    // serializeObject is true.
    void Serialize(const cmnGenericObject & object, const bool serializeObject);

    // The class record, unless this serializer has written it already.
    void SerializeServices(const cmnClassServicesBase * servicesPointer);

private:
    typedef std::list<const cmnClassServicesBase *> ServicesContainerType;

    std::ostream & OutputStream;
    // In order of first appearance; searched linearly, it holds one entry per class of the exchange.
    ServicesContainerType ServicesContainer;
};
