/*
 * Builds the manipulator and keeps the state that its computations share: the chain, the base
 * frame, the attached tools and the two work matrices. The matrices are sized from the chain, so
 * AllocateWorkMatrices has to run after the number of links changes and before a Jacobian is
 * written.
 */
#include <robManipulator.h>

#include <cmnLogger.h>

#include <ostream>
#include <utility>

double ** robManipulator::AllocateMatrix(long nrl, long nrh, long ncl, long nch)
{
    return robScratchMatrix::Allocate(nrl, nrh, ncl, nch);
}

void robManipulator::FreeMatrix(double ** matrix, long nrl, long ncl)
{
    robScratchMatrix::Free(matrix, nrl, ncl);
}

// Both are made before either replaces its predecessor, so that a failed allocation leaves the
// pair as it was.
void robManipulator::AllocateWorkMatrices()
{
    // One row per link: a chain of 7 links gives two 7 x 6 matrices.
    robScratchMatrix body(chain.size(), 6);
    robScratchMatrix spatial(chain.size(), 6);
    Jbody = std::move(body);
    Jspatial = std::move(spatial);
}

bool robManipulator::HasOneValuePerLink(const JointVector & values, const char * name) const
{
    // The name serves the log message only; an empty vector passes when the chain is empty.
    if (values.size() != chain.size()) {
        CMN_LOG_RUN_ERROR << ": Expected " << chain.size() << " values for " << name << ". Got "
                          << values.size() << "." << std::endl;
        return false;
    }
    return true;
}

robManipulator::robManipulator(const vctFrame4x4<double> & baseFrame) :
    baseFrame(baseFrame),
    loadResult(SUCCESS)
{
}

robManipulator::robManipulator(const std::string & robotFileName, const vctFrame4x4<double> & baseFrame) :
    baseFrame(baseFrame),
    loadResult(SUCCESS)
{
    // A failed load does not throw, so the object exists either way and callers have to ask
    // LoadResult.
    if (LoadRobot(robotFileName) == FAILURE) {
        CMN_LOG_RUN_ERROR << " Failed to load the robot configuration." << std::endl;
    }
}

robManipulator::~robManipulator()
{
}

robManipulator::Errno robManipulator::LoadResult() const
{
    return loadResult;
}

std::size_t robManipulator::LinkCount() const
{
    return chain.size();
}

const vctFrame4x4<double> & robManipulator::BaseFrame() const
{
    return baseFrame;
}

void robManipulator::AddTool(robManipulator * tool)
{
    // Only the pointer is stored, and the destructor does not delete it.
    attachedTools.push_back(tool);
}

void robManipulator::PrintKinematics(std::ostream & outputStream) const
{
    for (const robLink & link : chain) {
        if (link.GetKinematics()) {
            link.GetKinematics()->Write(outputStream);
        }
        // Written even for a link without kinematics, so that link still takes up a line.
        outputStream << std::endl;
    }
}
