// Malformed object streams must end in a runtime error or a null object, never in a crash, a
// huge allocation or a leak. The first byte chooses what reads the rest, and whether it comes from
// a buffer that can tell the bytes left or from one that cannot seek, as a socket's or a pipe's.
#include <cmnDataFunctions.h>
#include <cmnDeSerializer.h>
#include <cmnGenericObjectProxy.h>
#include <cmnLogger.h>
#include <cmnSerializeRaw.h>
#include <cmnSerializer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
    // Holds the bytes in memory but answers every seek with a failure.
    class PipeLikeBuffer: public std::stringbuf
    {
    public:
        explicit PipeLikeBuffer(const std::string & bytes): std::stringbuf(bytes, std::ios_base::in) {}
    protected:
        pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
            return pos_type(off_type(-1));
        }
        pos_type seekpos(pos_type, std::ios_base::openmode) override {
            return pos_type(off_type(-1));
        }
    };

    // What was received is sent again and received once more: both sends must be the same bytes.
    void CheckResend(const cmnGenericObject & object)
    {
        std::stringstream first;
        cmnSerializer(first).Serialize(object, true);
        cmnDeSerializer deSerializer(first);
        std::unique_ptr<cmnGenericObject> again(deSerializer.DeSerialize(true));
        if (!again) {
            __builtin_trap();
        }
        std::stringstream second;
        cmnSerializer(second).Serialize(*again, true);
        if (first.str() != second.str()) {
            __builtin_trap();
        }
    }

    void ReadObjects(std::istream & input)
    {
        cmnDeSerializer deSerializer(input);
        while (true) {
            std::unique_ptr<cmnGenericObject> object(deSerializer.DeSerialize(true));
            if (!object) {
                return;
            }
            object->ToString();
            CheckResend(*object);
        }
    }

    void FillObjects(std::istream & input)
    {
        cmnDeSerializer deSerializer(input);
        cmnDouble real;
        cmnInt integer;
        while (input.peek() != std::char_traits<char>::eof()) {
            const std::streampos before = input.tellg();
            if (input.peek() % 2) {
                deSerializer.DeSerialize(real, true);
            } else {
                deSerializer.DeSerialize(integer, input.peek() % 4 == 0);
            }
            if (input.tellg() == before) {
                return;
            }
        }
    }

    void ReadContainers(std::istream & input)
    {
        std::vector<std::string> strings;
        cmnDeSerializeRaw(input, strings);
        std::vector<std::vector<double>> numbers;
        cmnDeSerializeRaw(input, numbers);
        std::vector<cmnLong> objects;
        cmnDeSerializeRaw(input, objects);
    }

    void ReadDataFunctions(std::istream & input, unsigned char selector)
    {
        const cmnDataFormat::WordSize remoteSize = (selector & 0x10) ? cmnDataFormat::CMN_DATA_32_BITS
                                                                     : cmnDataFormat::CMN_DATA_64_BITS;
        const cmnDataFormat::WordSize localSize = (selector & 0x20) ? cmnDataFormat::CMN_DATA_32_BITS
                                                                    : cmnDataFormat::CMN_DATA_64_BITS;
        const cmnDataFormat remote(remoteSize, cmnDataFormat::CMN_DATA_BIG_ENDIAN, remoteSize);
        const cmnDataFormat local(localSize, cmnDataFormat::CMN_DATA_LITTLE_ENDIAN, localSize);
        std::string text;
        cmnDataDeSerializeBinary(input, text, remote, local);
        double real;
        cmnDataDeSerializeBinary(input, real, remote, local);
        bool flag;
        cmnDataDeSerializeBinary(input, flag, remote, local);
        cmnDataDeSerializeText(input, real, ',');
        cmnDataDeSerializeTextDelimiter(input, ',', "fuzz");
        size_t count;
        cmnDataDeSerializeText_size_t(input, count, ',');
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Lines are still formatted, but go nowhere.
    cmnLogger::HaltDefaultLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t * data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const unsigned char selector = data[0];
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::stringbuf seekable(bytes, std::ios_base::in);
    PipeLikeBuffer pipeLike(bytes);
    std::istream input((selector & 0x40) ? static_cast<std::streambuf *>(&pipeLike) : &seekable);
    try {
        switch (selector % 4) {
        case 0: ReadObjects(input); break;
        case 1: FillObjects(input); break;
        case 2: ReadContainers(input); break;
        default: ReadDataFunctions(input, selector); break;
        }
    } catch (const std::runtime_error &) {
        // The one way a malformed stream may end; anything else is a finding.
    }
    return 0;
}
