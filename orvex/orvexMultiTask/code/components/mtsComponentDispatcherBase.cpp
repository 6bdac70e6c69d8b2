/*
 * Registers and explicitly instantiates one dispatcher class for each row of the header's list,
 * applying one macro to each row.
 */
#include "mtsComponentDispatcherBase.h"

#define MTS_COMPONENT_DISPATCHER_IMPLEMENT(name, taskType, argumentType, registeredArgumentType) \
    CMN_IMPLEMENT_SERVICES_INTERNAL(template <>, name, #name, taskType::ClassServices(), registeredArgumentType) \
    template class mtsComponentDispatcherBase<taskType, argumentType>;
MTS_COMPONENT_DISPATCHERS(MTS_COMPONENT_DISPATCHER_IMPLEMENT)
#undef MTS_COMPONENT_DISPATCHER_IMPLEMENT
