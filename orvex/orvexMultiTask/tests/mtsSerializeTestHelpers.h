// Test helpers for registered values: raw bodies in hexadecimal and the trip to another process.
#pragma once

#include "cmnSerializeTestHelpers.h"

#include <cmnDeSerializer.h>
#include <cmnGenericObject.h>
#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

// The object's raw body.
inline std::string mtsTestRaw(const cmnGenericObject & object)
{
    std::ostringstream output;
    object.SerializeRaw(output);
    return output.str();
}

// The object's raw body, as "03 00 61".
inline std::string mtsTestRawHex(const cmnGenericObject & object)
{
    return cmnTestHex(mtsTestRaw(object));
}

// The object as another process receives it: written with its class record, created by its
// registered name and its body read back; the whole stream is consumed.
inline std::unique_ptr<cmnGenericObject> mtsTestSendAndReceive(const cmnGenericObject & object)
{
    std::stringstream stream;
    cmnSerializer serializer(stream);
    serializer.Serialize(object, true);
    cmnDeSerializer deSerializer(stream);
    std::unique_ptr<cmnGenericObject> received(deSerializer.DeSerialize(true));
    EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());
    return received;
}
