// A vector with one flag per element, over eleven element types.
#pragma once

#include <mtsGenericObject.h>
#include <mtsRegisteredInstances.h>
#include <prmMember.h>
#include <prmSerializeRaw.h>

#include <vctDynamicVector.h>

#include <ostream>
#include <sstream>
#include <string>

// Raw body: the header, then Mask (8-byte count, one byte per flag), then Vector (8-byte count,
// elements in their wire width: long and unsigned long 4 bytes): the mask comes first although it
// is declared second. Text: the header, " , ", the vector, " , ", the mask; ToString gives the
// same. Columns and scalars are the header's only. Nothing makes the two sizes agree.
template <class _elementType>
class prmMaskedVector: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef _elementType value_type;
    typedef vctDynamicVector<value_type> VectorType;
    typedef vctDynamicVector<bool> MaskType;

    void ToStream(std::ostream & outputStream) const override {
        mtsGenericObject::ToStream(outputStream);
        outputStream << " , " << VectorMember << " , " << MaskMember;
    }

    virtual std::string ToString(void) const {
        std::stringstream output;
        ToStream(output);
        return output.str();
    }

    void SerializeRaw(std::ostream & outputStream) const override {
        mtsGenericObject::SerializeRaw(outputStream);
        prmSerializeRawMembers(outputStream, MaskMember, VectorMember);
    }

    void DeSerializeRaw(std::istream & inputStream) override {
        mtsGenericObject::DeSerializeRaw(inputStream);
        prmDeSerializeRawMembers(inputStream, MaskMember, VectorMember);
    }

    PRM_DECLARE_MEMBER(VectorType, Vector);
    PRM_DECLARE_MEMBER(MaskType, Mask);
};

#define PRM_MASKED_VECTOR_TYPES(action) \
    action(prmMaskedDoubleVec, prmMaskedVector<double>) \
    action(prmMaskedFloatVec, prmMaskedVector<float>) \
    action(prmMaskedLongVec, prmMaskedVector<long>) \
    action(prmMaskedULongVec, prmMaskedVector<unsigned long>) \
    action(prmMaskedIntVec, prmMaskedVector<int>) \
    action(prmMaskedUIntVec, prmMaskedVector<unsigned int>) \
    action(prmMaskedShortVec, prmMaskedVector<short>) \
    action(prmMaskedUShortVec, prmMaskedVector<unsigned short>) \
    action(prmMaskedCharVec, prmMaskedVector<char>) \
    action(prmMaskedUCharVec, prmMaskedVector<unsigned char>) \
    action(prmMaskedBoolVec, prmMaskedVector<bool>)

PRM_MASKED_VECTOR_TYPES(MTS_DECLARE_REGISTERED_INSTANCE)
