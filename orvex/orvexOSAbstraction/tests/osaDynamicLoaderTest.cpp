/*
 * Loads small test libraries through osaDynamicLoader and checks the outcome from outside the
 * loader: by asking the process which libraries it holds, by looking up a symbol, by asking the
 * class register, and by reading the captured log. Destroying a loader is expected to leave its
 * library in the process, while Reset is expected to unload it. The two cases use separate library
 * files, since the first one leaves its library resident.
 */
#include <osaDynamicLoader.h>

#include <cmnClassRegister.h>
#include <cmnClassServicesBase.h>
#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <regex>
#include <string>

namespace {
    const std::string LibraryFolder = OSA_TEST_LIBRARY_DIR;

    // true when the library at the path is in the process (asks without loading it)
    bool IsLoaded(const std::string & path)
    {
        // With RTLD_NOLOAD a handle comes back only if the library is already resident, but it
        // still adds a reference. The dlclose gives that reference back; without it the probe
        // itself would keep the library loaded and the unload check after Reset would fail.
        void * handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) {
            dlclose(handle);
        }
        return handle != nullptr;
    }
}

TEST(osaDynamicLoader, LoadsALibraryThatStaysLoadedAndRegistersItsClasses)
{
    const std::string path = LibraryFolder + "/osaDynamicLoaderTestLibrary.so";
    EXPECT_EQ(nullptr, cmnClassRegister::FindClassServices("osaDynamicLoaderTestClass"));
    // with and without a separator at the end of the path
    for (const std::string & folder : {LibraryFolder, LibraryFolder + "/"}) {
        cmnLogCapture capture;
        {
            // The inner scope destroys the loader before IsLoaded asks, so the library has to
            // outlive the object that loaded it.
            osaDynamicLoader loader;
            ASSERT_TRUE(loader.Load("osaDynamicLoaderTestLibrary", folder.c_str())) << capture.Text();
        }
        EXPECT_NE(std::string::npos, capture.Text().find("M- osaDynamicLoader: loading " + path + "\n")) << capture.Text();
        EXPECT_TRUE(IsLoaded(path));
    }
    typedef int (*AnswerType)(void);
    // RTLD_DEFAULT searches the global scope, so finding the symbol also shows that the library's
    // symbols were made globally visible.
    AnswerType answer = reinterpret_cast<AnswerType>(dlsym(RTLD_DEFAULT, "osaDynamicLoaderTestLibraryAnswer"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    cmnClassServicesBase * services = cmnClassRegister::FindClassServices("osaDynamicLoaderTestClass");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ("osaDynamicLoaderTestLibrary", services->GetLibraryName());
}

TEST(osaDynamicLoader, MissingLibraryIsReportedWithTheNameTried)
{
    struct Case { const char * File; const char * Path; std::string NameTried; };
    const Case cases[] = {
        {"osaNoSuchLibrary", "/nonexistent-folder", "/nonexistent-folder/osaNoSuchLibrary.so"},
        {"osaNoSuchLibrary", "/nonexistent-folder/", "/nonexistent-folder/osaNoSuchLibrary.so"},
        {"osaNoSuchLibrary", nullptr, "osaNoSuchLibrary.so"},
        {"osaNoSuchLibrary", "", "osaNoSuchLibrary.so"},
    };
    for (const Case & c : cases) {
        cmnLogCapture capture;
        osaDynamicLoader loader;
        EXPECT_FALSE(loader.Load(c.File, c.Path));
        // The dot of the file name is escaped so that it matches only a dot: osaNoSuchLibrary.so
        // becomes osaNoSuchLibrary\.so in the pattern.
        const std::regex line("E- File: osaDynamicLoader\\.cpp Line: [0-9]+ -  Cannot open library "
                              + std::regex_replace(c.NameTried, std::regex("\\."), "\\.") + ", error = [0-9]+\n");
        EXPECT_TRUE(std::regex_search(capture.Text(), line)) << capture.Text();
        // a loader that holds nothing resets quietly
        loader.Reset();
    }
    cmnLogCapture capture;
    osaDynamicLoader loader;
    EXPECT_FALSE(loader.Load(nullptr));
    EXPECT_NE(std::string::npos, capture.Text().find("osaDynamicLoader: no library name given\n"));
}

TEST(osaDynamicLoader, ResetUnloadsTheLibrary)
{
    const std::string path = LibraryFolder + "/osaDynamicLoaderResetLibrary.so";
    osaDynamicLoader loader;
    ASSERT_TRUE(loader.Load("osaDynamicLoaderResetLibrary", LibraryFolder.c_str()));
    EXPECT_TRUE(IsLoaded(path));
    loader.Reset();
    EXPECT_FALSE(IsLoaded(path));
    // A second Reset finds nothing to release, and the same object must then be able to load
    // again.
    loader.Reset();
    ASSERT_TRUE(loader.Load("osaDynamicLoaderResetLibrary", LibraryFolder.c_str()));
    loader.Reset();
}
