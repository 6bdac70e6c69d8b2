// Timestamped root of every command argument, result, event payload and state-table element.
#pragma once

#include <cmnGenericObject.h>

#include <cstddef>
#include <iosfwd>
#include <string>

class cmnDataFormat;

// Adds a header of three fields to the root: the time of the value in seconds, whether the owner
// (a state table) may overwrite that time when it records the object, and whether the value is
// meaningful. Every form the root declares is implemented here for the header; derived classes
// call these first and append their payload, so the header leads every payload of the system:
// - text: "Timestamp (auto|manual): " with 5 digits after the point, " (valid|invalid)"; the
//   precision stays at 5 for what the caller writes next on the stream;
// - columns: "-timestamp", "-automatic-timestamp", "-valid" after the caller's prefix, or the
//   three values, the delimiter between two columns and never after the last;
// - raw: the 10-byte header, Timestamp as 8 bytes, then the two flags as one byte each;
// - scalars: the three header fields, and no more.
// The column form is never read back into a value: FromStreamRaw consumes the three header columns
// and answers false, whatever it read. No class services: Services stays pure, and only derived,
// registered classes are ever created.
class mtsGenericObject: public cmnGenericObject
{
public:
    mtsGenericObject(void) = default;
    mtsGenericObject(double timestamp, bool automaticTimestamp, bool valid):
        TimestampMember(timestamp),
        AutomaticTimestampMember(automaticTimestamp),
        ValidMember(valid)
    {}
    // Copying and assignment take all three header fields (the value proxies assign differently).
    mtsGenericObject(const mtsGenericObject &) = default;
    mtsGenericObject & operator=(const mtsGenericObject &) = default;
    ~mtsGenericObject() override = default;

    const double & Timestamp(void) const {
        return TimestampMember;
    }
    double & Timestamp(void) {
        return TimestampMember;
    }
    const bool & AutomaticTimestamp(void) const {
        return AutomaticTimestampMember;
    }
    bool & AutomaticTimestamp(void) {
        return AutomaticTimestampMember;
    }
    const bool & Valid(void) const {
        return ValidMember;
    }
    bool & Valid(void) {
        return ValidMember;
    }

    void SetTimestamp(const double & timestamp) {
        TimestampMember = timestamp;
    }
    void SetAutomaticTimestamp(const bool & automaticTimestamp) {
        AutomaticTimestampMember = automaticTimestamp;
    }
    void SetValid(const bool & valid) {
        ValidMember = valid;
    }
    // The owner's stamping: only an object that leaves its time to its owner takes the new one.
    bool SetTimestampIfAutomatic(double timestamp) {
        if (AutomaticTimestampMember) {
            TimestampMember = timestamp;
            return true;
        }
        return false;
    }

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override;
    // A delimiter that is not white space sets the fail and bad bits and reads nothing.
    bool FromStreamRaw(std::istream & inputStream, const char delimiter = ' ') override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    size_t ScalarNumber(void) const override;
    bool ScalarNumberIsFixed(void) const override;
    // 0.0 at or beyond ScalarNumber.
    double Scalar(const size_t index) const override;
    // "index out of range" at or beyond ScalarNumber; never throws.
    std::string ScalarDescription(const size_t index, const std::string & userDescription = "") const override;

private:
    double TimestampMember = 0.0;
    bool AutomaticTimestampMember = true;
    bool ValidMember = false;
};

// Data functions of the header, for compound types that build their forms member by member. The
// scalar ones serve indexes 0 to 2 (any index above 1 is Valid): callers compare with the header's
// count first. Scalar descriptions are the user description directly followed by the field name;
// column descriptions put the user description and "." before each name.
void cmnDataSerializeBinary(std::ostream & outputStream, const mtsGenericObject & data);
void cmnDataDeSerializeBinary(std::istream & inputStream, mtsGenericObject & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat);
void cmnDataSerializeText(std::ostream & outputStream, const mtsGenericObject & data, const char delimiter);
void cmnDataDeSerializeText(std::istream & inputStream, mtsGenericObject & data, const char delimiter);
std::string cmnDataSerializeDescription(const mtsGenericObject & data, const char delimiter,
                                        const std::string & userDescription);
size_t cmnDataScalarNumber(const mtsGenericObject & data);
bool cmnDataScalarNumberIsFixed(const mtsGenericObject & data);
double cmnDataScalar(const mtsGenericObject & data, const size_t index);
std::string cmnDataScalarDescription(const mtsGenericObject & data, const size_t index,
                                     const std::string & userDescription);
