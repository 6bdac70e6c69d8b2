// Dynamics: recursive Newton-Euler, the inertia matrices and the inverse dynamics.
#include <robManipulator.h>
#include <robLapack.h>

#include <cmnLogger.h>

#include <iostream>
#include <utility>
#include <vector>

namespace {
const robManipulator::Vector3 ZAxis(0.0, 0.0, 1.0);
}

// Everything the two passes of the recursive Newton-Euler method keep of one link, in the
// link's own frame.  The joint moves about or along the axis through jointPoint; the
// moments are about the link frame's origin.
struct robManipulator::LinkMotion {
    // Fixed by the joint position (LinkPlacement).
    Matrix3 rotation;            // link frame to the frame before it
    Vector3 translation;         // origin of the link frame in the frame before it
    Matrix3 toLink;              // frame before the link to the link frame
    Vector3 origin;              // translation, seen in the link frame
    Vector3 axis;                // joint axis
    Vector3 jointPoint;          // a point of the joint axis
    Vector3 centerOfMass;
    Matrix3 inertia;             // about the centre of mass
    double mass;
    int jointType;
    // Set by the speeds and accelerations (OutwardPass).
    Vector3 angularVelocity;
    Vector3 angularAcceleration;
    Vector3 linearAcceleration;  // of the frame's origin
    Vector3 force;               // mass times acceleration of the centre of mass
    Vector3 moment;              // rate of change of angular momentum about the centre of mass
};

void robManipulator::LinkPlacement(const JointVector & q, std::vector<LinkMotion> & motion) const
{
    motion.resize(chain.size());
    for (std::size_t index = 0; index < chain.size(); ++index) {
        const robLink & link = chain[index];
        LinkMotion & current = motion[index];
        const vctFrame4x4<double> transform = link.ForwardKinematics(q[index]);
        current.rotation.Assign(transform.Rotation());
        current.translation.Assign(transform.Translation());
        current.jointType = link.JointType();
        current.centerOfMass = link.CenterOfMass();
        current.toLink = current.rotation.Transpose();
        current.origin = current.toLink * current.translation;
        // A standard or Hayati joint moves about the z axis of the frame before the link,
        // through that frame's origin; a modified one about its own z axis, through its own
        // origin.
        if (link.JointOnOwnAxis()) {
            current.axis = ZAxis;
            current.jointPoint.SetAll(0.0);
        } else {
            current.axis = current.toLink * ZAxis;
            current.jointPoint = -current.origin;
        }
        current.inertia = link.InertiaAtCenter();
        current.mass = link.Mass();
    }
}

void robManipulator::OutwardPass(const JointVector & qd, const JointVector & qdd, double g,
                                 std::vector<LinkMotion> & motion) const
{
    // The base is accelerated upward (world z, seen in the base frame), which stands for
    // gravity pulling every link down.
    Vector3 angularVelocity(0.0);
    Vector3 angularAcceleration(0.0);
    Vector3 linearAcceleration = g * Vector3(baseFrame.Element(2, 0), baseFrame.Element(2, 1), baseFrame.Element(2, 2));

    for (std::size_t index = 0; index < motion.size(); ++index) {
        LinkMotion & current = motion[index];
        const Matrix3 & toLink = current.toLink;
        const Vector3 & origin = current.origin;

        // The motion the link would have if its joint were locked.
        const Vector3 lockedVelocity = toLink * angularVelocity;
        const Vector3 lockedAcceleration = toLink * angularAcceleration;
        const Vector3 lockedLinear = toLink * linearAcceleration + CrossProduct(lockedAcceleration, origin)
            + CrossProduct(lockedVelocity, CrossProduct(lockedVelocity, origin));

        const Vector3 jointSpeed = qd[index] * current.axis;
        const Vector3 jointAcceleration = qdd[index] * current.axis;
        switch (current.jointType) {
        case robJoint::HINGE: {
            angularVelocity = lockedVelocity + jointSpeed;
            angularAcceleration = lockedAcceleration + CrossProduct(lockedVelocity, jointSpeed) + jointAcceleration;
            // The axis point moves with the previous link; the origin turns about it.
            const Vector3 & point = current.jointPoint;
            const Vector3 pointAcceleration = lockedLinear + CrossProduct(lockedAcceleration, point)
                + CrossProduct(lockedVelocity, CrossProduct(lockedVelocity, point));
            const Vector3 arm = -point;
            linearAcceleration = pointAcceleration + CrossProduct(angularAcceleration, arm)
                + CrossProduct(angularVelocity, CrossProduct(angularVelocity, arm));
            break;
        }
        case robJoint::SLIDER:
            // Coriolis and sliding acceleration along the axis; no change of rotation.
            angularVelocity = lockedVelocity;
            angularAcceleration = lockedAcceleration;
            linearAcceleration = lockedLinear + 2.0 * CrossProduct(lockedVelocity, jointSpeed) + jointAcceleration;
            break;
        default:
            angularVelocity = lockedVelocity;
            angularAcceleration = lockedAcceleration;
            linearAcceleration = lockedLinear;
            break;
        }
        current.angularVelocity = angularVelocity;
        current.angularAcceleration = angularAcceleration;
        current.linearAcceleration = linearAcceleration;

        const Vector3 & c = current.centerOfMass;
        const Vector3 centerAcceleration = linearAcceleration + CrossProduct(angularAcceleration, c)
            + CrossProduct(angularVelocity, CrossProduct(angularVelocity, c));
        const Matrix3 & inertia = current.inertia;
        current.force = current.mass * centerAcceleration;
        current.moment = inertia * angularAcceleration + CrossProduct(angularVelocity, inertia * angularVelocity);
    }
}

void robManipulator::InwardPass(const std::vector<LinkMotion> & motion, const Vector6 & wrench, JointVector & tau) const
{
    // Force and moment (about the frame's origin) that the current link receives from the
    // one before it, in the current link's frame; they start as the wrench the last link
    // exerts.
    Vector3 force(wrench[0], wrench[1], wrench[2]);
    Vector3 moment(wrench[3], wrench[4], wrench[5]);
    for (std::size_t index = motion.size(); index-- > 0;) {
        const LinkMotion & current = motion[index];
        if (index + 1 < motion.size()) {
            const LinkMotion & next = motion[index + 1];
            const Vector3 forceHere = next.rotation * force;
            moment = next.rotation * moment + CrossProduct(next.translation, forceHere);
            force = forceHere;
        }
        force = force + current.force;
        moment = moment + CrossProduct(current.centerOfMass, current.force) + current.moment;
        switch (current.jointType) {
        case robJoint::HINGE:
            tau[index] = current.axis.DotProduct(moment - CrossProduct(current.jointPoint, force));
            break;
        case robJoint::SLIDER:
            tau[index] = current.axis.DotProduct(force);
            break;
        default:
            tau[index] = 0.0;
            break;
        }
    }
}

robManipulator::JointVector robManipulator::RecursiveNewtonEuler(const JointVector & q, const JointVector & qd,
                                                                 const JointVector & qdd, const Vector6 & wrench,
                                                                 double g) const
{
    if (!HasOneValuePerLink(q, "q") || !HasOneValuePerLink(qd, "qd") || !HasOneValuePerLink(qdd, "qdd")) {
        return JointVector();
    }
    std::vector<LinkMotion> motion;
    LinkPlacement(q, motion);
    OutwardPass(qd, qdd, g, motion);
    JointVector tau(chain.size(), 0.0);
    InwardPass(motion, wrench, tau);
    return tau;
}

robManipulator::JointVector robManipulator::CoriolisGravity(const JointVector & q, const JointVector & qd) const
{
    if (q.size() != qd.size()) {
        CMN_LOG_RUN_ERROR << ": Size of q and qd do not match." << std::endl;
        return JointVector();
    }
    return RecursiveNewtonEuler(q, qd, JointVector(q.size(), 0.0), Vector6(0.0), 9.81);
}

// The links are placed once for all rows: only the accelerations differ from one row to the
// next, and every row is computed as its own recursive Newton-Euler call would compute it.
template <class _storeRow>
void robManipulator::JointSpaceInertiaRows(const JointVector & q, _storeRow storeRow) const
{
    const std::size_t links = chain.size();
    std::vector<LinkMotion> motion;
    LinkPlacement(q, motion);
    const JointVector qd(links, 0.0);
    JointVector qdd(links, 0.0);
    JointVector tau(links, 0.0);
    const Vector6 noWrench(0.0);
    for (std::size_t row = 0; row < links; ++row) {
        qdd[row] = 1.0;
        OutwardPass(qd, qdd, 0.0, motion);
        qdd[row] = 0.0;
        InwardPass(motion, noWrench, tau);
        storeRow(row, tau);
    }
}

void robManipulator::JSinertia(double ** A, const JointVector & q) const
{
    const std::size_t links = chain.size();
    if (q.size() != links) {
        std::cerr << "robManipulator::JSinertia: Expected " << links << " values. Got " << q.size() << std::endl;
        return;
    }
    JointSpaceInertiaRows(q, [A, links](std::size_t row, const JointVector & tau) {
        for (std::size_t column = 0; column < links; ++column) {
            A[row][column] = tau[column];
        }
    });
}

vctDynamicMatrix<double> robManipulator::JSinertia(const JointVector & q) const
{
    const std::size_t links = chain.size();
    if (q.size() != links) {
        CMN_LOG_RUN_ERROR << ": Expected " << links << " values. " << "Got " << q.size() << std::endl;
        return vctDynamicMatrix<double>();
    }
    vctDynamicMatrix<double> result(links, links);
    JointSpaceInertiaRows(q, [&result, links](std::size_t row, const JointVector & tau) {
        for (std::size_t column = 0; column < links; ++column) {
            result.Element(row, column) = tau[column];
        }
    });
    return result;
}

void robManipulator::OperationalSpaceInertia(double Lambda[6][6], const JointVector & q)
{
    if (!HasOneValuePerLink(q, "q")) {
        return;
    }
    const std::size_t links = chain.size();
    if (links == 0) {
        for (std::size_t row = 0; row < 6; ++row) {
            for (std::size_t column = 0; column < 6; ++column) {
                Lambda[row][column] = 0.0;
            }
        }
        return;
    }
    const robScratchMatrix A(links, links);
    const robScratchMatrix B(links, 6);
    JSinertia(A.Rows(), q);

    const robFortranInt n = static_cast<robFortranInt>(links);
    const robFortranInt six = 6;
    robFortranInt info = 0;
    dpotrf_("L", &n, A.Block(), &n, &info, 1);
    robLapackSucceeded("potrf", info, [] { return ": The matrix for potrf is not positive definite."; });
    dpotri_("L", &n, A.Block(), &n, &info, 1);
    robLapackSucceeded("potri", info, [] { return ": The matrix passed to potri is singular."; });
    // The inverse is in the lower triangle (column-major): mirror it into the upper one.
    double * inverse = A.Block();
    for (std::size_t column = 0; column < links; ++column) {
        for (std::size_t row = 0; row < column; ++row) {
            inverse[column * links + row] = inverse[row * links + column];
        }
    }

    BodyJacobian(q);
    const double unit = 1.0;
    const double zero = 0.0;
    dsymm_("R", "L", &six, &n, &unit, A.Block(), &n, Jbody.Block(), &six, &zero, B.Block(), &six, 1, 1);
    dgemm_("N", "T", &six, &six, &n, &unit, B.Block(), &six, Jbody.Block(), &six, &zero, Lambda[0], &six, 1, 1);

    // Least-squares inverse of J M^-1 J^T, which is singular for fewer than six joints.
    double X[36] = {0.0};
    for (std::size_t index = 0; index < 6; ++index) {
        X[index * 7] = 1.0;
    }
    double singularValues[6];
    const double rcond = -1.0;
    robFortranInt rank = 0;
    double work[128];
    const robFortranInt workSize = 128;
    dgelss_(&six, &six, &six, Lambda[0], &six, X, &six, singularValues, &rcond, &rank, work, &workSize, &info);
    robLapackSucceeded("gelss", info,
                       [] { return ": The singular values of the matrix passed to gelss did not converge."; });
    for (std::size_t column = 0; column < 6; ++column) {
        for (std::size_t row = 0; row < 6; ++row) {
            Lambda[column][row] = X[column * 6 + row];
        }
    }
}

robManipulator::Vector6 robManipulator::BiasAcceleration(const JointVector & q, const JointVector & qd) const
{
    Vector6 bias(0.0);
    if (!HasOneValuePerLink(q, "q") || !HasOneValuePerLink(qd, "qd") || chain.empty()) {
        return bias;
    }
    std::vector<LinkMotion> motion;
    LinkPlacement(q, motion);
    OutwardPass(qd, JointVector(chain.size(), 0.0), 0.0, motion);
    const LinkMotion & last = motion.back();
    for (std::size_t index = 0; index < 3; ++index) {
        bias[index] = last.linearAcceleration[index];
        bias[index + 3] = last.angularAcceleration[index];
    }
    return bias;
}

robManipulator::JointVector robManipulator::InverseDynamicsCartesian(const JointVector & q, const JointVector & qd,
                                                                     const Vector6 & xdd)
{
    if (!HasOneValuePerLink(q, "q") || !HasOneValuePerLink(qd, "qd")) {
        return JointVector();
    }
    const std::size_t links = chain.size();
    JointVector acceleration(links, 0.0);
    JointVector bias(links, 0.0);
    if ((xdd.Norm() > 0.0) && (links > 0)) {
        double Lambda[6][6];
        OperationalSpaceInertia(Lambda, q);
        const Vector6 b = BiasAcceleration(q, qd);
        const robFortranInt six = 6;
        const robFortranInt n = static_cast<robFortranInt>(links);
        const robFortranInt one = 1;
        const double unit = 1.0;
        const double zero = 0.0;
        // t = Jbody^T (Lambda v) for v = xdd and v = the bias.
        const std::pair<const Vector6 *, JointVector *> terms[] = {{&xdd, &acceleration}, {&b, &bias}};
        for (const auto & term : terms) {
            double force[6];
            dsymv_("L", &six, &unit, Lambda[0], &six, term.first->Pointer(), &one, &zero, force, &one, 1);
            dgemv_("T", &six, &n, &unit, Jbody.Block(), &six, force, &one, &zero, term.second->Pointer(), &one, 1);
        }
    }
    const JointVector coriolisGravity = CoriolisGravity(q, qd);
    JointVector tau(links, 0.0);
    for (std::size_t index = 0; index < links; ++index) {
        tau[index] = acceleration[index] + coriolisGravity[index] - bias[index];
    }
    return tau;
}

robManipulator::JointVector robManipulator::InverseDynamicsJoint(const JointVector & q, const JointVector & qd,
                                                                 const JointVector & qdd)
{
    if (!HasOneValuePerLink(q, "q") || !HasOneValuePerLink(qd, "qd") || !HasOneValuePerLink(qdd, "qdd")) {
        return JointVector();
    }
    const std::size_t links = chain.size();
    JointVector inertial(links, 0.0);
    if ((qdd.Norm() > 0.0) && (links > 0)) {
        const robScratchMatrix A(links, links);
        JSinertia(A.Rows(), q);
        const robFortranInt n = static_cast<robFortranInt>(links);
        const robFortranInt one = 1;
        const double unit = 1.0;
        const double zero = 0.0;
        dsymv_("L", &n, &unit, A.Block(), &n, qdd.Pointer(), &one, &zero, inertial.Pointer(), &one, 1);
    }
    const JointVector coriolisGravity = CoriolisGravity(q, qd);
    JointVector tau(links, 0.0);
    for (std::size_t index = 0; index < links; ++index) {
        tau[index] = inertial[index] + coriolisGravity[index];
    }
    return tau;
}
