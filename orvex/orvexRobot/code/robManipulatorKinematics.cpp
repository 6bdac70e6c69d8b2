// Forward and inverse kinematics and the Jacobians.
#include <robManipulator.h>
#include <robLapack.h>

#include <cmnConstants.h>
#include <cmnLogger.h>

#include <cmath>
#include <exception>
#include <sstream>

// Computes the pose of a chain of links, searches for joint values that reach a target pose, and
// fills the Jacobians. ForwardKinematics composes the link frames onto baseFrame; the iterative
// solver and the parameter Jacobian build on it. On each pass the solver also calls
// SpatialJacobian, which first has BodyJacobian refill Jbody and then maps it into Jspatial. Both
// matrices are shared members that describe the last q handed in, and they must already be sized
// to the chain. ParameterJacobian uses neither: it nudges link parameters and takes finite
// differences.
vctFrame4x4<double> robManipulator::ForwardKinematics(const JointVector & q, int N) const
{
    if (N == 0) {
        return baseFrame;
    }
    const std::size_t links = chain.size();
    // A negative N stands for the whole chain. With 6 links, N = -1 gives 6 and N = 2 stops after
    // link 1.
    const std::size_t count = (N < 0) ? links : static_cast<std::size_t>(N);
    if (q.size() < count) {
        CMN_LOG_RUN_ERROR << ": Expected " << count << " joint positions but size(q) = " << q.size() << "."
                          << std::endl;
        return baseFrame;
    }
    if (links == 0) {
        CMN_LOG_RUN_WARNING << ": Manipulator has no link." << std::endl;
        return baseFrame;
    }
    if (count > links) {
        CMN_LOG_RUN_ERROR << ": Expected at most " << links << " links but N = " << N << "." << std::endl;
        return baseFrame;
    }

    // The products of baseFrame * link 0 * link 1 ..., composed as the frame product does
    // (R Ri, then R ti + t) on a bare rotation and translation, so that no frame is made or
    // copied per link.
    Matrix3 rotation;
    rotation.Assign(baseFrame.Rotation());
    Vector3 translation(baseFrame.Translation());
    const auto compose = [&rotation, &translation](const vctFrame4x4<double> & next) {
        Vector3 rotated;
        rotated.ProductOf(rotation, next.Translation());
        // ProductOf writes into rotation while reading its factors, so the old value is copied
        // first. The rotated translation above must also be taken before rotation changes, because
        // it needs the rotation of the frames before this link.
        const Matrix3 previous(rotation);
        rotation.ProductOf(previous, next.Rotation());
        translation.SumOf(rotated, translation);
    };
    for (std::size_t index = 0; index < count; ++index) {
        compose(chain[index].ForwardKinematics(q[index]));
    }
    // The tool extends the end of the chain, not the frames inside it.
    if ((count == links) && (attachedTools.size() == 1) && attachedTools[0]) {
        // Reached only for the full chain with exactly one tool attached; with two or more, none
        // is applied. N = 0 asks the tool for its base frame alone.
        compose(attachedTools[0]->ForwardKinematics(q, 0));
    }
    vctFrame4x4<double> pose;
    pose.Rotation().Assign(rotation);
    pose.Translation().Assign(translation);
    return pose;
}

// Normalizes a copy of the target, so the caller's frame stays as it was, and runs the damped
// solver with a damping factor of 0.001. The solver call sits inside the try block too, so a
// standard exception thrown there also ends in FAILURE.
robManipulator::Errno robManipulator::InverseKinematics(JointVector & q, const FrameType & target,
                                                        double tolerance, unsigned int maximumIterations)
{
    try {
        FrameType normalized(target);
        normalized.Rotation().NormalizedSelf();
        const vctFrame4x4<double> target4x4(normalized.Rotation(), normalized.Translation());
        return InverseKinematics(q, target4x4, tolerance, maximumIterations, 0.001);
    } catch (const std::exception & exception) {
        CMN_LOG_RUN_ERROR << ": The target pose is not a rotation and a translation: " << exception.what()
                          << std::endl;
        return FAILURE;
    }
}

// Damped least squares: each pass adds dq = J^T (J J^T + lambda I)^-1 e to q, where e holds the
// position error and then the orientation error. The system stays 6 x 6 however many joints there
// are. q is both the starting guess and the result, and it is changed even when the answer is
// FAILURE. Convergence is judged by the length of the last step, not by the remaining pose error.
robManipulator::Errno robManipulator::InverseKinematics(JointVector & q, const vctFrame4x4<double> & target,
                                                        double tolerance, unsigned int maximumIterations,
                                                        double lambda)
{
    const std::size_t links = chain.size();
    if (q.size() != links) {
        CMN_LOG_RUN_ERROR << ": Expected " << links << " joints values. " << " Got " << q.size() << std::endl;
        return FAILURE;
    }
    if (links == 0) {
        CMN_LOG_RUN_ERROR << ": The manipulator has no links." << std::endl;
        return FAILURE;
    }

    const robFortranInt six = 6;
    const robFortranInt n = static_cast<robFortranInt>(links);
    const robFortranInt one = 1;
    const double unit = 1.0;
    const double zero = 0.0;
    double x[6];
    JointVector dq(links, 0.0);
    // Starts at 1 so that a tolerance below 1 lets the first pass run.
    double normDq = 1.0;
    unsigned int iteration = 0;
    bool solved = true;

    // Written as a negated <= so that a step length that is not a number counts as not converged;
    // the same test in the return statement then gives FAILURE.
    while ((iteration < maximumIterations) && !(normDq <= tolerance)) {
        const vctFrame4x4<double> pose = ForwardKinematics(q, -1);
        SpatialJacobian(q);

        const Vector3 positionError = Vector3(target.Translation()) - Vector3(pose.Translation());
        Vector3 orientationError(0.0);
        for (std::size_t column = 0; column < 3; ++column) {
            // Half the sum of the cross products of matching columns is the rotation axis scaled
            // by the sine of the angle between the two orientations. For a target turned 30
            // degrees about z, the x and y columns each give 0.5 along z and the z column gives 0,
            // so the halved sum is (0, 0, 0.5).
            orientationError = orientationError
                + CrossProduct(Vector3(pose.Rotation().Column(column)), Vector3(target.Rotation().Column(column)));
        }
        orientationError *= 0.5;
        for (std::size_t index = 0; index < 3; ++index) {
            x[index] = positionError[index];
            x[index + 3] = orientationError[index];
        }

        // C = J J^T + lambda I, positive definite for lambda > 0.
        double C[36] = {0.0};
        for (std::size_t index = 0; index < 6; ++index) {
            // Steps of 7 walk the diagonal of a 6 x 6 block: 0, 7, 14 and so on up to 35.
            C[index * 7] = 1.0;
        }
        // C goes in as the identity and lambda is the factor dgemm puts on it, so this one call
        // forms the product and adds the damping. Jspatial holds six doubles per joint, which BLAS
        // sees as a column-major 6 x n matrix. The trailing ones are the lengths of the two
        // character arguments, as Fortran expects them.
        dgemm_("N", "T", &six, &six, &n, &unit, Jspatial.Block(), &six, Jspatial.Block(), &six, &lambda, C, &six, 1, 1);
        robFortranInt pivots[6];
        robFortranInt info = 0;
        // Overwrites C with its factors and x with the solution, which is why both are rebuilt on
        // every pass. Where J J^T is 1 on an otherwise empty row, an error of 0.1 gives 0.1 /
        // 1.001, about 0.0999.
        dgesv_(&six, &one, C, &six, pivots, x, &six, &info);
        // Only a damping factor that is not above 0 can make C singular; the right-hand side
        // is then left unsolved and is no step to take.
        const bool factored = robLapackSucceeded("dgesv", info, [info, lambda] {
            std::ostringstream text;
            text << ": The damped system is singular (dgesv info " << info
                 << "); the damping factor must be above 0, got " << lambda << ".";
            return text.str();
        });
        if (!factored) {
            // The failed step is not added, so q keeps the result of the passes before it, and the
            // flag forces FAILURE even if an earlier step length would pass the test.
            solved = false;
            break;
        }
        dgemv_("T", &six, &n, &unit, Jspatial.Block(), &six, x, &one, &zero, dq.Pointer(), &one, 1);
        normDq = dnrm2_(&n, dq.Pointer(), &one);
        for (std::size_t joint = 0; joint < links; ++joint) {
            q[joint] += dq[joint];
        }
        ++iteration;
    }

    // Into [-pi, pi], the same way on both sides.
    const double fullTurn = 2.0 * cmnPI;
    for (std::size_t joint = 0; joint < links; ++joint) {
        // fmod keeps the sign of its first argument and leaves a value within one turn of 0, so a
        // single correction is enough. 4.0 stays 4.0 and then becomes about -2.283; -4.0 becomes
        // about 2.283.
        q[joint] = std::fmod(q[joint], fullTurn);
        if (q[joint] > cmnPI) {
            q[joint] -= fullTurn;
        } else if (q[joint] < -cmnPI) {
            q[joint] += fullTurn;
        }
    }

    // With maximumIterations 0 no step was measured, so the result is FAILURE whatever the
    // tolerance.
    return (solved && (maximumIterations > 0) && (normDq <= tolerance)) ? SUCCESS : FAILURE;
}

// Walks from the last link back to the first, growing U by one link on the left each time, so
// every joint's row comes from a single sweep. Row index of Jbody belongs to joint index: three
// linear components, then three angular ones, both expressed in the frame at the end of the chain.
// If the size of q does not match, Jbody keeps its old contents.
void robManipulator::BodyJacobian(const JointVector & q)
{
    if (!HasOneValuePerLink(q, "q")) {
        return;
    }
    vctFrame4x4<double> U;
    for (std::size_t index = chain.size(); index-- > 0;) {
        const robLink & link = chain[index];
        // U maps into the frame whose z axis the joint moves about: the frame before the link,
        // or the link's own frame.
        const bool ownAxis = link.JointOnOwnAxis();
        if (!ownAxis) {
            // For a joint that moves about the frame before its link, the link's own transform has
            // to be in U before the row is computed. For a joint on its own axis it is multiplied
            // in after the row instead; either way it enters exactly once.
            U = link.ForwardKinematics(q[index]) * U;
        }
        // The joint axis is the z axis of the frame U maps into.
        const double px = U.Element(0, 3);
        const double py = U.Element(1, 3);
        double * row = Jbody.Rows()[index];
        switch (link.JointType()) {
        case robJoint::HINGE:
            for (std::size_t column = 0; column < 3; ++column) {
                // This is z x p, that is (-py, px, 0), turned into the end frame by the transposed
                // rotation of U. With no rotation and p = (1, 0, 0) the linear part is (0, 1, 0)
                // and the angular part (0, 0, 1).
                row[column] = px * U.Element(1, column) - py * U.Element(0, column);
                row[column + 3] = U.Element(2, column);
            }
            break;
        case robJoint::SLIDER:
            for (std::size_t column = 0; column < 3; ++column) {
                row[column] = U.Element(2, column);
                row[column + 3] = 0.0;
            }
            break;
        default:
            // Any other joint type leaves its row as it was, but its link is still multiplied into
            // U.
            break;
        }
        if (ownAxis) {
            U = link.ForwardKinematics(q[index]) * U;
        }
    }
}

void robManipulator::SpatialJacobian(const JointVector & q)
{
    if (!HasOneValuePerLink(q, "q")) {
        return;
    }
    // Jbody must be refilled for this q first, since the product below reads it.
    BodyJacobian(q);
    if (chain.empty()) {
        return;
    }
    const vctFrame4x4<double> pose = ForwardKinematics(q, -1);
    const Vector3 p(pose.Translation());

    // Ad = [R, p^ R; 0, R], column-major.
    double Ad[36] = {0.0};
    for (std::size_t column = 0; column < 3; ++column) {
        const Vector3 rotationColumn(pose.Rotation().Column(column));
        const Vector3 moment = CrossProduct(p, rotationColumn);
        for (std::size_t row = 0; row < 3; ++row) {
            Ad[column * 6 + row] = rotationColumn[row];
            Ad[(column + 3) * 6 + row + 3] = rotationColumn[row];
            // The upper right block is p crossed with each column of R. With R the identity and p
            // = (1, 0, 0), its middle column is (0, 0, 1), which lands in Ad[26].
            Ad[(column + 3) * 6 + row] = moment[row];
        }
    }
    const robFortranInt six = 6;
    const robFortranInt n = static_cast<robFortranInt>(chain.size());
    const double unit = 1.0;
    const double zero = 0.0;
    dgemm_("N", "N", &six, &n, &six, &unit, Ad, &six, Jbody.Block(), &six, &zero, Jspatial.Block(), &six, 1, 1);
}

double robManipulator::BodyJacobianElement(std::size_t row, std::size_t column) const
{
    // The indices are swapped because storage is one row of six per joint: row is the component, 0
    // to 5, and column is the joint.
    return Jbody.Rows()[column][row];
}

double robManipulator::SpatialJacobianElement(std::size_t row, std::size_t column) const
{
    return Jspatial.Rows()[column][row];
}

// Subtracts element by element. The bottom row becomes all 0, so the result is a plain matrix and
// not a frame.
robManipulator::Matrix4 robManipulator::FrameDifference(const vctFrame4x4<double> & A, const vctFrame4x4<double> & B)
{
    Matrix4 difference;
    difference.DifferenceOf(A, B);
    return difference;
}

// Appends one column: the translation part of M, then the rotation vector read from its nearly
// skew-symmetric 3 x 3 part. Averaging opposite elements cancels any symmetric remainder: 0.2 at
// (2,1) and -0.2 at (1,2) give 0.2. The columns already there rely on resize keeping its contents.
void robManipulator::AddParameterColumn(vctDynamicMatrix<double> & J, const Matrix4 & M)
{
    const std::size_t column = J.cols();
    J.resize(6, column + 1);
    J.Element(0, column) = M.Element(0, 3);
    J.Element(1, column) = M.Element(1, 3);
    J.Element(2, column) = M.Element(2, 3);
    J.Element(3, column) = (M.Element(2, 1) - M.Element(1, 2)) / 2.0;
    J.Element(4, column) = (M.Element(0, 2) - M.Element(2, 0)) / 2.0;
    J.Element(5, column) = (M.Element(1, 0) - M.Element(0, 1)) / 2.0;
}

// Builds one column per kinematic parameter, in chain order, as pose^-1 (moved - pose) / h. h must
// not be 0. A size mismatch returns an empty matrix, and a link without kinematics adds no
// columns, so later columns move up.
vctDynamicMatrix<double> robManipulator::ParameterJacobian(const JointVector & q, double h)
{
    vctDynamicMatrix<double> J;
    if (!HasOneValuePerLink(q, "q")) {
        return J;
    }
    const vctFrame4x4<double> pose = ForwardKinematics(q, -1);
    vctFrame4x4<double> inverse(pose);
    inverse.InverseSelf();

    for (robLink & link : chain) {
        robKinematics * kinematics = link.GetKinematics();
        if (!kinematics) {
            CMN_LOG_RUN_ERROR << "Unsupported kinematic convention." << std::endl;
            continue;
        }
        std::size_t positions[robKinematics::PARAMETER_COUNT];
        const std::size_t count = kinematics->JacobianParameters(positions);
        for (std::size_t index = 0; index < count; ++index) {
            const double value = kinematics->GetParameter(positions[index]);
            kinematics->SetParameter(positions[index], value + h);
            const vctFrame4x4<double> moved = ForwardKinematics(q, -1);
            // Put back before the next parameter is tried, so that each column reflects one change
            // only and the chain ends up as it began.
            kinematics->SetParameter(positions[index], value);
            AddParameterColumn(J, (inverse * FrameDifference(moved, pose)) / h);
        }
    }
    return J;
}
