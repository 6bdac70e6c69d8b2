/*
 * Writes the header of a generic object as text, columns, raw bytes and scalars, and reads back
 * the raw form. The scalar methods forward to the free cmnData functions at the end, passing *this
 * as a plain header, while the stream methods work on the fields directly. Those free functions
 * reach the fields through the accessors, so compound types can call them on a header they
 * contain. Timestamp, AutomaticTimestamp, Valid is the order in all of them, and each reader
 * relies on its writer keeping it.
 */
#include <mtsGenericObject.h>

#include <cmnDataFunctions.h>
#include <cmnSerializeRaw.h>

#include <cctype>
#include <istream>
#include <ostream>

namespace {
    // Must agree with the index cases of cmnDataScalar and cmnDataScalarDescription, since the
    // bound checks in Scalar and ScalarDescription rest on it.
    const size_t HeaderScalarNumber = 3;
}

void mtsGenericObject::ToStream(std::ostream & outputStream) const
{
    outputStream << "Timestamp (" << (AutomaticTimestampMember ? "auto" : "manual") << "): ";
    // The float field is set, not added to: fixed over a stream already in scientific notation
    // would otherwise read as hexadecimal floating point. The precision is left at 5 on purpose.
    const std::ios_base::fmtflags savedFlags = outputStream.flags();
    outputStream.setf(std::ios_base::fixed, std::ios_base::floatfield);
    outputStream.setf(std::ios_base::showpoint);
    outputStream.precision(5);
    outputStream << TimestampMember;
    // Restores the float field and showpoint, but precision is not one of the flags, so it
    // survives this call. A default header prints "Timestamp (auto): 0.00000 (invalid)".
    outputStream.flags(savedFlags);
    outputStream << (ValidMember ? " (valid)" : " (invalid)");
}

void mtsGenericObject::ToStreamRaw(std::ostream & outputStream, const char delimiter,
                                   bool headerOnly, const std::string & headerPrefix) const
{
    if (headerOnly) {
        outputStream << headerPrefix << "-timestamp" << delimiter
                     << headerPrefix << "-automatic-timestamp" << delimiter
                     << headerPrefix << "-valid";
    } else {
        outputStream << TimestampMember << delimiter << AutomaticTimestampMember << delimiter << ValidMember;
    }
}

bool mtsGenericObject::FromStreamRaw(std::istream & inputStream, const char delimiter)
{
    // Extraction with >> skips white space only, so another delimiter would stop the second read.
    // The cast matters because isspace is undefined for negative char values.
    if (!std::isspace(static_cast<unsigned char>(delimiter))) {
        inputStream.setstate(std::ios_base::failbit | std::ios_base::badbit);
        return false;
    }
    // Each field keeps what was read into it; the answer is false either way.
    inputStream >> TimestampMember;
    if (inputStream.fail()) {
        return false;
    }
    inputStream >> AutomaticTimestampMember;
    if (inputStream.fail()) {
        return false;
    }
    inputStream >> ValidMember;
    // The result cannot tell a good read from a bad one; a caller has to look at the stream state.
    return false;
}

// The header leads every payload: one block when the stream takes it whole.
void mtsGenericObject::SerializeRaw(std::ostream & outputStream) const
{
    cmnSerializeRawRecord(outputStream, TimestampMember, AutomaticTimestampMember, ValidMember);
}

void mtsGenericObject::DeSerializeRaw(std::istream & inputStream)
{
    cmnDeSerializeRawRecord(inputStream, TimestampMember, AutomaticTimestampMember, ValidMember);
}

size_t mtsGenericObject::ScalarNumber(void) const
{
    // Resolves to the header overload whatever the dynamic type, so a class that adds scalars must
    // override this.
    return cmnDataScalarNumber(*this);
}

bool mtsGenericObject::ScalarNumberIsFixed(void) const
{
    return cmnDataScalarNumberIsFixed(*this);
}

double mtsGenericObject::Scalar(const size_t index) const
{
    // ScalarNumber is virtual: an override reporting 5 lets index 3 through, which would answer
    // Valid, so such a class must serve its own indexes itself.
    if (index >= ScalarNumber()) {
        return 0.0;
    }
    return cmnDataScalar(*this, index);
}

std::string mtsGenericObject::ScalarDescription(const size_t index, const std::string & userDescription) const
{
    if (index >= ScalarNumber()) {
        return "index out of range";
    }
    return cmnDataScalarDescription(*this, index, userDescription);
}

void cmnDataSerializeBinary(std::ostream & outputStream, const mtsGenericObject & data)
{
    cmnDataSerializeBinary(outputStream, data.Timestamp());
    cmnDataSerializeBinary(outputStream, data.AutomaticTimestamp());
    cmnDataSerializeBinary(outputStream, data.Valid());
}

void cmnDataDeSerializeBinary(std::istream & inputStream, mtsGenericObject & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    // The non-const accessors return references, so each value lands directly in the object's
    // field.
    cmnDataDeSerializeBinary(inputStream, data.Timestamp(), remoteFormat, localFormat);
    cmnDataDeSerializeBinary(inputStream, data.AutomaticTimestamp(), remoteFormat, localFormat);
    cmnDataDeSerializeBinary(inputStream, data.Valid(), remoteFormat, localFormat);
}

void cmnDataSerializeText(std::ostream & outputStream, const mtsGenericObject & data, const char delimiter)
{
    cmnDataSerializeText(outputStream, data.Timestamp(), delimiter);
    outputStream << delimiter;
    cmnDataSerializeText(outputStream, data.AutomaticTimestamp(), delimiter);
    outputStream << delimiter;
    cmnDataSerializeText(outputStream, data.Valid(), delimiter);
}

void cmnDataDeSerializeText(std::istream & inputStream, mtsGenericObject & data, const char delimiter)
{
    cmnDataDeSerializeText(inputStream, data.Timestamp(), delimiter);
    // Consumes the separator the writer put between two fields; none follows Valid, so a compound
    // type handles the one after the header.
    cmnDataDeSerializeTextDelimiter(inputStream, delimiter, "mtsGenericObject");
    cmnDataDeSerializeText(inputStream, data.AutomaticTimestamp(), delimiter);
    cmnDataDeSerializeTextDelimiter(inputStream, delimiter, "mtsGenericObject");
    cmnDataDeSerializeText(inputStream, data.Valid(), delimiter);
}

std::string cmnDataSerializeDescription(const mtsGenericObject &, const char delimiter,
                                        const std::string & userDescription)
{
    const std::string prefix = userDescription.empty() ? "" : userDescription + ".";
    // With "pos" and a comma this gives "pos.Timestamp,pos.AutomaticTimestamp,pos.Valid"; an empty
    // description adds no leading dot.
    return prefix + "Timestamp" + delimiter + prefix + "AutomaticTimestamp" + delimiter + prefix + "Valid";
}

size_t cmnDataScalarNumber(const mtsGenericObject &)
{
    return HeaderScalarNumber;
}

bool cmnDataScalarNumberIsFixed(const mtsGenericObject &)
{
    return true;
}

double cmnDataScalar(const mtsGenericObject & data, const size_t index)
{
    switch (index) {
    case 0:
        return data.Timestamp();
    case 1:
        return data.AutomaticTimestamp() ? 1.0 : 0.0;
    default:
        return data.Valid() ? 1.0 : 0.0;
    }
}

std::string cmnDataScalarDescription(const mtsGenericObject &, const size_t index,
                                     const std::string & userDescription)
{
    switch (index) {
    case 0:
        // No dot is inserted here: "pos" gives "posTimestamp", so the caller supplies any
        // separator.
        return userDescription + "Timestamp";
    case 1:
        return userDescription + "AutomaticTimestamp";
    default:
        return userDescription + "Valid";
    }
}
