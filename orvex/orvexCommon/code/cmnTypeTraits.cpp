/*
 * Defines the printed names and the modifiable tolerances behind cmnTypeTraits, one pair per
 * listed arithmetic type.
 */
#include <cmnTypeTraits.h>

// A function-local static is ready whenever it is first asked for, even from another file's static
// initialiser.
#define CMN_TYPE_TRAITS_DEFINE(type, name, tolerance) \
    template <> std::string cmnTypeTraits<type>::TypeName(void) { return name; } \
    template <> type & cmnTypeTraits<type>::ToleranceReference(void) { \
        static type value = tolerance; \
        return value; \
    }

CMN_TYPE_TRAITS_DEFINE(float, "float", 1.0e-5f)
CMN_TYPE_TRAITS_DEFINE(double, "double", 1.0e-9)
CMN_TYPE_TRAITS_DEFINE(char, "char", 0)
CMN_TYPE_TRAITS_DEFINE(signed char, "signed char", 0)
CMN_TYPE_TRAITS_DEFINE(unsigned char, "unsigned char", 0)
CMN_TYPE_TRAITS_DEFINE(short, "short", 0)
CMN_TYPE_TRAITS_DEFINE(unsigned short, "unsigned short", 0)
CMN_TYPE_TRAITS_DEFINE(int, "int", 0)
CMN_TYPE_TRAITS_DEFINE(unsigned int, "unsigned int", 0)
CMN_TYPE_TRAITS_DEFINE(long, "long", 0)
CMN_TYPE_TRAITS_DEFINE(unsigned long, "unsigned long", 0)
CMN_TYPE_TRAITS_DEFINE(long long, "long long", 0)
CMN_TYPE_TRAITS_DEFINE(unsigned long long, "unsigned long long", 0)
#undef CMN_TYPE_TRAITS_DEFINE

bool & cmnTypeTraits<bool>::ToleranceReference(void)
{
    // The specialisation for bool has its name inline in the header, so only the tolerance is
    // defined here, outside the macro.
    static bool value = false;
    return value;
}
