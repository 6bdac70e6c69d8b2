// Root of the histories: a timestamped generic object holding a number of samples.
#pragma once

#include <mtsGenericObject.h>

#include <cstddef>

// Abstract and not registered: the registered histories are the instances of mtsHistory.
class mtsHistoryBase: public mtsGenericObject
{
public:
    mtsHistoryBase(void) = default;
    mtsHistoryBase(const mtsHistoryBase & other) = default;
    mtsHistoryBase & operator=(const mtsHistoryBase & other) = default;
    ~mtsHistoryBase() override = default;

    // Room for size samples. An unchanged size keeps the samples; any other replaces them all by
    // default samples.
    virtual void SetHistorySize(size_t size) = 0;
};
