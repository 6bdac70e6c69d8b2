// Per-type names, comparison tolerances and extreme and special values.
#pragma once

#include <limits>
#include <string>

// The tolerance of each type is one modifiable process-wide value, set at load: 1e-5 for float,
// 1e-9 for double, 0 for the integer types, false for bool. For the integer types PlusInfinity and
// MinusInfinity are the extreme values and NaN is 0.
template <class _elementType>
class cmnTypeTraits
{
public:
    typedef _elementType VaArgPromotion;

    static std::string TypeName(void);

    static _elementType Tolerance(void) {
        return ToleranceReference();
    }
    static _elementType & ToleranceReference(void);

    static bool HasSpecialValues(void) {
        return !std::numeric_limits<_elementType>::is_integer;
    }
    static bool HasNaN(void) {
        return std::numeric_limits<_elementType>::has_quiet_NaN;
    }

    static _elementType MaxPositiveValue(void) {
        return std::numeric_limits<_elementType>::max();
    }
    static _elementType MinNegativeValue(void) {
        return std::numeric_limits<_elementType>::is_integer
            ? std::numeric_limits<_elementType>::min()
            : -std::numeric_limits<_elementType>::max();
    }
    static _elementType MinPositiveValue(void) {
        return std::numeric_limits<_elementType>::is_integer
            ? _elementType(1)
            : std::numeric_limits<_elementType>::min();
    }

    static _elementType PlusInfinity(void) {
        return std::numeric_limits<_elementType>::has_infinity
            ? std::numeric_limits<_elementType>::infinity() : MaxPositiveValue();
    }
    static _elementType MinusInfinity(void) {
        return std::numeric_limits<_elementType>::has_infinity
            ? -std::numeric_limits<_elementType>::infinity() : MinNegativeValue();
    }
    static _elementType NaN(void) {
        return std::numeric_limits<_elementType>::has_quiet_NaN
            ? std::numeric_limits<_elementType>::quiet_NaN() : _elementType(0);
    }
    static bool IsNaN(const _elementType & value) {
        return value != value;
    }
};

// bool has only a name and a tolerance.
template <>
class cmnTypeTraits<bool>
{
public:
    static std::string TypeName(void) {
        return "bool";
    }
    static bool Tolerance(void) {
        return ToleranceReference();
    }
    static bool & ToleranceReference(void);
};

// The instances defined in the library; others do not link.
#define CMN_TYPE_TRAITS_DECLARE(type) \
    template <> std::string cmnTypeTraits<type>::TypeName(void); \
    template <> type & cmnTypeTraits<type>::ToleranceReference(void);

CMN_TYPE_TRAITS_DECLARE(float)
CMN_TYPE_TRAITS_DECLARE(double)
CMN_TYPE_TRAITS_DECLARE(char)
CMN_TYPE_TRAITS_DECLARE(signed char)
CMN_TYPE_TRAITS_DECLARE(unsigned char)
CMN_TYPE_TRAITS_DECLARE(short)
CMN_TYPE_TRAITS_DECLARE(unsigned short)
CMN_TYPE_TRAITS_DECLARE(int)
CMN_TYPE_TRAITS_DECLARE(unsigned int)
CMN_TYPE_TRAITS_DECLARE(long)
CMN_TYPE_TRAITS_DECLARE(unsigned long)
CMN_TYPE_TRAITS_DECLARE(long long)
CMN_TYPE_TRAITS_DECLARE(unsigned long long)

#undef CMN_TYPE_TRAITS_DECLARE
