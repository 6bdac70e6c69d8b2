// A frame of reference whose place changes while the robot runs.
#pragma once

#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

// Registered by name only, as prmTransformationBase.
class prmTransformationDynamic: public prmTransformationBase
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
