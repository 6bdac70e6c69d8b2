// The column of a state table for one element type.
#pragma once

#include <mtsGenericObjectProxy.h>
#include <mtsHistory.h>
#include <mtsStateArrayBase.h>

#include <cmnAssert.h>
#include <cmnClassServicesBase.h>
#include <cmnLogger.h>
#include <cmnValueProxyTraits.h>

#include <typeinfo>
#include <vector>

// Rows are preallocated copies of the example the column was made from; writing, reading and
// copying a row assign into existing elements (with the element type's own assignment) and
// allocate nothing beyond what that assignment allocates. An object of another class is refused
// with a log line. A column of a value proxy (mtsDouble, say) also takes the matching reference
// proxy in Set: both share the proxy base, whose assignment copies value, Valid and Timestamp.
template <class _elementType>
class mtsStateArray: public mtsStateArrayBase
{
public:
    typedef _elementType value_type;
    typedef mtsHistory<value_type> HistoryType;

    mtsStateArray(const value_type & example, size_t size):
        DataClassServices(nullptr),
        Data(size, example)
    {}
    ~mtsStateArray() override = default;

    // Typed rows, for the table's accessors.
    const value_type & Row(size_t index) const {
        return Data[index];
    }
    size_t GetNumberOfRows(void) const {
        return Data.size();
    }

    const mtsGenericObject & Element(size_t index) const override {
        return Data[index];
    }
    mtsGenericObject & Element(size_t index) override {
        return Data[index];
    }

    mtsStateArrayBase * Create(const mtsGenericObject * example, size_t size) override {
        const value_type * typedExample = dynamic_cast<const value_type *>(example);
        if (!typedExample) {
            CMN_LOG_INIT_ERROR << "mtsStateArray: Create used with an object example of the wrong type, received: "
                               << (example ? example->Services()->GetName() : std::string("null pointer"))
                               << " while expecting " << value_type::ClassServices()->GetName() << std::endl;
            return nullptr;
        }
        Data.resize(size, *typedExample);
        DataClassServices = example->Services();
        CMN_ASSERT(this->DataClassServices);
        return this;
    }

    void Copy(size_t indexTo, size_t indexFrom) override {
        Data[indexTo] = Data[indexFrom];
    }

    bool Get(size_t index, mtsGenericObject & data) const override {
        value_type * typedData = dynamic_cast<value_type *>(&data);
        if (!typedData) {
            CMN_LOG_RUN_ERROR << "mtsStateArray::Get -- type mismatch, expected " << cmnDemangle(typeid(value_type))
                              << std::endl;
            return false;
        }
        *typedData = Data[index];
        return true;
    }

    bool Set(size_t index, const mtsGenericObject & data) override {
        if constexpr (cmnValueProxyTraits<value_type>::IS_VALUE_PROXY) {
            typedef mtsGenericObjectProxyBase<typename cmnValueProxyTraits<value_type>::ValueType> ProxyBaseType;
            const ProxyBaseType * proxy = dynamic_cast<const ProxyBaseType *>(&data);
            if (proxy) {
                Data[index] = *proxy;
                return true;
            }
        } else {
            const value_type * typedData = dynamic_cast<const value_type *>(&data);
            if (typedData) {
                Data[index] = *typedData;
                return true;
            }
        }
        CMN_LOG_RUN_ERROR << "mtsStateArray::Set -- type mismatch, expected " << cmnDemangle(typeid(value_type))
                          << std::endl;
        return false;
    }

    // Copies the rows from startIndex to endIndex, oldest first and wrapping past the last row, to
    // the first samples of history; a range whose end is just before its start names every row.
    // A history with fewer samples than the range is refused (logged), nothing copied.
    bool GetHistory(size_t startIndex, size_t endIndex, HistoryType & history) const {
        const size_t length = Data.size();
        if (length == 0) {
            return false;
        }
        const size_t count = (endIndex + length - startIndex) % length + 1;
        if (history.size() < count) {
            CMN_LOG_INIT_ERROR << "Class mtsStateArray: GetHistory(): provided array too small, size = "
                               << history.size() << ", requested copy = " << count << std::endl;
            return false;
        }
        for (size_t offset = 0; offset < count; ++offset) {
            history.Element(offset) = Data[(startIndex + offset) % length];
        }
        return true;
    }

protected:
    // Class services of the example given to Create; null until then.
    const cmnClassServicesBase * DataClassServices;
    std::vector<value_type> Data;
};
