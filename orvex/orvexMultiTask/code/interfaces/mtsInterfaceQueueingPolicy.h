// Whether the commands of a provided interface are queued: the interface's policy and the policy a
// command asks for when it is added. Both travel as 32-bit values.
#pragma once

#include <cstdint>

// MTS_COMMANDS_FOLLOW_COMPONENT_POLICY is resolved by the component (a task queues, a plain
// component does not) before the interface is built; an interface that receives it anyway treats
// it as not queuing.
enum mtsInterfaceQueueingPolicy: int32_t {
    MTS_COMMANDS_FOLLOW_COMPONENT_POLICY = 0,
    MTS_COMMANDS_SHOULD_NOT_BE_QUEUED = 1,
    MTS_COMMANDS_SHOULD_BE_QUEUED = 2
};

// Decided once, when the command is added (mtsInterfaceProvided::UseQueueBasedOnInterfacePolicy).
enum mtsCommandQueueingPolicy: int32_t {
    MTS_COMMAND_FOLLOWS_INTERFACE_POLICY = 0,
    MTS_COMMAND_QUEUED = 1,
    MTS_COMMAND_NOT_QUEUED = 2
};
