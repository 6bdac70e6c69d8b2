// The keeper of the frames of reference of a process.
#pragma once

#include <cmnGenericObject.h>

#include <cmnClassRegisterMacros.h>

// Registered by name only, as prmTransformationBase.
class prmTransformationManager: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
