#include <osaMeshTriangular.h>

#include <cmnLogger.h>
#include <cmnTypeTraits.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;

// A face as read: the first three vertex numbers it names (1-based, as in the file) and the
// range of all the numbers it names, checked once the whole file has given its vertex count.
struct Face {
    long long first[3];
    long long lowest;
    long long highest;
    unsigned long long line;
};

// The vertex number a face token begins with ("%d" of the forms v, v/t, v//n and v/t/n); false
// when the token begins with no integer.
bool VertexNumber(const std::string & token, long long & number)
{
    const char * begin = token.c_str();
    char * end = nullptr;
    number = std::strtoll(begin, &end, 10);
    return end != begin;
}

// Fields of a line are separated by any white space, as the format allows (blanks, tabs, the CR
// of a CR LF line end).
const char * const WhiteSpace = " \t\r\v\f";

bool IsBlankOrComment(const std::string & line)
{
    const std::string::size_type first = line.find_first_not_of(WhiteSpace);
    return (first == std::string::npos) || (line[first] == '#');
}

std::vector<std::string> SplitAtWhiteSpace(const std::string & line)
{
    std::vector<std::string> tokens;
    std::string::size_type start = 0;
    while ((start = line.find_first_not_of(WhiteSpace, start)) != std::string::npos) {
        const std::string::size_type end = line.find_first_of(WhiteSpace, start);
        tokens.push_back(line.substr(start, end - start));
        start = end;
    }
    return tokens;
}

// The first byte of the line that no text file holds (a control character other than white space),
// or -1: such a byte makes the file something else than an OBJ file, whatever lines it may hold.
int ControlByte(const std::string & line)
{
    for (const char character : line) {
        const unsigned char byte = static_cast<unsigned char>(character);
        const bool whiteSpace = (byte != 0) && (std::strchr(WhiteSpace, character) != nullptr);
        if (((byte < 0x20) && !whiteSpace) || (byte == 0x7f)) {
            return byte;
        }
    }
    return -1;
}

void LogCanNotOpen(const std::string & fileName)
{
    CMN_LOG_RUN_ERROR << CMN_LOG_DETAILS_FILE_LINE << ": Couldn't open file " << fileName << std::endl;
}
}

osaMeshTriangular::osaMeshTriangular() :
    X(nullptr), Y(nullptr), Z(nullptr), nVertices(0),
    I1(nullptr), I2(nullptr), I3(nullptr), nTriangles(0),
    NX(nullptr), NY(nullptr), NZ(nullptr)
{
}

osaMeshTriangular::~osaMeshTriangular()
{
    Free();
}

int osaMeshTriangular::Load(const std::string & fileName, bool yUp)
{
    // A folder opens like a file here and then reads as nothing.
    std::error_code ignored;
    std::ifstream file;
    if (!std::filesystem::is_directory(fileName, ignored)) {
        file.open(fileName.c_str());
    }
    if (!file.is_open()) {
        LogCanNotOpen(fileName);
        return 1;
    }

    std::vector<Vector3> vertices;
    std::vector<Face> faces;
    // vertex and face lines, whether they gave a vertex or a triangle or not
    unsigned long long meshLines = 0;
    std::string line;
    unsigned long long lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const int control = ControlByte(line);
        if (control >= 0) {
            CMN_LOG_RUN_ERROR << "osaMeshTriangular::Load: " << fileName << " is not an OBJ text file: line "
                              << lineNumber << " holds the control byte " << control << "; the mesh is refused."
                              << std::endl;
            return 1;
        }
        if (IsBlankOrComment(line)) {
            continue;
        }
        const std::vector<std::string> tokens = SplitAtWhiteSpace(line);
        if ((tokens[0] == "v") || (tokens[0] == "f")) {
            ++meshLines;
        }
        if (tokens[0] == "v") {
            std::istringstream fields(line);
            std::string keyword;
            fields >> keyword;
            Vector3 vertex(0.0);
            std::size_t numbers = 0;
            while ((numbers < 3) && (fields >> vertex[numbers])) {
                ++numbers;
            }
            if (numbers < 3) {
                vertex[numbers] = 0.0;  // a failed read may have written to it
                CMN_LOG_RUN_WARNING << "osaMeshTriangular::Load: line " << lineNumber << " of " << fileName
                                    << ": a vertex needs three numbers, got " << numbers
                                    << "; the missing ones are 0." << std::endl;
            }
            vertices.push_back(vertex);
        } else if (tokens[0] == "f") {
            Face face = {{0, 0, 0}, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(),
                         lineNumber};
            std::size_t named = 0;
            for (std::size_t index = 1; index < tokens.size(); ++index) {
                long long number;
                if (!VertexNumber(tokens[index], number)) {
                    continue;
                }
                face.lowest = std::min(face.lowest, number);
                face.highest = std::max(face.highest, number);
                if (named < 3) {
                    face.first[named] = number;
                }
                ++named;
            }
            if (named >= 3) {
                faces.push_back(face);
            }
        }
        // Every other keyword (texture coordinates, vertex normals, groups, materials, curves ...)
        // is ignored.
    }
    if (file.bad()) {
        CMN_LOG_RUN_ERROR << "osaMeshTriangular::Load: failed to read " << fileName << std::endl;
        return 1;
    }
    if (meshLines == 0) {
        CMN_LOG_RUN_ERROR << "osaMeshTriangular::Load: " << fileName
                          << " holds no vertex and no face line: not an OBJ mesh; the mesh is refused." << std::endl;
        return 1;
    }

    std::vector<const Face *> triangles;
    const long long vertexCount = static_cast<long long>(vertices.size());
    for (const Face & face : faces) {
        if ((face.lowest < 1) || (face.highest > vertexCount)) {
            CMN_LOG_RUN_WARNING << "osaMeshTriangular::Load: line " << face.line << " of " << fileName
                                << ": the face names vertex " << ((face.lowest < 1) ? face.lowest : face.highest)
                                << ", outside 1.." << vertexCount << "; the face is dropped." << std::endl;
            continue;
        }
        triangles.push_back(&face);
    }

    // Indices are 32-bit signed numbers.
    if ((vertices.size() > 0x7fffffffu) || (triangles.size() > 0x7fffffffu)) {
        CMN_LOG_RUN_ERROR << "osaMeshTriangular::Load: " << fileName << " holds more vertices or triangles than a mesh can index"
                          << std::endl;
        return 1;
    }
    Allocate(static_cast<std::uint32_t>(vertices.size()), static_cast<std::uint32_t>(triangles.size()));
    for (std::uint32_t i = 0; i < nVertices; ++i) {
        X[i] = vertices[i][0];
        // With the file's y axis up, a turn of +90 degrees about x brings it to the world's z.
        Y[i] = yUp ? -vertices[i][2] : vertices[i][1];
        Z[i] = yUp ? vertices[i][1] : vertices[i][2];
    }
    const double tolerance = cmnTypeTraits<double>::Tolerance();
    for (std::uint32_t t = 0; t < nTriangles; ++t) {
        I1[t] = static_cast<std::int32_t>(triangles[t]->first[0] - 1);
        I2[t] = static_cast<std::int32_t>(triangles[t]->first[1] - 1);
        I3[t] = static_cast<std::int32_t>(triangles[t]->first[2] - 1);
        const Vector3 p1 = Vertex(I1[t]);
        const Vector3 edge1 = Vertex(I2[t]) - p1;
        const Vector3 edge2 = Vertex(I3[t]) - p1;
        Vector3 normal;
        normal.CrossProductOf(edge1, edge2);
        const double length = normal.Norm();
        if (!(tolerance <= length)) {
            normal.Assign(0.0, 0.0, 1.0);
        } else {
            normal /= length;
        }
        NX[t] = normal[0];
        NY[t] = normal[1];
        NZ[t] = normal[2];
    }
    return 0;
}

void osaMeshTriangular::Draw()
{
    vctFrame4x4<double> pose(frame);
    ApplyTransform(pose);
    glColor3d(0.6, 0.6, 0.6);
    glBegin(GL_TRIANGLES);
    for (std::uint32_t t = 0; t < nTriangles; ++t) {
        glNormal3d(NX[t], NY[t], NZ[t]);
        glVertex3d(X[I1[t]], Y[I1[t]], Z[I1[t]]);
        glVertex3d(X[I2[t]], Y[I2[t]], Z[I2[t]]);
        glVertex3d(X[I3[t]], Y[I3[t]], Z[I3[t]]);
    }
    glEnd();
    // Back to the matrix of before without the matrix stack, which may be full.
    pose.InverseSelf();
    ApplyTransform(pose);
}

void osaMeshTriangular::Allocate(std::uint32_t vertexCount, std::uint32_t triangleCount)
{
    Free();
    nVertices = vertexCount;
    nTriangles = triangleCount;
    if (vertexCount > 0) {
        X = new double[vertexCount]();
        Y = new double[vertexCount]();
        Z = new double[vertexCount]();
    }
    if (triangleCount > 0) {
        I1 = new std::int32_t[triangleCount]();
        I2 = new std::int32_t[triangleCount]();
        I3 = new std::int32_t[triangleCount]();
        NX = new double[triangleCount]();
        NY = new double[triangleCount]();
        NZ = new double[triangleCount]();
    }
}

void osaMeshTriangular::Free()
{
    for (double ** array : {&X, &Y, &Z, &NX, &NY, &NZ}) {
        delete[] *array;
        *array = nullptr;
    }
    for (std::int32_t ** array : {&I1, &I2, &I3}) {
        delete[] *array;
        *array = nullptr;
    }
    nVertices = 0;
    nTriangles = 0;
}

std::uint32_t osaMeshTriangular::VertexCount() const
{
    return nVertices;
}

std::uint32_t osaMeshTriangular::TriangleCount() const
{
    return nTriangles;
}

vctFixedSizeVector<double, 3> osaMeshTriangular::Vertex(std::uint32_t index) const
{
    return vctFixedSizeVector<double, 3>(X[index], Y[index], Z[index]);
}

vctFixedSizeVector<int, 3> osaMeshTriangular::Triangle(std::uint32_t index) const
{
    return vctFixedSizeVector<int, 3>(I1[index], I2[index], I3[index]);
}

vctFixedSizeVector<double, 3> osaMeshTriangular::Normal(std::uint32_t index) const
{
    return vctFixedSizeVector<double, 3>(NX[index], NY[index], NZ[index]);
}
