/*
 * Both hooks are empty, so calling them has no effect.
 */
#include <osaStartupHook.h>

void osaStartupHook(void)
{
}

void osaCleanupHook(void)
{
}
