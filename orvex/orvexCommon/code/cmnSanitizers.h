// Which sanitizer this translation unit is built with, for the few places that must know: code
// that declares to the thread checker what it does on purpose, and tests whose bounds or repeat
// counts stretch with a slower build. GCC tells through __SANITIZE_*__, clang through
// __has_feature.
//   CMN_THREAD_SANITIZER   1 under ThreadSanitizer, else 0
//   CMN_ADDRESS_SANITIZER  1 under AddressSanitizer, else 0
#pragma once

#if defined(__has_feature)
#define CMN_HAS_FEATURE(feature) __has_feature(feature)
#else
#define CMN_HAS_FEATURE(feature) 0
#endif

#if defined(__SANITIZE_THREAD__) || CMN_HAS_FEATURE(thread_sanitizer)
#define CMN_THREAD_SANITIZER 1
#else
#define CMN_THREAD_SANITIZER 0
#endif

#if defined(__SANITIZE_ADDRESS__) || CMN_HAS_FEATURE(address_sanitizer)
#define CMN_ADDRESS_SANITIZER 1
#else
#define CMN_ADDRESS_SANITIZER 0
#endif
