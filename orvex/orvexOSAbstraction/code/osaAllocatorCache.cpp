#include "osaAllocatorCache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

constexpr int osaAllocatorCache::BlocksPerSize;
const char * const osaAllocatorCache::Tunable = "glibc.malloc.tcache_count";
const char * const osaAllocatorCache::TunablesVariable = "GLIBC_TUNABLES";
const char * const osaAllocatorCache::RestartVariable = "ORVEX_TUNABLES_BEFORE";

// A sanitizer brings an allocator of its own, which the tunable does not reach (and its runtime
// may not be ready this early): nothing is done in a sanitizer's build.
#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define OSA_ALLOCATOR_CACHE_RESTART 1
#endif

#ifdef OSA_ALLOCATOR_CACHE_RESTART
namespace {
// The loader runs the entry before the C library has set up its environment (getenv, setenv): the
// entry reads and changes the environment's array itself, which the library then takes.

// whether the entry ("NAME=value") is the variable's
bool Names(const char * entry, const char * name)
{
    const size_t length = std::strlen(name);
    return (std::strncmp(entry, name, length) == 0) && (entry[length] == '=');
}

// the value of the variable in the array, or null
const char * Value(char ** envp, const char * name)
{
    for (char ** entry = envp; *entry; ++entry) {
        if (Names(*entry, name)) {
            return *entry + std::strlen(name) + 1;
        }
    }
    return nullptr;
}

// the array without the variable, in place
void Remove(char ** envp, const char * name)
{
    char ** kept = envp;
    for (char ** entry = envp; *entry; ++entry) {
        if (!Names(*entry, name)) {
            *kept++ = *entry;
        }
    }
    *kept = nullptr;
}

} // namespace
#endif

std::string osaAllocatorCache::Bounded(const char * tunables)
{
    const std::string before = tunables ? tunables : "";
    // tunables are "name=value" separated by colons
    const std::string name = Tunable + std::string("=");
    for (size_t start = 0; start <= before.size();) {
        if (before.compare(start, name.size(), name) == 0) {
            return "";
        }
        start = std::min(before.find(':', start), before.size()) + 1;
    }
    return (before.empty() ? "" : before + ":") + name + std::to_string(BlocksPerSize);
}

void osaAllocatorCache::OffAtLoad(int, char ** argv, char ** envp)
{
#ifdef OSA_ALLOCATOR_CACHE_RESTART
    if (!envp) {
        return;
    }
    if (const char * restarted = Value(envp, RestartVariable)) {
        // the second start: the allocator has read the tunable; the variable the program was given
        // goes back in the place of the one it was started with (kept for the process's life)
        if (restarted[0] != '=') {
            Remove(envp, TunablesVariable);
        }
        for (char ** entry = envp; *entry; ++entry) {
            if (Names(*entry, TunablesVariable)) {
                *entry = const_cast<char *>((new std::string(std::string(TunablesVariable) + restarted))->c_str());
            }
        }
        Remove(envp, RestartVariable);
        return;
    }
    // valgrind's preloaded part: a new start would leave valgrind, which has its own allocator
    const char * preload = Value(envp, "LD_PRELOAD");
    if (!argv || !argv[0] || (preload && std::strstr(preload, "vgpreload"))) {
        return;
    }
    const char * tunables = Value(envp, TunablesVariable);
    const std::string bounded = Bounded(tunables);
    // the executable by its own name, which the system gives the process
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (bounded.empty() || (length <= 0) || (length >= static_cast<ssize_t>(sizeof(executable) - 1))) {
        return;
    }
    executable[length] = '\0';
    // the environment of the second start: the program's, with the tunable and the restart's mark
    const std::string tunablesEntry = std::string(TunablesVariable) + "=" + bounded;
    const std::string restartEntry = std::string(RestartVariable) + "=" + (tunables ? "=" + std::string(tunables) : "");
    std::vector<char *> environment;
    for (char ** entry = envp; *entry; ++entry) {
        if (!Names(*entry, TunablesVariable)) {
            environment.push_back(*entry);
        }
    }
    environment.push_back(const_cast<char *>(tunablesEntry.c_str()));
    environment.push_back(const_cast<char *>(restartEntry.c_str()));
    environment.push_back(nullptr);
    // no new start: the program goes on as it is
    execve(executable, argv, environment.data());
#else
    (void)argv;
    (void)envp;
#endif
}
