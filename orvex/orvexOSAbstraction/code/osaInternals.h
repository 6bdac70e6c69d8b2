/*
  Helpers of this library's sources, not of its users. Access to the opaque platform block that
  some classes reserve inside their objects, so that public headers need no platform header (the
  owning class asserts at construction that its block is large enough for the platform state).
*/
#pragma once

#include <cstddef>
#include <new>
#include <pthread.h>

template <class _platformType, std::size_t _size>
inline _platformType & osaInternalsOf(char (&block)[_size])
{
    return *std::launder(reinterpret_cast<_platformType *>(block));
}

template <class _platformType, std::size_t _size>
inline const _platformType & osaInternalsOf(const char (&block)[_size])
{
    return *std::launder(reinterpret_cast<const _platformType *>(block));
}

// both locks of this library are recursive; returns the platform's error number, 0 on success
inline int osaInitializeRecursiveMutex(pthread_mutex_t & mutex)
{
    pthread_mutexattr_t attributes;
    int result = pthread_mutexattr_init(&attributes);
    if (result == 0) {
        result = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        if (result == 0) {
            result = pthread_mutex_init(&mutex, &attributes);
        }
        pthread_mutexattr_destroy(&attributes);
    }
    return result;
}
