// A frame of reference fixed to another.
#ifndef _prmTransformationFixed_h
#define _prmTransformationFixed_h

#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

// Registered by name only, as prmTransformationBase.
class prmTransformationFixed: public prmTransformationBase
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};

#endif // _prmTransformationFixed_h
