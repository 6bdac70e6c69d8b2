// Members of the robot payloads.
#pragma once

#include <vctFrameBase.h>
#include <vctMatrixRotation3.h>

// The poses of the payloads: a 3x3 rotation stored row by row and a translation. Its one-block raw
// form writes the rotation first, its own SerializeRaw the translation first; each payload says
// which it sends.
typedef vctFrameBase<vctMatrixRotation3<double> > prmFrameType;

// The payloads keep the implicit copy operations: a copy takes every member, the opaque pointers
// and the members a raw body leaves out included, and a vector takes the source's size.
//
// Inside a class body: a private data member NameMember reached through Name(), const and
// modifiable, so that every member of every payload is read and written the same way. A default
// value may follow, as in PRM_DECLARE_MEMBER(bool, Flag) = false; the member stays private, so
// what follows the macro is private too unless a new access label is given.
#define PRM_DECLARE_MEMBER(type, name) \
  public: \
    type const & name(void) const { \
        return name##Member; \
    } \
    type & name(void) { \
        return name##Member; \
    } \
  private: \
    type name##Member
