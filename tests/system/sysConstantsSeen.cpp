#include "sysConstantsSeen.h"

#include <mtsComponent.h>
#include <mtsDescriptionConnection.h>
#include <mtsProxyBaseCommon.h>

#include <cmnUnits.h>

namespace {
    // Copied while the program loads, as the units of the framework copy them.
    const sysConstantsSeen SeenAtLoad = {cmnMillisecond, mtsDescriptionConnection::InvalidConnectionID,
                                         mtsProxyBaseCommon<mtsComponent>::ClientKeepAlivePeriod,
                                         mtsProxyBaseCommon<mtsComponent>::ServerKeepAlivePeriod};
}

sysConstantsSeen sysConstantsSeenInAnotherUnit(void)
{
    return SeenAtLoad;
}
