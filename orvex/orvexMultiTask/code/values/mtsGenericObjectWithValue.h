// A timestamped generic object that is at the same time a value of the vector library.
#pragma once

#include <mtsGenericObject.h>

#include <ostream>
#include <string>

// The common forms of the registered vectors, matrices, rotations and frames: every operation of
// _valueType applies to the object directly, and each form is the header's followed by the
// value's own:
// - text: the header's text, a line end (flushed), the value's text;
// - columns: the header's columns, the delimiter, the value's columns with the same prefix;
// - raw: the 10-byte header, then the value's own raw form.
// Only the header's three scalars are exposed and only the header is read back from the column
// form. Abstract: the registered classes derived from it give the class services.
template <class _valueType>
class mtsGenericObjectWithValue: public mtsGenericObject, public _valueType
{
public:
    typedef _valueType ValueType;

    mtsGenericObjectWithValue(void) = default;
    // Default header.
    explicit mtsGenericObjectWithValue(const ValueType & value):
        ValueType(value)
    {}
    mtsGenericObjectWithValue(const mtsGenericObjectWithValue & other) = default;
    mtsGenericObjectWithValue & operator=(const mtsGenericObjectWithValue & other) = default;
    ~mtsGenericObjectWithValue() override = default;

    void ToStream(std::ostream & outputStream) const override {
        mtsGenericObject::ToStream(outputStream);
        outputStream << std::endl;
        ValueType::ToStream(outputStream);
    }

    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
        outputStream << delimiter;
        ValueType::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    }

    void SerializeRaw(std::ostream & outputStream) const override {
        mtsGenericObject::SerializeRaw(outputStream);
        ValueType::SerializeRaw(outputStream);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        mtsGenericObject::DeSerializeRaw(inputStream);
        ValueType::DeSerializeRaw(inputStream);
    }
};
