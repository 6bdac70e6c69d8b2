// Test helpers: robot files written on the spot and the arms the tests share.
#pragma once

#include <robManipulator.h>

#include <cmnConstants.h>
#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

// A folder of its own for the robot files of one run of the test program, made under the
// system's temporary folder and removed with everything in it when the program ends, so
// that no test leaves files wherever the program was started.
class robTestFolder {
public:
    static const std::string & Path() {
        static const robTestFolder folder;
        return folder.path;
    }

private:
    std::string path;

    robTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvexRobotTests-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) {
            throw std::runtime_error("robTestFolder: can not make a temporary folder from " + pattern);
        }
        path = pattern;
    }

    ~robTestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Writes the text to a file of the test folder named after the running test, a suffix and the
// extension, and returns its path.
inline std::string robWriteTestFile(const std::string & text, const std::string & suffix, const std::string & extension)
{
    const ::testing::TestInfo * info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = robTestFolder::Path() + "/" + info->test_suite_name() + "." + info->name() + suffix
        + extension;
    std::ofstream file(name.c_str(), std::ios::binary);
    file << text;
    EXPECT_TRUE(file.flush()) << "can not write " << name;
    return name;
}

inline std::string robWriteRobotFile(const std::string & text, const std::string & suffix = "")
{
    return robWriteTestFile(text, suffix, ".rob");
}

// A manipulator loaded from the given file text; the load must succeed.
inline std::unique_ptr<robManipulator> robLoad(const std::string & text,
                                               const vctFrame4x4<double> & base = vctFrame4x4<double>())
{
    std::unique_ptr<robManipulator> manipulator(new robManipulator(base));
    EXPECT_EQ(robManipulator::SUCCESS, manipulator->LoadRobot(robWriteRobotFile(text)));
    return manipulator;
}

// Base frame turned 90 degrees about x: its y axis points up, so an arm moving in the
// base's x-y plane moves in a vertical plane with gravity along -y.
inline vctFrame4x4<double> robVerticalPlaneBase()
{
    return vctFrame4x4<double>(vctMatrixRotation3<double>(1.0, 0.0, 0.0,
                                                          0.0, 0.0, -1.0,
                                                          0.0, 1.0, 0.0),
                               vctFixedSizeVector<double, 3>(0.0));
}

// A five-link arm of standard hinges: base turn, shoulder, elbow, two wrist joints.
inline std::string robFiveLinkArm()
{
    return "5\n"
           "STANDARD  1.5708 0    0 0.3 HINGE ACTIVE 0 -3.1 3.1 10  2 0 0 -0.1 0.01 0.01 0.01 1 0 0 0 1 0 0 0 1\n"
           "STANDARD  0      0.4  0 0   HINGE ACTIVE 0 -3.1 3.1 10  3 -0.2 0 0 0.01 0.04 0.04 1 0 0 0 1 0 0 0 1\n"
           "STANDARD  0      0.35 0 0   HINGE ACTIVE 0 -3.1 3.1 10  2 -0.15 0 0 0.01 0.03 0.03 1 0 0 0 1 0 0 0 1\n"
           "STANDARD  1.5708 0    0 0   HINGE ACTIVE 0 -3.1 3.1 10  1 0 0 0 0.01 0.01 0.01 1 0 0 0 1 0 0 0 1\n"
           "STANDARD  0      0    0 0.1 HINGE ACTIVE 0 -3.1 3.1 10  0.5 0 0 -0.05 0.001 0.001 0.001 1 0 0 0 1 0 0 0 1\n";
}
