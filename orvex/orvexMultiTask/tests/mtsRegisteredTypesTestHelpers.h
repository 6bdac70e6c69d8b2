// Test helpers for families of registered value types: the forms of one object, and the checks
// every registered type of the families must pass when created by its name.
#pragma once

#include "mtsSerializeTestHelpers.h"

#include <mtsGenericObject.h>

#include <cmnClassRegister.h>
#include <cmnDeSerializer.h>
#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <typeinfo>

const std::string mtsTestDefaultHeaderText = "Timestamp (auto): 0.00000 (invalid)";
const std::string mtsTestValidHeaderText = "Timestamp (auto): 0.00000 (valid)";
const std::string mtsTestDefaultHeaderBytes = "00 00 00 00 00 00 00 00 01 00";
const std::string mtsTestValidHeaderBytes = "00 00 00 00 00 00 00 00 01 01";

inline std::string mtsTestRow(const cmnGenericObject & object, char delimiter, bool headerOnly,
                              const std::string & prefix = "")
{
    std::ostringstream output;
    object.ToStreamRaw(output, delimiter, headerOnly, prefix);
    return output.str();
}

inline std::string mtsTestText(const cmnGenericObject & object)
{
    std::ostringstream output;
    object.ToStream(output);
    return output.str();
}

// Reads a body into an object; throws what the reader throws.
inline void mtsTestDeSerialize(cmnGenericObject & object, const std::string & bytes)
{
    std::istringstream input(bytes);
    object.DeSerializeRaw(input);
}

// A type registered under name by this library, with default and copy creation only. A default
// object made by name is a default header followed by defaultPayloadBytes bytes, arrives with the
// same bytes through the serializer, and copies by its services. Returns the created object for
// further checks (null after a fatal failure).
inline std::unique_ptr<mtsGenericObject> mtsTestRegisteredByName(const std::string & name, size_t defaultPayloadBytes)
{
    SCOPED_TRACE(name);
    cmnClassServicesBase * services = cmnClassRegister::FindClassServices(name);
    EXPECT_NE(nullptr, services);
    if (!services) {
        return nullptr;
    }
    EXPECT_EQ(name, services->GetName());
    EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
    EXPECT_EQ(nullptr, services->GetParentServices());
    EXPECT_EQ(0x33, services->GetLogLoD());
    EXPECT_TRUE(services->HasDefaultConstructor());
    EXPECT_TRUE(services->HasCopyConstructor());
    EXPECT_FALSE(services->HasOneArgConstructor());

    std::unique_ptr<mtsGenericObject> created(dynamic_cast<mtsGenericObject *>(cmnClassRegister::Create(name)));
    EXPECT_NE(nullptr, created);
    if (!created) {
        return nullptr;
    }
    EXPECT_EQ(services, created->Services());
    EXPECT_EQ(*services->TypeInfo(), typeid(*created));

    const std::string bytes = mtsTestRaw(*created);
    EXPECT_EQ(10 + defaultPayloadBytes, bytes.size());
    EXPECT_EQ(mtsTestDefaultHeaderBytes, cmnTestHex(bytes.substr(0, 10)));
    std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(*created);
    EXPECT_NE(nullptr, received);
    if (received) {
        EXPECT_EQ(services, received->Services());
        EXPECT_EQ(bytes, mtsTestRaw(*received));
    }
    std::unique_ptr<cmnGenericObject> copy(services->Create(*created));
    EXPECT_NE(nullptr, copy);
    if (copy) {
        EXPECT_EQ(bytes, mtsTestRaw(*copy));
    }
    return created;
}

// The raw body of a default _type built over memory full of 0xA5 bytes: a default value that
// depends on what the memory held shows here.
template <class _type>
std::string mtsTestDefaultRawOverDirtyMemory(void)
{
    alignas(_type) unsigned char storage[sizeof(_type)];
    std::fill(std::begin(storage), std::end(storage), 0xA5);
    _type * object = new (storage) _type;
    const std::string bytes = mtsTestRaw(*object);
    object->~_type();
    return bytes;
}
