// Turns the allocator's cache off at its load, then tells what it started with: whether it was
// started again (the environment block it was started with names the restart's variable), how
// many freed blocks of one size its thread's cache took, the files it holds open, and the
// tunables its environment holds now.
#include <osaAllocatorCache.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <dirent.h>

OSA_ALLOCATOR_CACHE_OFF_AT_LOAD();

int main(int, char **)
{
    std::ifstream environ("/proc/self/environ", std::ios::binary);
    const std::string block((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    const bool again = block.find(std::string(1, '\0') + osaAllocatorCache::RestartVariable + "=") != std::string::npos
        || block.compare(0, std::strlen(osaAllocatorCache::RestartVariable) + 1,
                         osaAllocatorCache::RestartVariable + std::string("=")) == 0;
    environ.close();
    // Two blocks of a size the allocator keeps no quick list of, apart (the guards keep them from
    // merging), freed one after the other: a cache that holds both gives the last freed back
    // first; without a cache (or with one of one block) the first freed comes back first.
    const size_t size = 500;
    void * first = std::malloc(size);
    void * firstGuard = std::malloc(size);
    void * second = std::malloc(size);
    void * secondGuard = std::malloc(size);
    std::free(first);
    std::free(second);
    void * taken = std::malloc(size);
    void * takenToo = std::malloc(size);
    const char * cached = (taken == second) ? "several" : ((taken == first) && (takenToo == second)) ? "at most one" : "unknown";
    int files = 0;
    if (DIR * directory = opendir("/proc/self/fd")) {
        while (const dirent * entry = readdir(directory)) {
            files += (entry->d_name[0] != '.') ? 1 : 0;
        }
        closedir(directory);
    }
    const char * now = std::getenv(osaAllocatorCache::TunablesVariable);
    const char * restart = std::getenv(osaAllocatorCache::RestartVariable);
    std::printf("started again: %s\nblocks of a size cached: %s\nopen files: %d\nnow: %s\nrestart variable: %s\n",
                again ? "yes" : "no", cached, files - 1, now ? now : "none", restart ? restart : "none");
    std::free(taken);
    std::free(takenToo);
    std::free(firstGuard);
    std::free(secondGuard);
    return 0;
}
