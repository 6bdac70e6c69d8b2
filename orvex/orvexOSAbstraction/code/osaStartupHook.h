/*
  Process-wide hooks of this layer, called first in the set-up of a process's component manager
  and last in its clean-up. This platform needs nothing done at either point.
*/
#ifndef _osaStartupHook_h
#define _osaStartupHook_h

void osaStartupHook(void);
void osaCleanupHook(void);

#endif // _osaStartupHook_h
