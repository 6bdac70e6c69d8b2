/*
  Data functions of rigid frames: the translation (a 3-vector) first, then the rotation
  (a matrix row by row, or a quaternion's four elements), each through the data functions
  of its own kind.  This is the order of the frame's own raw form, not of its memory, which
  holds the rotation first.

  Member names are "Translation" and "Rotation", joined to a non-empty description by
  '.'.  The frame adds no message of its own: an index beyond the last scalar reaches the
  rotation, which reports it.
*/
#pragma once

#include <string>

#include <vctFrameBase.h>
#include <vctDataFunctionsFixedSizeVector.h>
#include <vctDataFunctionsFixedSizeMatrix.h>

// "" for an empty description, otherwise the description and '.'.
inline std::string vctDataFrameMemberPrefix(const std::string & userDescription)
{
    return userDescription.empty() ? std::string() : userDescription + ".";
}

template <class _rotationType>
void cmnDataSerializeBinary(std::ostream & outputStream, const vctFrameBase<_rotationType> & data)
{
    cmnDataSerializeBinary(outputStream, data.Translation());
    cmnDataSerializeBinary(outputStream, data.Rotation());
}

template <class _rotationType>
void cmnDataDeSerializeBinary(std::istream & inputStream, vctFrameBase<_rotationType> & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    cmnDataDeSerializeBinary(inputStream, data.Translation(), remoteFormat, localFormat);
    cmnDataDeSerializeBinary(inputStream, data.Rotation(), remoteFormat, localFormat);
}

// Translation text, the delimiter, rotation text.
template <class _rotationType>
void cmnDataSerializeText(std::ostream & outputStream, const vctFrameBase<_rotationType> & data, const char delimiter)
{
    cmnDataSerializeText(outputStream, data.Translation(), delimiter);
    outputStream << delimiter;
    cmnDataSerializeText(outputStream, data.Rotation(), delimiter);
}

template <class _rotationType>
void cmnDataDeSerializeText(std::istream & inputStream, vctFrameBase<_rotationType> & data, const char delimiter)
{
    cmnDataDeSerializeText(inputStream, data.Translation(), delimiter);
    cmnDataDeSerializeTextDelimiter(inputStream, delimiter, "vctFrameBase");
    cmnDataDeSerializeText(inputStream, data.Rotation(), delimiter);
}

// D.Translation[0]{d} ... D.Rotation[0,0]{d} ..., or without "D." when D is empty.
template <class _rotationType>
std::string cmnDataSerializeDescription(const vctFrameBase<_rotationType> & data, const char delimiter,
                                        const std::string & userDescription)
{
    const std::string prefix = vctDataFrameMemberPrefix(userDescription);
    return cmnDataSerializeDescription(data.Translation(), delimiter, prefix + "Translation")
        + delimiter
        + cmnDataSerializeDescription(data.Rotation(), delimiter, prefix + "Rotation");
}

template <class _rotationType>
bool cmnDataScalarNumberIsFixed(const vctFrameBase<_rotationType> & data)
{
    return cmnDataScalarNumberIsFixed(data.Translation()) && cmnDataScalarNumberIsFixed(data.Rotation());
}

template <class _rotationType>
std::size_t cmnDataScalarNumber(const vctFrameBase<_rotationType> & data)
{
    return cmnDataScalarNumber(data.Translation()) + cmnDataScalarNumber(data.Rotation());
}

// The translation's scalars first, then the rotation's.
template <class _rotationType>
std::string cmnDataScalarDescription(const vctFrameBase<_rotationType> & data, const std::size_t index,
                                     const std::string & userDescription)
{
    const std::string prefix = vctDataFrameMemberPrefix(userDescription);
    const std::size_t translationScalars = cmnDataScalarNumber(data.Translation());
    if (index < translationScalars) {
        return prefix + cmnDataScalarDescription(data.Translation(), index, "Translation");
    }
    return prefix + cmnDataScalarDescription(data.Rotation(), index - translationScalars, "Rotation");
}

template <class _rotationType>
double cmnDataScalar(const vctFrameBase<_rotationType> & data, const std::size_t index)
{
    const std::size_t translationScalars = cmnDataScalarNumber(data.Translation());
    if (index < translationScalars) {
        return cmnDataScalar(data.Translation(), index);
    }
    return cmnDataScalar(data.Rotation(), index - translationScalars);
}
