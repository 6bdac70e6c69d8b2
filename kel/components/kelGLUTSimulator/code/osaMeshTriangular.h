/*
  Triangle mesh read from a Wavefront OBJ text file and drawn in a uniform grey, one normal per
  triangle.

  Of the file it reads only vertices ("v x y z [w]") and faces ("f" followed by vertex tokens
  "v", "v/t", "v//n" or "v/t/n"), their fields separated by any white space; every other line is
  ignored.  A face keeps the first three
  vertices it names, so a face of four or more vertices is the triangle of its first three and a
  face of fewer is dropped.  The winding of each triangle gives its normal, (p2 - p1) x (p3 - p1)
  made unit, and (0, 0, 1) for a degenerate triangle.

  Invariant: every index of I1, I2 and I3 lies in 0 .. nVertices - 1, so drawing never reads
  outside the vertex arrays; a face naming a vertex the file does not have (a relative, negative
  index included) is dropped with a warning naming its line.

  The nine arrays belong to the mesh and change only in Load, before the mesh is registered with
  a window; the frame is guarded as osaGeometry says.
*/
#pragma once

#include <osaGeometry.h>

#include <cstdint>
#include <string>

class osaMeshTriangular : public osaGeometry {
protected:
    double * X;
    double * Y;
    double * Z;
    std::uint32_t nVertices;
    std::int32_t * I1;
    std::int32_t * I2;
    std::int32_t * I3;
    std::uint32_t nTriangles;
    double * NX;
    double * NY;
    double * NZ;

public:
    osaMeshTriangular();
    ~osaMeshTriangular() override;
    osaMeshTriangular(const osaMeshTriangular &) = delete;
    osaMeshTriangular & operator=(const osaMeshTriangular &) = delete;

    // Replaces the mesh by the file's (yUp: the file's (x, y, z) is stored as (x, -z, y)).  A file
    // that can not be opened or read, or that is no OBJ text (a control byte, or not one vertex or
    // face line), gives 1 after an error line naming it, and leaves the mesh as it was; otherwise 0.
    int Load(const std::string & fileName, bool yUp = false) override;

    void Draw() override;

    // Releases the arrays, then sets both counts and makes the nine arrays for them (zero-filled;
    // null for a count of 0).
    void Allocate(std::uint32_t vertexCount, std::uint32_t triangleCount);
    void Free();

    std::uint32_t VertexCount() const;
    std::uint32_t TriangleCount() const;
    // The caller keeps the index below the count.
    vctFixedSizeVector<double, 3> Vertex(std::uint32_t index) const;
    vctFixedSizeVector<int, 3> Triangle(std::uint32_t index) const;
    vctFixedSizeVector<double, 3> Normal(std::uint32_t index) const;
};
