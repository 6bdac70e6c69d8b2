// Data functions of the payloads made of the generic header and one member, Position: the joint
// positions (a dynamic vector of doubles) or the Cartesian pose (a frame).
#pragma once

#include <mtsGenericObject.h>

#include <cmnDataFunctions.h>
#include <cmnThrow.h>

#include <vctDataFunctionsDynamicVector.h>
#include <vctDataFunctionsTransformations.h>

#include <cstddef>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>

// Set to true by each such payload, next to its class. The payload gives Position() (const and
// non-const) and names itself in messages by its registered name.
template <class _type>
struct prmHasPositionDataFunctions: public std::false_type {};

#define PRM_IF_POSITION_DATA(_type) typename std::enable_if<prmHasPositionDataFunctions<_type>::value, int>::type = 0

// Every form is the header's, then the member's with the name prefix + "Position" (the prefix is
// empty for an empty user description, else the description and "."). The scalars are the header's
// three, then the member's; an index at or beyond their count is refused here, before the member
// is asked, with std::out_of_range naming the data function and the payload.
template <class _type, PRM_IF_POSITION_DATA(_type)>
void cmnDataSerializeBinary(std::ostream & outputStream, const _type & data)
{
    cmnDataSerializeBinary(outputStream, static_cast<const mtsGenericObject &>(data));
    cmnDataSerializeBinary(outputStream, data.Position());
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
void cmnDataDeSerializeBinary(std::istream & inputStream, _type & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    cmnDataDeSerializeBinary(inputStream, static_cast<mtsGenericObject &>(data), remoteFormat, localFormat);
    cmnDataDeSerializeBinary(inputStream, data.Position(), remoteFormat, localFormat);
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
void cmnDataSerializeText(std::ostream & outputStream, const _type & data, const char delimiter)
{
    cmnDataSerializeText(outputStream, static_cast<const mtsGenericObject &>(data), delimiter);
    outputStream << delimiter;
    cmnDataSerializeText(outputStream, data.Position(), delimiter);
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
void cmnDataDeSerializeText(std::istream & inputStream, _type & data, const char delimiter)
{
    cmnDataDeSerializeText(inputStream, static_cast<mtsGenericObject &>(data), delimiter);
    cmnDataDeSerializeTextDelimiter(inputStream, delimiter, data.Services()->GetName());
    cmnDataDeSerializeText(inputStream, data.Position(), delimiter);
}

inline std::string prmDataMemberPrefix(const std::string & userDescription)
{
    return userDescription.empty() ? std::string() : userDescription + ".";
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
std::string cmnDataSerializeDescription(const _type & data, const char delimiter, const std::string & userDescription)
{
    return cmnDataSerializeDescription(static_cast<const mtsGenericObject &>(data), delimiter, userDescription)
        + delimiter
        + cmnDataSerializeDescription(data.Position(), delimiter, prmDataMemberPrefix(userDescription) + "Position");
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
size_t cmnDataScalarNumber(const _type & data)
{
    return cmnDataScalarNumber(static_cast<const mtsGenericObject &>(data)) + cmnDataScalarNumber(data.Position());
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
bool cmnDataScalarNumberIsFixed(const _type & data)
{
    return cmnDataScalarNumberIsFixed(static_cast<const mtsGenericObject &>(data))
        && cmnDataScalarNumberIsFixed(data.Position());
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
double cmnDataScalar(const _type & data, const size_t index)
{
    const mtsGenericObject & header = data;
    const size_t headerScalars = cmnDataScalarNumber(header);
    if (index < headerScalars) {
        return cmnDataScalar(header, index);
    }
    if (index < cmnDataScalarNumber(data)) {
        return cmnDataScalar(data.Position(), index - headerScalars);
    }
    cmnThrow(std::out_of_range("cmnDataScalar: " + data.Services()->GetName() + " index out of range"));
}

template <class _type, PRM_IF_POSITION_DATA(_type)>
std::string cmnDataScalarDescription(const _type & data, const size_t index, const std::string & userDescription)
{
    const mtsGenericObject & header = data;
    const size_t headerScalars = cmnDataScalarNumber(header);
    const std::string prefix = prmDataMemberPrefix(userDescription);
    if (index < headerScalars) {
        return cmnDataScalarDescription(header, index, prefix);
    }
    if (index < cmnDataScalarNumber(data)) {
        return cmnDataScalarDescription(data.Position(), index - headerScalars, prefix + "Position");
    }
    cmnThrow(std::out_of_range("cmnDataScalarDescription: " + data.Services()->GetName() + " index out of range"));
}

#undef PRM_IF_POSITION_DATA

// Inside the class body of such a payload: its columns and scalars through the data functions above.
// Header mode names the columns as the description does, with the prefix as user description;
// data mode writes the text form with the delimiter.
#define PRM_DECLARE_POSITION_DATA_FUNCTIONS \
  public: \
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false, \
                     const std::string & headerPrefix = "") const override { \
        if (headerOnly) { \
            outputStream << cmnDataSerializeDescription(*this, delimiter, headerPrefix); \
        } else { \
            cmnDataSerializeText(outputStream, *this, delimiter); \
        } \
    } \
    size_t ScalarNumber(void) const override { \
        return cmnDataScalarNumber(*this); \
    } \
    bool ScalarNumberIsFixed(void) const override { \
        return cmnDataScalarNumberIsFixed(*this); \
    } \
    double Scalar(const size_t index) const override { \
        return cmnDataScalar(*this, index); \
    } \
    std::string ScalarDescription(const size_t index, const std::string & userDescription = "") const override { \
        return cmnDataScalarDescription(*this, index, userDescription); \
    }
