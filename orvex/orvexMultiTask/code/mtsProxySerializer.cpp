#include <mtsProxySerializer.h>

#include <mtsGenericObject.h>

#include <cmnLogger.h>

#include <stdexcept>

mtsProxySerializer::mtsProxySerializer(void):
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

bool mtsProxySerializer::Serialize(const mtsGenericObject & object, std::string & serializedObject)
{
    try {
        SerializationBuffer.str(std::string());
        SerializationBuffer.clear();
        ObjectSerializer->Serialize(object, true);
        serializedObject = SerializationBuffer.str();
    } catch (const std::runtime_error & exception) {
        CMN_LOG_RUN_ERROR << "Serialization failed: " << object.ToString() << std::endl;
        CMN_LOG_RUN_ERROR << exception.what() << std::endl;
        serializedObject.clear();
        // The record this message may have carried never leaves: a fresh serializer describes
        // every class again, and the peer takes a repeated record of a known class.
        ObjectSerializer.reset(new cmnSerializer(SerializationBuffer));
        return false;
    }
    return true;
}

void mtsProxySerializer::Load(const std::string & serializedObject)
{
    DeSerializationBuffer.str(serializedObject);
    DeSerializationBuffer.clear();
}

// Anything created that is no timestamped generic object is deleted.
mtsGenericObject * mtsProxySerializer::Create(const std::string & serializedObject,
                                              const cmnClassServicesBase * expectedServices)
{
    try {
        Load(serializedObject);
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
    try {
        Load(serializedObject);
        filled = ObjectDeSerializer->DeSerialize(object, true);
    } catch (const std::runtime_error & exception) {
        CMN_LOG_RUN_ERROR << "DeSerialization failed: " << exception.what() << std::endl;
    }
    if (!filled) {
        object.SetValid(false);
    }
    return filled;
}
