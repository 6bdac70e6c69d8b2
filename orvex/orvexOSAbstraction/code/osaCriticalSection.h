/*
  A light recursive lock with only enter and leave, entered and left by the same thread.
*/
#pragma once

class osaCriticalSection
{
    // the platform lock lives here, so that this header needs no platform header
    alignas(8) char Internals[64];

    static unsigned int SizeOfInternals(void);

public:
    osaCriticalSection(void);
    ~osaCriticalSection();
    osaCriticalSection(const osaCriticalSection &) = delete;
    osaCriticalSection & operator=(const osaCriticalSection &) = delete;

    void Enter(void);
    void Leave(void);
};
