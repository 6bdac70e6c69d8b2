// Registered vectors of run-time size: a timestamped generic object that is itself a dynamic
// vector ("mtsDoubleVec"), with its registered instances.
#pragma once

#include <mtsGenericObjectWithValue.h>
#include <mtsRegisteredInstances.h>

#include <vctDynamicVector.h>

#include <string>

// The object owns its elements and copies never share them. Text: the elements in
// 12-character fields (precision 6, point shown, restored afterwards); columns: one per element
// ("-v0", "-v1", ... or the plain values); raw: the 8-byte count, then the elements. Reading takes
// the count from the stream (storage kept when it is unchanged) after checking it against the
// bytes the stream still holds.
template <class _elementType>
class mtsVector: public mtsGenericObjectWithValue<vctDynamicVector<_elementType> >
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef typename vctDynamicVector<_elementType>::size_type size_type;

    mtsVector(void) = default;
    // size elements, unset (strings empty).
    explicit mtsVector(size_type size) {
        this->SetSize(size);
    }
};

#define MTS_VECTOR_TYPES(action) \
    action(mtsDoubleVec, mtsVector<double>) \
    action(mtsFloatVec, mtsVector<float>) \
    action(mtsLongVec, mtsVector<long>) \
    action(mtsULongVec, mtsVector<unsigned long>) \
    action(mtsIntVec, mtsVector<int>) \
    action(mtsUIntVec, mtsVector<unsigned int>) \
    action(mtsShortVec, mtsVector<short>) \
    action(mtsUShortVec, mtsVector<unsigned short>) \
    action(mtsCharVec, mtsVector<char>) \
    action(mtsUCharVec, mtsVector<unsigned char>) \
    action(mtsBoolVec, mtsVector<bool>) \
    action(mtsStdStringVec, mtsVector<std::string>)

MTS_VECTOR_TYPES(MTS_DECLARE_REGISTERED_INSTANCE)
