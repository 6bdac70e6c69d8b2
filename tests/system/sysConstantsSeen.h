// The framework's header constants as one unit of the program sees them.
#pragma once

#include <cstdint>

struct sysConstantsSeen {
    double Millisecond;
    uint32_t InvalidConnectionID;
    double ClientKeepAlivePeriod;
    double ServerCheckPeriod;
};

// Read in another unit than the test's, so that a constant each including unit computes for
// itself is compared between two copies.
sysConstantsSeen sysConstantsSeenInAnotherUnit(void);
