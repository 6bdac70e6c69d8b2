/*
 * Turns joint positions into placed meshes. Construction reads the model, loads the meshes and
 * hands them to the current world window, so that window has to be built first: registration
 * without one does nothing. After that each goal of the right size goes through the forward
 * kinematics into poses, and from there into the meshes under the scene lock. Files that fail to
 * load raise no error to the caller but collect in refusedFiles, and the arm is still built.
 */
#include <osaGLUTManipulator.h>
#include <osaGLUTWorldWindow.h>

#include <cmnLogger.h>

vctFrame4x4<double> osaGLUTManipulator::ToFrame4x4(const vctFrameBase<vctMatrixRotation3<double> > & frame)
{
    // Element by element: the rotation is taken as it is, normalised or not.
    vctFrame4x4<double> result;
    // Writes the top three rows; the last row keeps what the default constructor put there.
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            result.Element(row, column) = frame.Rotation().Element(row, column);
        }
        result.Element(row, 3) = frame.Translation()[row];
    }
    return result;
}

osaGLUTManipulator::osaGLUTManipulator(const std::vector<std::string> & linkMeshFiles,
                                       const vctFrame4x4<double> & baseFrame, const std::string & robotFile,
                                       const vctDynamicVector<double> & initialPositions,
                                       const std::string & baseMeshFile, bool yUp) :
    robManipulator(robotFile, baseFrame),
    q(initialPositions),
    refusedSize(NoRefusedSize)
{
    // A file that loads but yields no link counts as refused too. The test runs before Initialize
    // appends its own names, which keeps the robot file first in the list.
    if ((LoadResult() != SUCCESS) || (LinkCount() == 0)) {
        refusedFiles.push_back(robotFile);
    }
    Initialize(linkMeshFiles, baseMeshFile, yUp);
}

osaGLUTManipulator::osaGLUTManipulator(const std::vector<std::string> & linkMeshFiles,
                                       const vctFrameBase<vctMatrixRotation3<double> > & baseFrame,
                                       const std::string & robotFile,
                                       const vctDynamicVector<double> & initialPositions,
                                       const std::string & baseMeshFile, bool yUp) :
    osaGLUTManipulator(linkMeshFiles, ToFrame4x4(baseFrame), robotFile, initialPositions, baseMeshFile, yUp)
{
}

osaGLUTManipulator::~osaGLUTManipulator()
{
    // Runs before the members are released, while the pointers are still good. Without a base mesh
    // this passes null, which is not in the list because AddGeometry refuses it.
    osaGLUTWorldWindow::RemoveGeometry(base.get());
    for (const std::unique_ptr<osaMeshTriangular> & mesh : meshes) {
        osaGLUTWorldWindow::RemoveGeometry(mesh.get());
    }
}

void osaGLUTManipulator::Initialize(const std::vector<std::string> & linkMeshFiles,
                                    const std::string & baseMeshFile, bool yUp)
{
    // A mesh that can not be read stays empty and is placed like any other.
    if (!baseMeshFile.empty()) {
        base.reset(new osaMeshTriangular);
        if (base->Load(baseMeshFile, yUp) != 0) {
            refusedFiles.push_back(baseMeshFile);
        }
        osaGLUTWorldWindow::AddGeometry(base.get());
    }
    const std::size_t links = LinkCount();
    if (linkMeshFiles.size() < links) {
        CMN_LOG_INIT_ERROR << "osaGLUTManipulator: " << linkMeshFiles.size() << " mesh file names for " << links
                           << " links; the links without a name get an empty mesh." << std::endl;
    }
    for (std::size_t link = 0; link < links; ++link) {
        // Each mesh is a heap object, so the pointer given to the window stays good when the
        // vector grows.
        meshes.emplace_back(new osaMeshTriangular);
        // With 6 links and 4 names, links 4 and 5 skip the load: their meshes stay empty and
        // nothing is added to refusedFiles.
        if ((link < linkMeshFiles.size()) && (meshes.back()->Load(linkMeshFiles[link], yUp) != 0)) {
            refusedFiles.push_back(linkMeshFiles[link]);
        }
        osaGLUTWorldWindow::AddGeometry(meshes.back().get());
    }
    poses.resize(meshes.size());
}

bool osaGLUTManipulator::GetPositions(vctDynamicVector<double> & positions) const
{
    positions = q;
    return true;
}

bool osaGLUTManipulator::SetPositions(const vctDynamicVector<double> & positions)
{
    if (positions.size() != LinkCount()) {
        // With 6 links, goals of sizes 5, 5, 7, 5 log three lines: the second 5 is silent, and the
        // 7 makes the last 5 count as new.
        if (positions.size() != refusedSize) {
            CMN_LOG_RUN_ERROR << "osaGLUTManipulator::SetPositions: expected " << LinkCount() << " values, got "
                              << positions.size() << " values." << std::endl;
            refusedSize = positions.size();
        }
        return false;
    }
    refusedSize = NoRefusedSize;
    q = positions;
    // The kinematics are finished before the lock is taken, so drawing waits for the copying of
    // the frames only.
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        poses[i] = ForwardKinematics(q, static_cast<int>(i + 1));
    }
    osaGLUTWorldWindow::SceneLock lock;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        meshes[i]->SetTransform(poses[i]);
    }
    return true;
}

const std::vector<std::string> & osaGLUTManipulator::RefusedFiles() const
{
    return refusedFiles;
}

std::size_t osaGLUTManipulator::MeshCount() const
{
    return meshes.size();
}

// Throws std::out_of_range for a link at or past MeshCount().
const osaMeshTriangular * osaGLUTManipulator::Mesh(std::size_t link) const
{
    return meshes.at(link).get();
}

const osaMeshTriangular * osaGLUTManipulator::BaseMesh() const
{
    return base.get();
}
