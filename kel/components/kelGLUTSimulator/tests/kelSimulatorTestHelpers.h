// Test helpers: mesh files written on the spot, the project's arm, and log lines.
#pragma once

#include <osaGLUTManipulator.h>

#include <cmnConstants.h>

#include "robTestHelpers.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// A mesh file of the robot tests' temporary folder (see robWriteTestFile).
inline std::string kelWriteMeshFile(const std::string & text, const std::string & suffix = "")
{
    return robWriteTestFile(text, suffix, ".obj");
}

inline std::string kelModelFile(const std::string & name)
{
    return std::string(KEL_MODELS_DIR) + "/" + name;
}

// The robot file and the link meshes of the project's arm, the pedestal, and the height of the
// base frame that the program sets.
inline std::string kelRobotFile()
{
    return kelModelFile("tavorindh.rob");
}

inline std::vector<std::string> kelLinkMeshFiles()
{
    return {kelModelFile("l1.obj"), kelModelFile("l2.obj"), kelModelFile("l3.obj"), kelModelFile("l4.obj"),
            kelModelFile("l5_hip.obj")};
}

inline std::string kelPedestalFile()
{
    return kelModelFile("l0.obj");
}

inline vctFrame4x4<double> kelArmBaseFrame()
{
    vctFrame4x4<double> base;
    base.Translation().Assign(0.0, 0.0, 0.304);
    return base;
}

// The console's two poses (degrees and millimetres on the console) in radians and metres.
inline vctDynamicVector<double> kelConsolePose(int which)
{
    const double values[2][5] = {{40, 40, -150, -50, 0}, {90, 0, -250, 0, -50}};
    vctDynamicVector<double> q(5, 0.0);
    for (std::size_t joint = 0; joint < 5; ++joint) {
        q[joint] = values[which][joint] * ((joint == 2) ? 0.001 : cmnDegreesToRadians);
    }
    return q;
}

// Joint positions from a list, and back, for comparisons that show the values.
inline vctDynamicVector<double> kelPositions(std::initializer_list<double> values)
{
    vctDynamicVector<double> q(values.size(), 0.0);
    std::size_t index = 0;
    for (double value : values) {
        q[index++] = value;
    }
    return q;
}

inline std::vector<double> kelValues(const vctDynamicVector<double> & q)
{
    std::vector<double> values;
    for (std::size_t index = 0; index < q.size(); ++index) {
        values.push_back(q[index]);
    }
    return values;
}

// The sixteen elements of a frame, row by row, for exact comparisons that show the elements.
inline std::vector<double> kelElements(const vctFixedSizeConstMatrixBase<4, 4, 4, 1, double, double[16]> & matrix)
{
    std::vector<double> elements;
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            elements.push_back(matrix.Element(row, column));
        }
    }
    return elements;
}

// The error and warning lines of a log text (levels "E-", "W-", "-E", "-W").
inline std::vector<std::string> kelProblemLines(const std::string & text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        const std::string level = line.substr(0, 2);
        if ((level == "E-") || (level == "W-") || (level == "-E") || (level == "-W")) {
            lines.push_back(line);
        }
    }
    return lines;
}
