/*
  The drawn arm: a manipulator model read from a robot description file, one triangle mesh per
  link and an optional base mesh, all registered with the current world window.  Setting the
  joint positions places mesh i at the pose of the frame after link i, ForwardKinematics(q, i + 1),
  all of one pose under the window's scene lock, so a picture never mixes two poses.  The base
  mesh stays at the identity frame (the world origin).

  Invariant: there is one mesh per link of the model, whatever the list of mesh file names holds:
  a link whose file can not be read, or that has no name in the list, gets an empty mesh, which
  draws nothing.  Names past the link count are never opened.  The files that were refused (the
  robot file read with a failure or without a link, the meshes that did not load) are kept, so
  that the arm's user can tell that the arm is not the one its files describe.

  A goal of the wrong size is logged once: again only after a goal of the right size was taken,
  or one of another wrong size came, so that a caller that repeats it every period does not flood
  the log.

  The arm owns its meshes and takes them out of the window before releasing them.  The joint
  positions are set and read in one thread (the simulator's); the window draws the meshes in its
  own.
*/
#pragma once

#include <osaMeshTriangular.h>
#include <robManipulator.h>

#include <vctDynamicVector.h>
#include <vctFrame4x4.h>
#include <vctFrameBase.h>
#include <vctMatrixRotation3.h>

#include <memory>
#include <string>
#include <vector>

class osaGLUTManipulator : public robManipulator {
protected:
    vctDynamicVector<double> q;
    std::unique_ptr<osaMeshTriangular> base;
    std::vector<std::unique_ptr<osaMeshTriangular> > meshes;
    // Poses of the meshes, computed outside the scene lock and then copied in under it.
    std::vector<vctFrame4x4<double> > poses;
    // the files that could not be used, the robot file first
    std::vector<std::string> refusedFiles;
    // the size of the goal refused last, NoRefusedSize after a goal taken
    std::size_t refusedSize;
    static const std::size_t NoRefusedSize = static_cast<std::size_t>(-1);

    void Initialize(const std::vector<std::string> & linkMeshFiles, const std::string & baseMeshFile, bool yUp);

public:
    // Reads the robot file with the base frame, keeps the initial joint positions and loads the
    // meshes (yUp: the mesh files' y axis points up); every mesh is at the identity frame until
    // the first SetPositions.
    osaGLUTManipulator(const std::vector<std::string> & linkMeshFiles, const vctFrame4x4<double> & baseFrame,
                       const std::string & robotFile, const vctDynamicVector<double> & initialPositions,
                       const std::string & baseMeshFile = "", bool yUp = false);
    osaGLUTManipulator(const std::vector<std::string> & linkMeshFiles,
                       const vctFrameBase<vctMatrixRotation3<double> > & baseFrame, const std::string & robotFile,
                       const vctDynamicVector<double> & initialPositions, const std::string & baseMeshFile = "",
                       bool yUp = false);
    ~osaGLUTManipulator() override;

    // Copies the current joint positions; true.
    virtual bool GetPositions(vctDynamicVector<double> & positions) const;

    // Takes one position per link and moves every link mesh to it; any other size changes
    // nothing (false) and is logged, once while it is repeated.
    virtual bool SetPositions(const vctDynamicVector<double> & positions);

    // The robot file and the mesh files that could not be used, in that order; empty when the
    // arm is whole.
    const std::vector<std::string> & RefusedFiles() const;

    // The 4x4 frame of a rotation and translation, element by element (the rotation untested).
    static vctFrame4x4<double> ToFrame4x4(const vctFrameBase<vctMatrixRotation3<double> > & frame);

    std::size_t MeshCount() const;
    const osaMeshTriangular * Mesh(std::size_t link) const;
    // Null without a base mesh file.
    const osaMeshTriangular * BaseMesh() const;
};
