// Test helpers of the robot parameter types: the byte and text forms of the lower libraries' tests,
// and objects made ready for comparison.
#pragma once

#include "mtsRegisteredTypesTestHelpers.h"

#include <vctDynamicVector.h>

#include <cstring>
#include <initializer_list>
#include <string>

template <class _elementType>
vctDynamicVector<_elementType> prmTestVector(std::initializer_list<_elementType> elements)
{
    vctDynamicVector<_elementType> vector(elements.size());
    size_t index = 0;
    for (const _elementType & element : elements) {
        vector[index++] = element;
    }
    return vector;
}

// The doubles of a stretch of a raw body.
inline std::vector<double> prmTestDoubles(const std::string & bytes, size_t offset, size_t count)
{
    std::vector<double> values(count);
    std::memcpy(values.data(), bytes.data() + offset, count * sizeof(double));
    return values;
}
