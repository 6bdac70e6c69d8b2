// A frame of reference fixed to another.
#pragma once

#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

// Registered by name only, as prmTransformationBase.
class prmTransformationFixed: public prmTransformationBase
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
