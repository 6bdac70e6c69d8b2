/*
  Process-wide hooks of this layer, called first in the set-up of a process's component manager
  and last in its clean-up. This platform needs nothing done at either point.
*/
#pragma once

void osaStartupHook(void);
void osaCleanupHook(void);
