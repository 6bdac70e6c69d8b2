/*
 * Turns generic objects into strings and back through two stream buffers, one for writing and one
 * for reading, that work directly on the caller's text without a copy in between. A call attaches
 * the text, clears the stream's flags, runs the serializer or deserializer and detaches the text
 * again through a lease. Both of these outlive the call, because a class record sent in one
 * message serves later ones, so messages depend on those before them. Runtime errors are logged
 * and end as false or null; other exceptions reach the caller, with the text detached all the
 * same.
 */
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

void mtsProxySerializer::TextBuffer::Write(std::string & text)
{
    Text = &text;
}

void mtsProxySerializer::TextBuffer::Read(const std::string & text)
{
    // Never written through: a put-back of another character than the one read fails.
    char * const begin = const_cast<char *>(text.data());
    setg(begin, begin, begin + text.size());
}

void mtsProxySerializer::TextBuffer::Release(void)
{
    Text = nullptr;
    setg(nullptr, nullptr, nullptr);
}

std::streamsize mtsProxySerializer::TextBuffer::xsputn(const char * text, std::streamsize count)
{
    // With no text attached, the short count makes the stream report a failed write instead of
    // using a null pointer.
    if (!Text) {
        return 0;
    }
    Text->append(text, static_cast<size_t>(count));
    return count;
}

mtsProxySerializer::TextBuffer::int_type mtsProxySerializer::TextBuffer::overflow(int_type character)
{
    // An end-of-file argument brings no character to store; the result must differ from eof, which
    // would signal failure.
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        return traits_type::not_eof(character);
    }
    if (!Text) {
        return traits_type::eof();
    }
    Text->push_back(traits_type::to_char_type(character));
    return character;
}

mtsProxySerializer::TextBuffer::pos_type
mtsProxySerializer::TextBuffer::seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which)
{
    const pos_type invalid(off_type(-1));
    // Only the read position can move: a request that names the output side, alone or together
    // with input, is refused.
    if (!(which & std::ios_base::in) || (which & std::ios_base::out)) {
        return invalid;
    }
    const off_type size = egptr() - eback();
    off_type base = 0;
    if (direction == std::ios_base::cur) {
        base = gptr() - eback();
    } else if (direction == std::ios_base::end) {
        base = size;
    }
    // Compares without adding first, so a huge offset cannot overflow. With 10 bytes and the
    // position at 4, offsets from cur run from -4 to 6; from the end, -10 to 0.
    if ((offset < -base) || (offset > size - base)) {
        return invalid;
    }
    setg(eback(), eback() + (base + offset), egptr());
    return pos_type(base + offset);
}

mtsProxySerializer::TextBuffer::pos_type
mtsProxySerializer::TextBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

bool mtsProxySerializer::Serialize(const mtsGenericObject & object, std::string & serializedObject)
{
    serializedObject.clear();
    SerializationText.Write(serializedObject);
    const mtsProxySerializerLease<TextBuffer> lease(SerializationText);
    // Error flags stay set on a stream until cleared, so one failed message would make the
    // following ones fail too.
    SerializationBuffer.clear();
    try {
        ObjectSerializer->Serialize(object, true);
    } catch (const std::runtime_error & exception) {
        CMN_LOG_RUN_ERROR << "Serialization failed: " << object.ToString() << std::endl;
        CMN_LOG_RUN_ERROR << exception.what() << std::endl;
        // Drops the bytes written before the failure, so the caller never holds half a message.
        serializedObject.clear();
        // The record this message may have carried never leaves: a fresh serializer describes
        // every class again, and the peer takes a repeated record of a known class.
        ObjectSerializer.reset(new cmnSerializer(SerializationBuffer));
        return false;
    }
    return true;
}

// Keeps only pointers into the text: the caller takes a lease right afterwards, and the text must
// stay unchanged until that ends.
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
    const mtsProxySerializerLease<TextBuffer> lease(DeSerializationText);
    try {
        cmnGenericObject * object = expectedServices ? ObjectDeSerializer->DeSerialize(*expectedServices)
                                                     : ObjectDeSerializer->DeSerialize(true);
        // A null object passes through here: the cast yields null and deleting null does nothing.
        mtsGenericObject * genericObject = dynamic_cast<mtsGenericObject *>(object);
        if (!genericObject) {
            delete object;
        }
        // The object now belongs to the caller, who deletes it.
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
        const mtsProxySerializerLease<TextBuffer> lease(DeSerializationText);
        try {
            filled = ObjectDeSerializer->DeSerialize(object, true);
        } catch (const std::runtime_error & exception) {
            CMN_LOG_RUN_ERROR << "DeSerialization failed: " << exception.what() << std::endl;
        }
    }
    // Reached by a refusal and by an exception alike; the object may be partly overwritten by
    // then, so it is marked invalid.
    if (!filled) {
        object.SetValid(false);
    }
    return filled;
}
