// Data functions of the basic types: byte form, text form, scalar view and column descriptions.
#pragma once

#include <cmnDataFormat.h>

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

// One overload set shared with the compound types of other libraries, which call these member by
// member. The byte form is written in the machine's own format and adapted by the reader, which is
// given the sender's format and its own; the text form uses the stream's current formatting and
// never writes or reads a delimiter itself (compound readers check theirs with
// cmnDataDeSerializeTextDelimiter). Every stream failure is a std::runtime_error raised through
// cmnThrow; a value may be partly written when it is raised.

// double: 8 bytes, reversed by the reader when the two byte orders differ.
void cmnDataSerializeBinary(std::ostream & outputStream, const double & data);
void cmnDataDeSerializeBinary(std::istream & inputStream, double & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat);
void cmnDataSerializeText(std::ostream & outputStream, const double & data, const char delimiter);
void cmnDataDeSerializeText(std::istream & inputStream, double & data, const char delimiter);

// bool: one byte; any byte other than 0 reads as true.
void cmnDataSerializeBinary(std::ostream & outputStream, const bool & data);
void cmnDataDeSerializeBinary(std::istream & inputStream, bool & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat);
void cmnDataSerializeText(std::ostream & outputStream, const bool & data, const char delimiter);
void cmnDataDeSerializeText(std::istream & inputStream, bool & data, const char delimiter);

// size_t: the sender's native width; the reader adapts the width only, never the byte order.
void cmnDataSerializeBinary(std::ostream & outputStream, const size_t & data);
void cmnDataDeSerializeBinary(std::istream & inputStream, size_t & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat);
void cmnDataSerializeText_size_t(std::ostream & outputStream, const size_t & data, const char delimiter);
void cmnDataDeSerializeText_size_t(std::istream & inputStream, size_t & data, const char delimiter);

// Strings: the length as a size_t, then the characters without terminator. A length larger than
// what the stream still holds is refused before the string is resized.
void cmnDataSerializeBinary(std::ostream & outputStream, const std::string & data);
void cmnDataDeSerializeBinary(std::istream & inputStream, std::string & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat);

// A basic value is one scalar, described by the column name the caller gives.
inline std::string cmnDataSerializeDescription(const double &, const char, const std::string & userDescription) {
    return userDescription;
}
inline std::string cmnDataSerializeDescription(const bool &, const char, const std::string & userDescription) {
    return userDescription;
}
inline std::string cmnDataSerializeDescription(const size_t &, const char, const std::string & userDescription) {
    return userDescription;
}

inline size_t cmnDataScalarNumber(const double &) {
    return 1;
}
inline size_t cmnDataScalarNumber(const size_t &) {
    return 1;
}
inline bool cmnDataScalarNumberIsFixed(const double &) {
    return true;
}
inline bool cmnDataScalarNumberIsFixed(const size_t &) {
    return true;
}
inline double cmnDataScalar(const double & data, const size_t) {
    return data;
}
inline double cmnDataScalar(const size_t & data, const size_t) {
    return static_cast<double>(data);
}
inline std::string cmnDataScalarDescription(const double &, const size_t, const std::string & userDescription) {
    return userDescription;
}
inline std::string cmnDataScalarDescription(const size_t &, const size_t, const std::string & userDescription) {
    return userDescription;
}

// Checks the delimiter between two members of a compound value read in text form; typeName names
// the compound type in the error. A white-space delimiter is skipped by the readers themselves.
void cmnDataDeSerializeTextDelimiter(std::istream & inputStream, const char delimiter, const std::string & typeName);
