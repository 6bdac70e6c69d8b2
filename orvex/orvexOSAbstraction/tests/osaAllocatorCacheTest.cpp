// The allocator's cache bound at a program's start: the program starts once more with the bound in
// the tunables the C library reads at load, and then has the environment it was given; what the
// environment bounds itself, or a tool that replaces the allocator, is left alone.
#include <osaAllocatorCache.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadProbeFile(const std::string & path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool AllocatorReplaced = true;
#else
const bool AllocatorReplaced = false;
#endif

// the probe's report, run with exactly the environment given ("NAME=value ..."; no other variable)
std::string RunProbe(const std::string & environment)
{
    const std::string command = "env -i " + environment + " '" + OSA_ALLOCATOR_CACHE_PROBE + "' > probe.out";
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    return ReadProbeFile("probe.out");
}

} // namespace

TEST(osaAllocatorCache, BoundedTunables)
{
    const std::string bound = std::string(osaAllocatorCache::Tunable) + "="
        + std::to_string(osaAllocatorCache::BlocksPerSize);
    const struct {
        const char * Before;
        std::string After;
    } cases[] = {
        {nullptr, bound},
        {"", bound},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:" + bound},
        {"glibc.malloc.tcache_count=7", ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.tcache_count=3", ""},
        // a longer name that begins like the tunable's is another tunable
        {"glibc.malloc.tcache_count_x=3", "glibc.malloc.tcache_count_x=3:" + bound},
    };
    for (const auto & row : cases) {
        EXPECT_EQ(row.After, osaAllocatorCache::Bounded(row.Before)) << (row.Before ? row.Before : "(none)");
    }
}

TEST(osaAllocatorCache, ProgramStartsAgainWithoutTheCacheAndWithItsOwnEnvironment)
{
    // what the thread's cache takes of freed blocks of one size: "at most one" without the cache,
    // "several" by the allocator's default (under a sanitizer the blocks are the sanitizer's)
    const struct {
        const char * Environment;
        bool Again;
        const char * Cached;
        const char * Now;
    } cases[] = {
        {"", true, "at most one", "none"},
        {"GLIBC_TUNABLES=glibc.malloc.arena_max=2", true, "at most one", "glibc.malloc.arena_max=2"},
        {"GLIBC_TUNABLES=", true, "at most one", ""},
        // the environment's own setting stands
        {"GLIBC_TUNABLES=glibc.malloc.tcache_count=3", false, "several", "glibc.malloc.tcache_count=3"},
        // under valgrind a new start would leave the tool
        {"LD_PRELOAD=/nonexistent/vgpreload_memcheck.so", false, "several", "none"},
    };
    std::string firstFiles;
    for (const auto & row : cases) {
        const std::string report = RunProbe(row.Environment);
        const bool again = row.Again && !AllocatorReplaced;
        EXPECT_NE(std::string::npos, report.find(std::string("started again: ") + (again ? "yes" : "no") + "\n"))
            << row.Environment << ": " << report;
        if (!AllocatorReplaced) {
            EXPECT_NE(std::string::npos, report.find("blocks of a size cached: " + std::string(row.Cached) + "\n"))
                << row.Environment << ": " << report;
        }
        EXPECT_NE(std::string::npos, report.find("now: " + std::string(row.Now) + "\nrestart variable: none\n"))
            << row.Environment << ": " << report;
        // the first start leaves nothing open to the second
        const size_t files = report.find("open files: ");
        ASSERT_NE(std::string::npos, files) << report;
        const std::string count = report.substr(files, report.find('\n', files) - files);
        if (firstFiles.empty()) {
            firstFiles = count;
        }
        EXPECT_EQ(firstFiles, count) << row.Environment;
    }
}
