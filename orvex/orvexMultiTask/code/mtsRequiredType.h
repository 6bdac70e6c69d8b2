// Whether a required interface, or one of its functions or event handlers, must be connected.
#ifndef _mtsRequiredType_h
#define _mtsRequiredType_h

#include <cstdint>

enum mtsRequiredType: int32_t {
    MTS_OPTIONAL = 0,
    MTS_REQUIRED = 1
};

#endif // _mtsRequiredType_h
