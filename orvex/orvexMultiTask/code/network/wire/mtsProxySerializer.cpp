#include <mtsProxySerializer.h>

#include <mtsGenericObject.h>

#include <cmnLogger.h>

#include <stdexcept>

namespace {
    // Lends the caller's text to a stream buffer for the length of one call, however it ends.
    template <class _buffer>
    class mtsProxySerializerLease
    {
    public:
        explicit mtsProxySerializerLease(_buffer & buffer):
            Buffer(buffer)
        {}
        ~mtsProxySerializerLease() {
            Buffer.Release();
        }
        mtsProxySerializerLease(const mtsProxySerializerLease &) = delete;
        mtsProxySerializerLease & operator=(const mtsProxySerializerLease &) = delete;

    private:
        _buffer & Buffer;
    };
}

mtsProxySerializer::mtsProxySerializer(void):
    SerializationBuffer(&SerializationText),
    DeSerializationBuffer(&DeSerializationText),
    ObjectSerializer(new cmnSerializer(SerializationBuffer)),
    ObjectDeSerializer(new cmnDeSerializer(DeSerializationBuffer))
{
}

// The (de)serializers refer to the streams: they go first.
mtsProxySerializer::~mtsProxySerializer()
{
    ObjectSerializer.reset();
    ObjectDeSerializer.reset();
}

// The text is whole only once the buffer has let it go (cmnTextStreambuf): it is emptied after.
bool mtsProxySerializer::Serialize(const mtsGenericObject & object, std::string & serializedObject)
{
    serializedObject.clear();
    bool written = false;
    {
        SerializationText.Write(serializedObject);
        const mtsProxySerializerLease<cmnTextStreambuf> lease(SerializationText);
        SerializationBuffer.clear();
        try {
            ObjectSerializer->Serialize(object, true);
            written = true;
        } catch (const std::runtime_error & exception) {
            CMN_LOG_RUN_ERROR << "Serialization failed: " << object.ToString() << std::endl;
            CMN_LOG_RUN_ERROR << exception.what() << std::endl;
            DropLastText();
        }
    }
    if (!written) {
        serializedObject.clear();
    }
    return written;
}

// The record the text may have carried never leaves: a fresh serializer describes every class
// again, and the peer takes a repeated record of a known class.
void mtsProxySerializer::DropLastText(void)
{
    ObjectSerializer.reset(new cmnSerializer(SerializationBuffer));
}

void mtsProxySerializer::Load(const std::string & serializedObject)
{
    DeSerializationText.Read(serializedObject);
    DeSerializationBuffer.clear();
}

// Anything created that is no timestamped generic object is deleted.
mtsGenericObject * mtsProxySerializer::Create(const std::string & serializedObject,
                                              const cmnClassServicesBase * expectedServices)
{
    Load(serializedObject);
    const mtsProxySerializerLease<cmnTextStreambuf> lease(DeSerializationText);
    try {
        cmnGenericObject * object = expectedServices ? ObjectDeSerializer->DeSerialize(*expectedServices)
                                                     : ObjectDeSerializer->DeSerialize(true);
        mtsGenericObject * genericObject = dynamic_cast<mtsGenericObject *>(object);
        if (!genericObject) {
            delete object;
        }
        return genericObject;
    } catch (const std::runtime_error & exception) {
        CMN_LOG_RUN_ERROR << "DeSerialization failed: " << exception.what() << std::endl;
        return nullptr;
    }
}

mtsGenericObject * mtsProxySerializer::DeSerialize(const std::string & serializedObject)
{
    return Create(serializedObject, nullptr);
}

mtsGenericObject * mtsProxySerializer::DeSerialize(const std::string & serializedObject,
                                                   const cmnClassServicesBase & expectedServices)
{
    return Create(serializedObject, &expectedServices);
}

bool mtsProxySerializer::DeSerialize(const std::string & serializedObject, mtsGenericObject & object)
{
    bool filled = false;
    Load(serializedObject);
    {
        const mtsProxySerializerLease<cmnTextStreambuf> lease(DeSerializationText);
        try {
            filled = ObjectDeSerializer->DeSerialize(object, true);
        } catch (const std::runtime_error & exception) {
            CMN_LOG_RUN_ERROR << "DeSerialization failed: " << exception.what() << std::endl;
        }
    }
    if (!filled) {
        object.SetValid(false);
    }
    return filled;
}
