// Test helpers of the data functions: the forms a value writes, and the sender formats a
// reader is given.
#pragma once

#include <cmnDataFormat.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// This machine's format, and the same with the other byte order.
inline const cmnDataFormat & vctLocalFormat()
{
    static const cmnDataFormat local;
    return local;
}

inline cmnDataFormat vctOtherByteOrderFormat()
{
    const cmnDataFormat & local = vctLocalFormat();
    return cmnDataFormat(local.GetWordSize(),
                         local.GetEndianness() == cmnDataFormat::CMN_DATA_LITTLE_ENDIAN
                         ? cmnDataFormat::CMN_DATA_BIG_ENDIAN : cmnDataFormat::CMN_DATA_LITTLE_ENDIAN,
                         local.GetSizeTSize());
}

template <class _dataType>
std::string vctBinaryForm(const _dataType & data)
{
    std::ostringstream stream;
    cmnDataSerializeBinary(stream, data);
    return stream.str();
}

template <class _dataType>
std::string vctTextForm(const _dataType & data, char delimiter)
{
    std::ostringstream stream;
    cmnDataSerializeText(stream, data, delimiter);
    return stream.str();
}

// The native bytes of the doubles, and the same with each double's 8 bytes reversed (what
// a machine of the other byte order sends).
inline std::string vctDoubleBytes(const std::vector<double> & values)
{
    return std::string(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(double));
}

inline std::string vctSwappedDoubleBytes(const std::vector<double> & values)
{
    std::string bytes = vctDoubleBytes(values);
    for (std::size_t first = 0; first < bytes.size(); first += sizeof(double)) {
        std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                     bytes.begin() + static_cast<std::ptrdiff_t>(first + sizeof(double)));
    }
    return bytes;
}

// The names and the values of all scalars, by index.
template <class _dataType>
std::vector<std::string> vctScalarNames(const _dataType & data, const std::string & description)
{
    std::vector<std::string> names;
    for (std::size_t index = 0; index < cmnDataScalarNumber(data); ++index) {
        names.push_back(cmnDataScalarDescription(data, index, description));
    }
    return names;
}

template <class _dataType>
std::vector<double> vctScalars(const _dataType & data)
{
    std::vector<double> values;
    for (std::size_t index = 0; index < cmnDataScalarNumber(data); ++index) {
        values.push_back(cmnDataScalar(data, index));
    }
    return values;
}
