// Registered histories: a sequence of timestamped samples of one type ("mtsDoubleHistory" holds
// "mtsDouble" samples), filled from a state table.
#pragma once

#include <mtsGenericObjectProxy.h>
#include <mtsHistoryBase.h>
#include <mtsRegisteredInstances.h>
#include <mtsVector.h>

#include <vctDynamicVector.h>

#include <ostream>
#include <string>

// The history is a dynamic vector of its samples, each a complete generic object with its own
// header. A state table copies rows into the samples and never resizes them: SetHistorySize
// gives room first.
// Forms:
// - text: the samples only, each sample's own text with the field width 12 applied to its first
//   item, one space between two samples, under precision 6 and the point shown, both restored
//   afterwards; nothing of the history's own header;
// - columns: the header's columns, the delimiter, then one column per sample: names prefix-v0,
//   prefix-v1, ... or each sample's text;
// - raw: the 10-byte header only. The samples never travel: a history created by name in another
//   process has none. Peers rely on this body, so it stays the header alone.
// Copies size the samples as the source's, then assign each sample with the sample type's own
// assignment (an "mtsDouble" sample keeps its default AutomaticTimestamp).
template <class _sampleType>
class mtsHistory: public mtsHistoryBase, public vctDynamicVector<_sampleType>
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<_sampleType> VectorType;

    mtsHistory(void) = default;
    mtsHistory(const mtsHistory & other):
        mtsHistoryBase(other),
        VectorType()
    {
        AssignSamples(other);
    }
    mtsHistory & operator=(const mtsHistory & other) {
        mtsHistoryBase::operator=(other);
        AssignSamples(other);
        return *this;
    }
    ~mtsHistory() override = default;

    void SetHistorySize(size_t size) override {
        VectorType::SetSize(size);
    }

    void ToStream(std::ostream & outputStream) const override {
        VectorType::ToStream(outputStream);
    }

    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
        outputStream << delimiter;
        VectorType::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    }

    // The header's, not the vector's.
    using mtsHistoryBase::SerializeRaw;
    using mtsHistoryBase::DeSerializeRaw;

private:
    void AssignSamples(const mtsHistory & other) {
        SetHistorySize(other.size());
        for (size_t index = 0; index < other.size(); ++index) {
            this->Element(index) = other.Element(index);
        }
    }
};

#define MTS_HISTORY_TYPES(action) \
    action(mtsDoubleHistory, mtsHistory<mtsDouble>) \
    action(mtsDoubleVecHistory, mtsHistory<mtsDoubleVec>)

MTS_HISTORY_TYPES(MTS_DECLARE_REGISTERED_INSTANCE)
