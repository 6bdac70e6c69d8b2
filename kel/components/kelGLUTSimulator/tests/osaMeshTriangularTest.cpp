// Reading triangle meshes from OBJ files.
#include <osaMeshTriangular.h>

#include "kelSimulatorTestHelpers.h"

#include <array>
#include <string>
#include <vector>

namespace {
// Compared with ==, element by element and without a tolerance, so the numbers in these tests are
// ones that doubles hold exactly.
typedef std::array<double, 3> Triple;
// Indices here count from 0 while a face line counts from 1: "f 1 2 3" is expected as {0, 1, 2}.
typedef std::array<int, 3> IndexTriple;

const char * const UnitTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// Three values for each of count items, from a getter of three-element vectors.
template <class _value, class _getter>
std::vector<std::array<_value, 3> > Rows(std::uint32_t count, _getter get)
{
    // A count of 0 gives an empty vector, which compares equal to the {} of a case that expects no
    // faces.
    std::vector<std::array<_value, 3> > rows;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto row = get(i);
        rows.push_back(std::array<_value, 3>{row[0], row[1], row[2]});
    }
    return rows;
}

// The vertices as the mesh stores them: after a y-up load these are the turned coordinates, not
// the ones written in the file.
std::vector<Triple> Vertices(const osaMeshTriangular & mesh)
{
    return Rows<double>(mesh.VertexCount(), [&](std::uint32_t i) { return mesh.Vertex(i); });
}

std::vector<IndexTriple> Triangles(const osaMeshTriangular & mesh)
{
    return Rows<int>(mesh.TriangleCount(), [&](std::uint32_t t) { return mesh.Triangle(t); });
}

std::vector<Triple> Normals(const osaMeshTriangular & mesh)
{
    // Counted by triangles, not by vertices: the mesh has one normal for each face it kept, in the
    // same order as Triangles.
    return Rows<double>(mesh.TriangleCount(), [&](std::uint32_t t) { return mesh.Normal(t); });
}

// One file text and what a load of it must leave in a new mesh. Cases with a problem still expect
// the load to succeed, so they state both the warning and the mesh that remains.
struct ObjCase {
    const char * name;
    std::string text;
    bool yUp;
    // Compared in each case, unlike the normals: an empty list here or in triangles means that the
    // mesh must have none.
    std::vector<Triple> vertices;
    std::vector<IndexTriple> triangles;
    std::vector<Triple> normals;  // checked when not empty
    const char * problem;         // text of the one warning expected, or null for none
};
}

// Goes through a table of small files, each loaded into a new mesh. Odd input costs at most the
// face or the number it is in: the load returns 0 and the other lines still count.
TEST(osaMeshTriangular, ReadsVerticesAndFaces)
{
    // Seven points, so that faces can name numbers above 3: "f 5//2 6//2 7//2" must give {4, 5,
    // 6}. The text has no vn or vt lines, so the texture and normal numbers in the tokens point at
    // nothing and must cause no warning.
    const std::vector<Triple> seven = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    const std::string sevenText = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\n";
    const std::vector<Triple> unit = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The face placed before its vertices must load without a warning, so vertex numbers can be
    // checked only once the whole file is read. For y up, (1, 2, 3) becomes (1, -3, 2), and the
    // unit triangle becomes (0, 0, 0), (1, 0, 0), (0, 0, 1), whose edges cross to (0, -1, 0). A
    // bad fourth vertex drops its face although just the first three would be stored, and
    // 99999999999, too large for 32 bits, must be reported unchanged.
    const std::vector<ObjCase> cases = {
        {"four vertex numbers keep the first three", sevenText + "f 1 2 3 4\n", false, seven, {{0, 1, 2}},
         {{0, 0, 1}}, nullptr},
        {"vertex//normal tokens", sevenText + "f 5//2 6//2 7//2\n", false, seven, {{4, 5, 6}}, {{0, 0, 1}}, nullptr},
        {"vertex/texture tokens", sevenText + "f 1/1 2/2 3/3\n", false, seven, {{0, 1, 2}}, {}, nullptr},
        {"vertex/texture/normal tokens", sevenText + "f 3/1/1 2/2/2 1/3/3\n", false, seven, {{2, 1, 0}},
         {{0, 0, -1}}, nullptr},
        {"a last face without a line end", std::string(UnitTriangle) + "f 1 2 3", false, unit, {{0, 1, 2}}, {},
         nullptr},
        {"blank, comment, normal and other lines add nothing",
         "   # a comment after blanks\n\n    \nvn 0 0 1\nvt 0.5 0.5\ng part\nusemtl grey\nv 0 0 0\n"
         "v 1 0 0\nv 0 1 0\nf 1 2 3\n",
         false, unit, {{0, 1, 2}}, {}, nullptr},
        {"lines ending in CR LF", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\n\r\n# done\r\nf 1 2 3\r\n", false, unit,
         {{0, 1, 2}}, {}, nullptr},
        // Fields are separated by any white space, as the format says.
        {"tabs between the fields", "v\t0\t0\t0\nv\t1\t0\t0\nv\t0\t1\t0\nf\t1\t2\t3\n", false, unit, {{0, 1, 2}},
         {}, nullptr},
        {"tabs and blanks mixed, before the keyword too", "\tv 0\t0 0\n  \tv\t 1 0 0\nv 0 1 0\n\t# note\nf\t1/1 \t2/2\t3/3 \t\n",
         false, unit, {{0, 1, 2}}, {}, nullptr},
        {"a form feed and a vertical tab", "v\f0 0 0\nv 1\v0 0\nv 0 1 0\nf 1\f2\v3\n", false, unit, {{0, 1, 2}}, {},
         nullptr},
        {"a token that is no number is skipped", std::string(UnitTriangle) + "f 1 x 2 /3 3\n", false, unit,
         {{0, 1, 2}}, {}, nullptr},
        {"a face of two vertices is dropped", std::string(UnitTriangle) + "f 1 2\nf 3\n", false, unit, {}, {},
         nullptr},
        {"a vertex w is read and not used", "v 1 2 3 0.5\n", false, {{1, 2, 3}}, {}, {}, nullptr},
        {"y up: the file's (x, y, z) is stored as (x, -z, y), normals of the stored vertices",
         std::string(UnitTriangle) + "v 1 2 3\nf 1 2 3\n", true, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, -3, 2}},
         {{0, 1, 2}}, {{0, -1, 0}}, nullptr},
        {"collinear vertices give the normal (0, 0, 1)", "v 0 0 0\nv 1 1 1\nv 2 2 2\nf 1 2 3\nf 1 1 1\n", false,
         {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}, {0, 0, 0}}, {{0, 0, 1}, {0, 0, 1}}, nullptr},
        // Faces that name a vertex the file does not have are dropped with a warning.
        {"a face past the last vertex", std::string(UnitTriangle) + "f 1 2 4\nf 1 2 3\n", false, unit, {{0, 1, 2}},
         {}, "line 4 of"},
        {"a relative (negative) face", std::string(UnitTriangle) + "f -3 -2 -1\n", false, unit, {},
         {}, "the face names vertex -3, outside 1..3; the face is dropped."},
        {"a face naming vertex 0", std::string(UnitTriangle) + "f 0 1 2\n", false, unit, {}, {},
         "the face names vertex 0, outside 1..3"},
        {"a fourth vertex past the last one", std::string(UnitTriangle) + "f 1 2 3 99999999999\n", false, unit, {},
         {}, "the face names vertex 99999999999, outside 1..3"},
        {"a face before the vertices it names", "f 1 2 3\n" + std::string(UnitTriangle), false, unit, {{0, 1, 2}},
         {}, nullptr},
        // A vertex line with fewer than three numbers keeps its place, with zeros and a warning.
        {"a vertex of two numbers", "v 1 2\nv 4 5 6\nv 7 8 9\nf 1 2 3\n", false, {{1, 2, 0}, {4, 5, 6}, {7, 8, 9}},
         {{0, 1, 2}}, {}, "line 1 of"},
        {"a vertex without numbers", "v\n", false, {{0, 0, 0}}, {}, {},
         ": a vertex needs three numbers, got 0; the missing ones are 0."},
        {"a vertex with a word in place of a number", "v 1 y 3\n", false, {{1, 0, 0}}, {}, {},
         "got 1; the missing ones are 0."},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const ObjCase & c = cases[index];
        SCOPED_TRACE(c.name);
        const std::string file = kelWriteMeshFile(c.text, "-" + std::to_string(index));
        // Made before the load and anew for each case, so the count of problem lines below belongs
        // to this file alone.
        cmnLogCapture log;
        osaMeshTriangular mesh;
        EXPECT_EQ(0, mesh.Load(file, c.yUp));
        EXPECT_EQ(c.vertices, Vertices(mesh));
        EXPECT_EQ(c.triangles, Triangles(mesh));
        // An empty list means not checked, so a case without faces relies on the triangle
        // comparison to show that there are none.
        if (!c.normals.empty()) {
            EXPECT_EQ(c.normals, Normals(mesh));
        }
        const std::vector<std::string> problems = kelProblemLines(log.Text());
        if (c.problem) {
            // Must be an ASSERT, since problems[0] is read next. It leaves the whole test, so the
            // cases after a failing one do not run.
            ASSERT_EQ(1u, problems.size()) << log.Text();
            EXPECT_EQ("-W", problems[0].substr(0, 2));
            EXPECT_NE(std::string::npos, problems[0].find("osaMeshTriangular::Load: ")) << problems[0];
            EXPECT_NE(std::string::npos, problems[0].find(file)) << problems[0];
            EXPECT_NE(std::string::npos, problems[0].find(c.problem)) << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << log.Text();
        }
    }
}

// Normals are unit vectors of the winding's direction, whatever the triangle's size.
TEST(osaMeshTriangular, NormalsAreUnitVectorsOfTheWinding)
{
    osaMeshTriangular mesh;
    // The edges from the first vertex cross to (12, 0, 0), (0, 0, -6) and (0, 8, 0); divided by
    // their lengths 12, 6 and 8 they give the expected rows. Each lies along an axis, so the
    // division is exact and == can be used.
    ASSERT_EQ(0, mesh.Load(kelWriteMeshFile("v 0 0 0\nv 0 3 0\nv 0 0 4\nv 2 0 0\nf 1 2 3\nf 1 2 4\nf 1 3 4\n"), false));
    const std::vector<Triple> expected = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    EXPECT_EQ(expected, Normals(mesh));
}

// A refused load returns 1 and changes nothing. This is tried first on a new mesh, which must stay
// empty, then on a mesh that already holds a triangle, which must keep it.
TEST(osaMeshTriangular, AFileThatCanNotBeReadLeavesTheMeshAsItWas)
{
    const std::string missing = robTestFolder::Path() + "/no such mesh.obj";
    {
        cmnLogCapture log;
        osaMeshTriangular mesh;
        EXPECT_EQ(1, mesh.Load(missing, false));
        EXPECT_EQ(0u, mesh.VertexCount());
        EXPECT_EQ(0u, mesh.TriangleCount());
        const std::vector<std::string> problems = kelProblemLines(log.Text());
        ASSERT_EQ(1u, problems.size()) << log.Text();
        EXPECT_EQ("-E", problems[0].substr(0, 2));
        const std::string ending = ": Couldn't open file " + missing;
        // Without this check a shorter line would make the unsigned subtraction below wrap around,
        // and substr would throw instead of the test reporting a failure.
        ASSERT_GE(problems[0].size(), ending.size());
        EXPECT_EQ(ending, problems[0].substr(problems[0].size() - ending.size()));
    }
    // A folder is no mesh file either, nor a file that is no OBJ text (the bytes of something
    // else, or text without a vertex or a face): each is refused with one error line that names
    // it and why, and a failed load keeps the mesh read before.
    std::string randomBytes;
    // A fixed start value makes the same bytes in every run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition, and the top byte is taken because the
    // low bits of such a generator repeat after short periods.
    std::uint32_t state = 78;
    for (int index = 0; index < 4096; ++index) {
        state = state * 1664525u + 1013904223u;
        randomBytes.push_back(static_cast<char>(state >> 24));
    }
    const struct {
        const char * Name;
        std::string File;
        std::string Says;
    } refused[] = {
        {"a folder", robTestFolder::Path(), ": Couldn't open file " + robTestFolder::Path()},
        {"a missing file", missing, ": Couldn't open file " + missing},
        {"random bytes", kelWriteMeshFile(randomBytes, "-random"), " is not an OBJ text file: line "},
        {"a mesh with a NUL byte", kelWriteMeshFile(std::string(UnitTriangle) + "f 1 2 3\n" + std::string(1, '\0'), "-nul"),
         " is not an OBJ text file: line 5 holds the control byte 0; the mesh is refused."},
        {"an escape in a vertex", kelWriteMeshFile("v 0 0 0\nv 1 \x1b 0\n", "-escape"),
         " is not an OBJ text file: line 2 holds the control byte 27; the mesh is refused."},
        {"text of no mesh", kelWriteMeshFile("# a robot file, not a mesh\n5\nSTANDARD 0 1 0 0 HINGE\n", "-text"),
         " holds no vertex and no face line: not an OBJ mesh; the mesh is refused."},
        {"an empty file", kelWriteMeshFile("", "-empty"), " holds no vertex and no face line: not an OBJ mesh"},
    };
    // One mesh for all the refused files, loaded once: a refusal that damaged it would show in its
    // own case and in those that follow.
    osaMeshTriangular mesh;
    ASSERT_EQ(0, mesh.Load(kelWriteMeshFile(std::string(UnitTriangle) + "f 1 2 3\n"), false));
    for (const auto & c : refused) {
        SCOPED_TRACE(c.Name);
        cmnLogCapture log;
        EXPECT_EQ(1, mesh.Load(c.File, false));
        const std::vector<std::string> problems = kelProblemLines(log.Text());
        ASSERT_EQ(1u, problems.size()) << log.Text();
        EXPECT_EQ("-E", problems[0].substr(0, 2));
        EXPECT_NE(std::string::npos, problems[0].find(c.File)) << problems[0];
        EXPECT_NE(std::string::npos, problems[0].find(c.Says)) << problems[0];
        EXPECT_EQ(3u, mesh.VertexCount());
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators between its arguments.
        EXPECT_EQ((std::vector<IndexTriple>{{0, 1, 2}}), Triangles(mesh));
    }
}

// A second load replaces the first mesh whole: nothing of the first stays, larger or smaller.
TEST(osaMeshTriangular, ASecondLoadReplacesTheFirst)
{
    // The two files differ in vertex count, face count and winding. A load that appended would
    // show 7 vertices and 4 triangles after the second file.
    const std::string large = kelWriteMeshFile("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 4 2\n", "-large");
    const std::string small = kelWriteMeshFile("v 5 5 5\nv 6 5 5\nv 5 6 5\nf 3 2 1\n", "-small");
    osaMeshTriangular mesh;
    ASSERT_EQ(0, mesh.Load(large, false));
    ASSERT_EQ(0, mesh.Load(small, false));
    EXPECT_EQ((std::vector<Triple>{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}), Vertices(mesh));
    EXPECT_EQ((std::vector<IndexTriple>{{2, 1, 0}}), Triangles(mesh));
    EXPECT_EQ((std::vector<Triple>{{0, 0, -1}}), Normals(mesh));
    // Back to the larger file, to show that the arrays grow again after they shrank: 4 vertices
    // and 3 triangles, with nothing added from the small one.
    ASSERT_EQ(0, mesh.Load(large, false));
    EXPECT_EQ(4u, mesh.VertexCount());
    EXPECT_EQ(3u, mesh.TriangleCount());
}

// The setters write the parts of the frame they name and never its last row.
TEST(osaMeshTriangular, SettersWriteTheirPartOfTheFrame)
{
    // No file is loaded here: the frame can be set and read on an empty mesh, and it starts as the
    // identity.
    osaMeshTriangular mesh;
    EXPECT_EQ(kelElements(vctFrame4x4<double>::Identity()), kelElements(mesh.GetTransform()));
    const vctMatrixRotation3<double> turn(0.0, -1.0, 0.0,
                                          1.0, 0.0, 0.0,
                                          0.0, 0.0, 1.0);
    mesh.SetOrientation(turn);
    // Set after the orientation, so the comparison below also shows that writing the fourth column
    // leaves the rotation as it was.
    mesh.SetPosition(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0));
    vctFixedSizeMatrix<double, 4, 4> expected(0.0, -1.0, 0.0, 1.0,
                                              1.0, 0.0, 0.0, 2.0,
                                              0.0, 0.0, 1.0, 3.0,
                                              0.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(kelElements(expected), kelElements(mesh.GetTransform()));

    // The row of sevens is there to be noticed: if SetTransform copied all 16 elements, they would
    // turn up in the result. The rotation and the translation both differ from the ones set
    // before, so a part left unwritten would show too.
    vctFrame4x4<double> other(vctFixedSizeMatrix<double, 4, 4>(1.0, 0.0, 0.0, 4.0,
                                                                0.0, 0.0, -1.0, 5.0,
                                                                0.0, 1.0, 0.0, 6.0,
                                                                7.0, 7.0, 7.0, 7.0));
    mesh.SetTransform(other);
    expected.Assign(1.0, 0.0, 0.0, 4.0,
                    0.0, 0.0, -1.0, 5.0,
                    0.0, 1.0, 0.0, 6.0,
                    0.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(kelElements(expected), kelElements(mesh.GetTransform()));
}
