// Writes the simulated arm's robot description file and its triangle meshes.
//
//   generateModels FOLDER           writes tavorindh.rob, l0.obj, l1.obj .. l4.obj and l5_hip.obj
//   generateModels --check FOLDER   exits 1, naming the files, when they differ from what it writes
//
// The arm's dimensions are stated once below and serve both the robot file and the meshes, so
// the meshes always join at the joints of the model.  Every mesh is a union of closed solids
// (cylinders and boxes) whose triangles turn counter-clockwise seen from outside, z up, in the
// frame where the simulator draws it: mesh i at the pose of the frame after link i - 1 (the base
// mesh l0.obj at the world origin).  Numbers are written with six decimals, so the output is the
// same from one run to the next.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double Pi = 3.141592653589793;
const double HalfPi = 1.5707963267948966;
const double Degree = Pi / 180.0;

// Where the program puts the arm's base frame: on top of the pedestal.
const double PedestalHeight = 0.304;

// Standard Denavit-Hartenberg parameters of the five links (alpha, a, theta, d), see README.md.
const double ShoulderHeight = 0.136;  // link 0: d, from the pedestal top up to the arms
const double UpperArm = 0.22;         // link 0: a
const double Forearm = 0.18;          // link 1: a
const double SpindleStroke = 0.30;    // link 2: slider travel, from -stroke (down) to 0
const double WristDrop = 0.05;        // link 3: the wrist hangs below the spindle (d = -drop)
const double ToolLength = 0.08;       // link 4: a, from the pitch axis to the tool point

const int Segments = 32;

struct Point {
    double x, y, z;
};

struct Mesh {
    std::vector<Point> vertices;
    std::vector<int> indices;  // three per triangle, 0-based

    int Add(const Point & point) {
        vertices.push_back(point);
        return static_cast<int>(vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
};

// (u, v, w) with w along the axis, turned into (x, y, z) by a cyclic permutation of the
// coordinates, which is a rotation: windings stay counter-clockwise from outside.
enum Axis { X_AXIS, Y_AXIS, Z_AXIS };

Point FromAxisCoordinates(Axis axis, double u, double v, double w)
{
    switch (axis) {
    case X_AXIS:
        return Point{w, u, v};
    case Y_AXIS:
        return Point{v, w, u};
    default:
        return Point{u, v, w};
    }
}

// Closed cylinder around the axis through (u0, v0), from w0 to w1 > w0 along it.
void AddCylinder(Mesh & mesh, Axis axis, double u0, double v0, double w0, double w1, double radius)
{
    const int bottomCentre = mesh.Add(FromAxisCoordinates(axis, u0, v0, w0));
    const int topCentre = mesh.Add(FromAxisCoordinates(axis, u0, v0, w1));
    std::vector<int> bottom, top;
    for (int k = 0; k < Segments; ++k) {
        const double angle = 2.0 * Pi * k / Segments;
        const double u = u0 + radius * std::cos(angle);
        const double v = v0 + radius * std::sin(angle);
        bottom.push_back(mesh.Add(FromAxisCoordinates(axis, u, v, w0)));
        top.push_back(mesh.Add(FromAxisCoordinates(axis, u, v, w1)));
    }
    for (int k = 0; k < Segments; ++k) {
        const int next = (k + 1) % Segments;
        mesh.Triangle(bottom[k], bottom[next], top[next]);
        mesh.Triangle(bottom[k], top[next], top[k]);
        mesh.Triangle(topCentre, top[k], top[next]);
        mesh.Triangle(bottomCentre, bottom[next], bottom[k]);
    }
}

// Closed box with the given corners.
void AddBox(Mesh & mesh, Point low, Point high)
{
    int corner[8];
    for (int i = 0; i < 8; ++i) {
        corner[i] = mesh.Add(Point{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z});
    }
    // Faces as four corners counter-clockwise from outside: -z, +z, -y, +y, -x, +x.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto & face : faces) {
        mesh.Triangle(corner[face[0]], corner[face[1]], corner[face[2]]);
        mesh.Triangle(corner[face[0]], corner[face[2]], corner[face[3]]);
    }
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", value);
    // "-0.000000" and "0.000000" are the same number: write one form.
    return (std::string(text) == "-0.000000") ? std::string("0.000000") : std::string(text);
}

std::string ObjText(const Mesh & mesh, const std::string & what)
{
    std::ostringstream text;
    text << "# " << what << "\n"
         << "# Written by models/generateModels.cpp; " << mesh.vertices.size() << " vertices, "
         << mesh.indices.size() / 3 << " triangles.\n";
    for (const Point & p : mesh.vertices) {
        text << "v " << Number(p.x) << ' ' << Number(p.y) << ' ' << Number(p.z) << "\n";
    }
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        text << "f " << mesh.indices[i] + 1 << ' ' << mesh.indices[i + 1] + 1 << ' ' << mesh.indices[i + 2] + 1 << "\n";
    }
    return text.str();
}

// The pedestal, at the world origin: a foot plate and a column up to the base frame.
Mesh Pedestal()
{
    Mesh mesh;
    AddCylinder(mesh, Z_AXIS, 0.0, 0.0, 0.0, 0.02, 0.15);
    AddCylinder(mesh, Z_AXIS, 0.0, 0.0, 0.0, PedestalHeight, 0.09);
    return mesh;
}

// Link 0, in the frame after it: the turning hub on the pedestal (the base frame's origin is at
// (-UpperArm, 0, -ShoulderHeight) here), the upper arm, and the elbow's lower half.
Mesh UpperArmMesh()
{
    Mesh mesh;
    AddCylinder(mesh, Z_AXIS, -UpperArm, 0.0, -ShoulderHeight, 0.03, 0.06);
    AddBox(mesh, Point{-UpperArm, -0.04, -0.03}, Point{0.0, 0.04, 0.03});
    AddCylinder(mesh, Z_AXIS, 0.0, 0.0, -0.03, 0.03, 0.045);
    return mesh;
}

// Link 1, in the frame after it: the elbow's upper half above the upper arm at (-Forearm, 0, 0),
// the forearm, and the spindle housing around this frame's origin.
Mesh ForearmMesh()
{
    Mesh mesh;
    AddCylinder(mesh, Z_AXIS, -Forearm, 0.0, 0.0, 0.09, 0.045);
    AddBox(mesh, Point{-Forearm, -0.035, 0.03}, Point{0.0, 0.035, 0.09});
    AddCylinder(mesh, Z_AXIS, 0.0, 0.0, -0.02, 0.11, 0.04);
    return mesh;
}

// Link 2 (the slider), in the frame after it: the spindle, which reaches up to the forearm's
// frame for every position of the stroke (that frame's origin is at (0, 0, -q) here), and a
// collar at its lower end.
Mesh SpindleMesh()
{
    Mesh mesh;
    AddCylinder(mesh, Z_AXIS, 0.0, 0.0, -0.005, SpindleStroke + 0.005, 0.015);
    AddCylinder(mesh, Z_AXIS, 0.0, 0.0, -0.005, 0.02, 0.025);
    return mesh;
}

// Link 3, in the frame after it, whose y axis points up along the spindle (the spindle's end is
// at (0, WristDrop, 0)) and whose z axis is the pitch axis: the wrist's neck and its pitch hub.
Mesh WristMesh()
{
    Mesh mesh;
    AddCylinder(mesh, Y_AXIS, 0.0, 0.0, 0.0, WristDrop, 0.02);
    AddCylinder(mesh, Z_AXIS, 0.0, 0.0, -0.03, 0.03, 0.025);
    return mesh;
}

// Link 4, in the frame after it, whose x axis runs along the tool to the tool point at its
// origin (the pitch axis is at (-ToolLength, 0, 0)): the tool shaft and a flange at the tip.
Mesh ToolMesh()
{
    Mesh mesh;
    AddCylinder(mesh, X_AXIS, 0.0, 0.0, -ToolLength, 0.0, 0.012);
    AddBox(mesh, Point{-0.015, -0.025, -0.025}, Point{0.0, 0.025, 0.025});
    return mesh;
}

// One link line of the robot file: standard convention, the four parameters, the joint, the
// mass (centre of mass in the link frame, principal moments, principal axes along the frame).
std::string LinkLine(double alpha, double a, double theta, double d, const char * joint, double minimum,
                     double maximum, double effort, double mass, Point centre, Point moments)
{
    std::ostringstream line;
    line << "STANDARD " << (alpha == HalfPi ? std::string("1.5708") : Number(alpha)) << ' ' << Number(a) << ' '
         << (theta == -HalfPi ? std::string("-1.5707963267948966") : Number(theta)) << ' ' << Number(d) << ' '
         << joint << " ACTIVE " << Number(0.0) << ' ' << Number(minimum) << ' ' << Number(maximum) << ' '
         << Number(effort) << ' ' << Number(mass) << ' ' << Number(centre.x) << ' ' << Number(centre.y) << ' '
         << Number(centre.z) << ' ' << Number(moments.x) << ' ' << Number(moments.y) << ' ' << Number(moments.z)
         << " 1 0 0 0 1 0 0 0 1\n";
    return line.str();
}

std::string RobotText()
{
    return "5\n"
        + LinkLine(0.0, UpperArm, 0.0, ShoulderHeight, "HINGE", -170 * Degree, 170 * Degree, 60.0, 4.0,
                   Point{-0.11, 0.0, -0.03}, Point{0.01, 0.03, 0.03})
        + LinkLine(0.0, Forearm, 0.0, 0.0, "HINGE", -150 * Degree, 150 * Degree, 40.0, 3.0,
                   Point{-0.09, 0.0, 0.06}, Point{0.005, 0.015, 0.015})
        + LinkLine(0.0, 0.0, 0.0, 0.0, "SLIDER", -SpindleStroke, 0.0, 100.0, 1.0,
                   Point{0.0, 0.0, SpindleStroke / 2}, Point{0.008, 0.008, 0.0002})
        + LinkLine(HalfPi, 0.0, 0.0, -WristDrop, "HINGE", -170 * Degree, 170 * Degree, 5.0, 0.5,
                   Point{0.0, WristDrop / 2, 0.0}, Point{0.0005, 0.0005, 0.0005})
        + LinkLine(0.0, ToolLength, -HalfPi, 0.0, "HINGE", -120 * Degree, 120 * Degree, 5.0, 0.3,
                   Point{-ToolLength / 2, 0.0, 0.0}, Point{0.0001, 0.0003, 0.0003});
}

struct File {
    std::string name;
    std::string text;
};

std::vector<File> Files()
{
    return {{"tavorindh.rob", RobotText()},
            {"l0.obj", ObjText(Pedestal(), "Pedestal, drawn at the world origin, from z 0 up to the base frame.")},
            {"l1.obj", ObjText(UpperArmMesh(), "Link 0: turning hub and upper arm.")},
            {"l2.obj", ObjText(ForearmMesh(), "Link 1: forearm and spindle housing.")},
            {"l3.obj", ObjText(SpindleMesh(), "Link 2: spindle (slider).")},
            {"l4.obj", ObjText(WristMesh(), "Link 3: wrist.")},
            {"l5_hip.obj", ObjText(ToolMesh(), "Link 4: tool.")}};
}

std::string Read(const std::string & path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
}

int main(int argc, char * argv[])
{
    const bool check = (argc == 3) && (std::string(argv[1]) == "--check");
    if (!check && (argc != 2)) {
        std::cerr << "usage: " << argv[0] << " [--check] FOLDER" << std::endl;
        return 2;
    }
    const std::string folder = argv[argc - 1];
    int result = 0;
    for (const File & file : Files()) {
        const std::string path = folder + "/" + file.name;
        if (check) {
            if (Read(path) != file.text) {
                std::cerr << path << " differs from what the generator writes" << std::endl;
                result = 1;
            }
        } else {
            std::ofstream output(path.c_str(), std::ios::binary);
            output << file.text;
            if (!output.flush()) {
                std::cerr << "can not write " << path << std::endl;
                result = 1;
            }
        }
    }
    return result;
}
