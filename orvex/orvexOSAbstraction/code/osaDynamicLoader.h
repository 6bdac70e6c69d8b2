/*
  Loads one shared library into the process by file name. The library stays loaded when the
  loader is destroyed, so that the classes it registered while loading stay available.
*/
#pragma once

class osaDynamicLoader
{
    void * Handle;

public:
    osaDynamicLoader(void);
    virtual ~osaDynamicLoader();

    // loads <path>/<file>.so, or <file>.so along the platform's library search order when no
    // path (or an empty one) is given; the file is named without suffix
    bool Load(const char * file, const char * path = 0);

    // unloads the library this loader loaded, if any
    void Reset(void);
};
