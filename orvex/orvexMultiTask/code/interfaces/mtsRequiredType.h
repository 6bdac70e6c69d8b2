// Whether a required interface, or one of its functions or event handlers, must be connected.
#pragma once

#include <cstdint>

enum mtsRequiredType: int32_t {
    MTS_OPTIONAL = 0,
    MTS_REQUIRED = 1
};
