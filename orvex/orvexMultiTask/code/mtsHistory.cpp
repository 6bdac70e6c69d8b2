/*
 * Instantiates mtsHistory and its class services for each sample type in MTS_HISTORY_TYPES.
 */
#include <mtsHistory.h>

#define MTS_HISTORY_IMPLEMENT(name, sampleType) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsHistory<sampleType>;
MTS_HISTORY_TYPES(MTS_HISTORY_IMPLEMENT)
#undef MTS_HISTORY_IMPLEMENT
