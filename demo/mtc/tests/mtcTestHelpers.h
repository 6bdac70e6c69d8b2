// Test helpers of the tracker stand-in and its users: a scratch folder per test program, tracker
// home folders with marker templates, marker scripts, and environment settings undone at scope end.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

// A folder of the system's temporary folder, removed with its contents when the program ends.
class mtcTestFolder {
public:
    static const std::string & Path() {
        static const mtcTestFolder folder;
        return folder.path;
    }

private:
    std::string path;

    mtcTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvexTrackerTests-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) {
            throw std::runtime_error("mtcTestFolder: can not make a temporary folder from " + pattern);
        }
        path = pattern;
    }

    ~mtcTestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A path of the scratch folder unique to the running test, with the suffix.
inline std::string mtcTestPath(const std::string & suffix)
{
    const ::testing::TestInfo * info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
    for (char & c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return mtcTestFolder::Path() + "/" + name;
}

inline std::string mtcWriteFile(const std::string & path, const std::string & text)
{
    std::ofstream file(path.c_str(), std::ios::binary);
    file << text;
    EXPECT_TRUE(file.flush()) << "can not write " << path;
    return path;
}

// A marker script of the running test: one line per frame.
inline std::string mtcWriteScript(const std::string & lines, const std::string & suffix = "")
{
    return mtcWriteFile(mtcTestPath(suffix + ".script"), lines);
}

// A tracker home folder of the running test: "CalibrationFiles" (one file) and "Markers" with the
// given number of template files, named "marker0" on.
inline std::string mtcMakeTrackerHome(int templates, const std::string & suffix = "")
{
    const std::string home = mtcTestPath(suffix + ".home");
    std::filesystem::create_directories(home + "/CalibrationFiles");
    std::filesystem::create_directories(home + "/Markers");
    mtcWriteFile(home + "/CalibrationFiles/calibration", "stand-in\n");
    for (int index = 0; index < templates; ++index) {
        mtcWriteFile(home + "/Markers/marker" + std::to_string(index), "template\n");
    }
    return home;
}

// Sets (or with null, unsets) an environment variable until the end of the scope.
class mtcScopedEnvironment {
public:
    mtcScopedEnvironment(const char * name, const char * value):
        Name(name)
    {
        const char * old = getenv(name);
        HadValue = (old != nullptr);
        if (HadValue) {
            OldValue = old;
        }
        Set(value);
    }
    mtcScopedEnvironment(const char * name, const std::string & value):
        mtcScopedEnvironment(name, value.c_str())
    {}
    ~mtcScopedEnvironment() {
        Set(HadValue ? OldValue.c_str() : nullptr);
    }
    mtcScopedEnvironment(const mtcScopedEnvironment &) = delete;
    mtcScopedEnvironment & operator=(const mtcScopedEnvironment &) = delete;

private:
    void Set(const char * value) {
        if (value) {
            setenv(Name.c_str(), value, 1);
        } else {
            unsetenv(Name.c_str());
        }
    }
    std::string Name;
    bool HadValue = false;
    std::string OldValue;
};
