/*
  The per-thread cache of the C library's allocator, turned off in a program that serves
  connections which come and go.

  Every thread keeps the blocks it freed last (up to seven of each size class below about a
  kilobyte) in a cache of its own, outside the allocator's heaps. A thread that lives on (a pool or
  request thread of a link that stays) so keeps blocks of the connections it served after they have
  ended, and with them the pages under them, amid what the connections' own threads freed: the
  allocator can give none of those pages back. Bursts of 32 processes joining and leaving left the
  global manager's host 2.3 to 5 MB more after eight bursts, a little more after each; without the
  cache, 1.2 to 2.7 MB, from a level some 4 MB lower.

  The C library reads the cache's bound (the tunable glibc.malloc.tcache_count) only while the
  program loads, from the environment variable GLIBC_TUNABLES. A program so turns the cache off by
  OSA_ALLOCATOR_CACHE_OFF_AT_LOAD() in its main source: before any library's initializers run, the
  program is started once more (the same executable, arguments and process) with the tunable added
  to that variable, and in that second start the environment is put back as it was, so that the
  processes the program starts get what it got. Nothing is done when the environment sets the
  tunable itself, when a tool replaces the allocator (the sanitizers, valgrind), or on a platform
  without that allocator; a new start that fails leaves the program going on as it is.
*/
#pragma once

#include <string>

class osaAllocatorCache
{
public:
    // blocks of each size class a thread's cache keeps
    static constexpr int BlocksPerSize = 0;
    // the tunable, and the environment variable the C library reads it from
    static const char * const Tunable;
    static const char * const TunablesVariable;
    // set for the second start only: "=" and the value TunablesVariable had before, or empty
    // when it had none
    static const char * const RestartVariable;

    // The entry run before the libraries' initializers (argv ends with a null pointer).
    static void OffAtLoad(int argc, char ** argv, char ** envp);

    // The value of TunablesVariable with the tunable added to the environment's (null: none);
    // empty when that value sets the tunable already.
    static std::string Bounded(const char * tunables);
};

// In a program's main source: its entry among those the loader runs before any library's
// initializers (the executable's own, which the loader runs first).
#define OSA_ALLOCATOR_CACHE_OFF_AT_LOAD()                                                        \
    __attribute__((section(".preinit_array"), used)) static void (*const osaAllocatorCacheOffAtLoad)( \
        int, char **, char **) = &osaAllocatorCache::OffAtLoad
