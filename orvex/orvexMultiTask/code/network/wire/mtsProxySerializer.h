// Payloads of a cross-process link as text: command arguments, results and event payloads.
#pragma once

#include <cmnDeSerializer.h>
#include <cmnSerializer.h>
#include <cmnTextStreambuf.h>

#include <istream>
#include <memory>
#include <ostream>
#include <string>

class cmnClassServicesBase;
class mtsGenericObject;

// The text of one object is exactly the object serializer's stream for it: the class record the
// first time this instance sends a class, then the class id and the raw body. The serializer and
// deserializer keep the classes they have described or read for the life of the instance, so the
// instances at the two ends of one command or event link form a pair: what one end's Serialize
// writes is read, in the same order, by the other end's DeSerialize and by no other instance.
//
// The two directions share nothing: one Serialize and one DeSerialize may run at the same time;
// two calls of one direction must not overlap. No lock. Both streams and both (de)serializers live
// as long as the instance and are reused for every message; only the buffers' contents are reset.
// The streams hold no text of their own (cmnTextStreambuf): the writing one writes into the
// caller's text, the reading one reads the caller's text in place, so that a message is never
// copied in or out and, once the caller's text has grown to its size, costs no allocation.
class mtsProxySerializer
{
public:
    mtsProxySerializer(void);
    ~mtsProxySerializer();
    mtsProxySerializer(const mtsProxySerializer &) = delete;
    mtsProxySerializer & operator=(const mtsProxySerializer &) = delete;

    // The object's text; false, with an empty text and two run-error lines, when writing throws.
    // After a failure the next text of every class carries its class record again.
    bool Serialize(const mtsGenericObject & object, std::string & serializedObject);
    // The last text written will not be sent (the message would not fit the link): the next text
    // of every class carries its class record again, as after a failure. On the thread that
    // serializes.
    void DropLastText(void);

    // A new object (the caller's) of the class the text names; null when the text is short or
    // malformed ("DeSerialization failed: " and the reason), names an id this instance never read a
    // record for, or is no timestamped generic object.
    mtsGenericObject * DeSerialize(const std::string & serializedObject);
    // The same for a text from a peer: only the expected class, or one the register lists as
    // derived from it, is created; any other class is refused before creation (null).
    mtsGenericObject * DeSerialize(const std::string & serializedObject, const cmnClassServicesBase & expectedServices);
    // Fills an existing object. False, with the object marked invalid, when the text cannot be
    // read or names another class than the object's; the object's value is then left as it was,
    // unless a body of its class was cut short.
    bool DeSerialize(const std::string & serializedObject, mtsGenericObject & object);

private:
    // Sets the reading buffer on the text, with the stream's error state cleared.
    void Load(const std::string & serializedObject);
    // The creating reads; expectedServices null: any class.
    mtsGenericObject * Create(const std::string & serializedObject, const cmnClassServicesBase * expectedServices);

    cmnTextStreambuf SerializationText;
    cmnTextStreambuf DeSerializationText;
    std::ostream SerializationBuffer;
    std::istream DeSerializationBuffer;
    std::unique_ptr<cmnSerializer> ObjectSerializer;
    std::unique_ptr<cmnDeSerializer> ObjectDeSerializer;
};
