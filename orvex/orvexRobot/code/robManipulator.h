/*
  Model of a serial manipulator: a chain of links fixed to the world through a base frame,
  link 0 nearest the base, optionally extended at its end by one attached tool (a
  manipulator whose base frame is the transform from the end of this chain to the tool
  point).  It reads its chain from a robot description file and computes forward
  kinematics, Jacobians, damped least-squares inverse kinematics and the dynamics.

  Joint-space quantities hold one value per link; six-vectors of the end frame put the
  linear part before the angular part; angles are radians.  Results that can fail are an
  Errno (SUCCESS 0, FAILURE 1) and every failure is logged.

  Jbody and Jspatial are work matrices of one row of six doubles per link, in one
  contiguous block: the block is the column-major 6 x n matrix (leading dimension 6) handed
  to BLAS and LAPACK.  They always match the number of links in the chain.  They and every
  scratch matrix of a computation are robScratchMatrix objects, released however the
  computation ends.

  The sources follow the concerns: robManipulator.cpp the chain itself,
  robManipulatorRobotFile.cpp the robot file, robManipulatorKinematics.cpp the kinematics
  and Jacobians, robManipulatorDynamics.cpp the dynamics.

  The model holds no lock: forward kinematics only reads the chain, while loading, AddTool,
  the Jacobians, inverse kinematics and the dynamics write the model or its work matrices
  and must not overlap other calls on the same manipulator.  Attached tools are not owned
  and must outlive the manipulator.
*/
#pragma once

#include <robLink.h>
#include <robScratchMatrix.h>

#include <vctDynamicMatrix.h>
#include <vctDynamicVector.h>
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>
#include <vctFrame4x4.h>
#include <vctFrameBase.h>
#include <vctMatrixRotation3.h>

#include <iosfwd>
#include <string>
#include <vector>

class robManipulator {
public:
    enum Errno { SUCCESS = 0, FAILURE = 1 };

    typedef vctDynamicVector<double> JointVector;
    typedef vctFixedSizeVector<double, 3> Vector3;
    typedef vctFixedSizeVector<double, 6> Vector6;
    typedef vctFixedSizeMatrix<double, 3, 3> Matrix3;
    typedef vctFixedSizeMatrix<double, 4, 4> Matrix4;
    typedef vctFrameBase<vctMatrixRotation3<double> > FrameType;

protected:
    std::vector<robManipulator *> attachedTools;
    vctFrame4x4<double> baseFrame;
    robScratchMatrix Jbody;
    robScratchMatrix Jspatial;
    std::vector<robLink> chain;
    // what the last LoadRobot gave (SUCCESS before any): a user of the model that the reading
    // constructor built learns so whether the file was read whole
    Errno loadResult;

    // Rows nrl..nrh and columns ncl..nch of doubles, set to 0: one contiguous block, rows one
    // after the other, and an array of row pointers indexed from nrl.  Null when either range
    // is empty.  FreeMatrix releases both parts (null is accepted).  robScratchMatrix owns
    // such a matrix.
    static double ** AllocateMatrix(long nrl, long nrh, long ncl, long nch);
    static void FreeMatrix(double ** matrix, long nrl, long ncl);

    // Remakes Jbody and Jspatial for the current number of links; when an allocation fails
    // both stay as they were.
    void AllocateWorkMatrices();

    // LoadRobot's reading, without keeping its result.
    Errno ReadRobotFile(const std::string & fileName);

    // Logs and answers false unless the vector holds one value per link.
    bool HasOneValuePerLink(const JointVector & values, const char * name) const;

    // Motion of every link frame and the force and moment each link needs, in its own
    // frame, for joint positions, speeds and accelerations, with the base accelerated
    // upward by g.  LinkPlacement fills what the joint positions alone fix (transforms,
    // axes, inertias), OutwardPass the rest; the placement serves any number of passes at
    // the same positions.
    struct LinkMotion;
    void LinkPlacement(const JointVector & q, std::vector<LinkMotion> & motion) const;
    void OutwardPass(const JointVector & qd, const JointVector & qdd, double g, std::vector<LinkMotion> & motion) const;
    // The torques of the placed and moved links (tau holds one value per link), the last
    // link exerting the wrench.
    void InwardPass(const std::vector<LinkMotion> & motion, const Vector6 & wrench, JointVector & tau) const;
    // Row i of the joint-space inertia, the torques for a unit acceleration of joint i alone,
    // handed to storeRow(i, torques) for i = 0, 1, ...; q holds one value per link.  Defined
    // beside its two callers, the JSinertia forms.
    template <class _storeRow>
    void JointSpaceInertiaRows(const JointVector & q, _storeRow storeRow) const;

public:
    explicit robManipulator(const vctFrame4x4<double> & baseFrame = vctFrame4x4<double>());

    // Sets the base frame, then loads the file; when loading fails the error is logged and
    // the manipulator keeps the links that were read.
    robManipulator(const std::string & robotFileName,
                   const vctFrame4x4<double> & baseFrame = vctFrame4x4<double>());

    // The work matrices belong to one manipulator.
    robManipulator(const robManipulator & other) = delete;
    robManipulator & operator=(const robManipulator & other) = delete;
    virtual ~robManipulator();

    // Appends the links of a robot description file to the chain.  First line: the number
    // of links; then one line per link: convention word, four kinematic parameters, joint
    // type and mode words, offset, minimum, maximum, maximum effort, then the mass fields
    // (mass, centre of mass, principal moments, three principal axes).  A missing or bad
    // count, an unknown convention word, a line longer than 65536 characters, a folder or a file that
    // ends before the announced links give FAILURE; the links read before stay.  Link lines with fields that are missing or
    // are not numbers are logged with their line number and keep the presets of the
    // unread fields.
    Errno LoadRobot(const std::string & fileName);
    // The result of the last LoadRobot, SUCCESS when none was made.
    Errno LoadResult() const;

    // Writes the chain in the robot description file's form, every number with the digits
    // that read back to the same double.  FAILURE when the file can not be written or a link
    // has no kinematics or a joint type the file can not name.
    Errno SaveRobot(const std::string & fileName) const;

    std::size_t LinkCount() const;
    const vctFrame4x4<double> & BaseFrame() const;

    // Pose in the world of the frame after the first N links (N = -1: all of them).  N = 0
    // is the base frame.  The single attached tool (none if two or more are attached) is
    // applied to the pose of the whole chain only.  A q shorter than N or an N beyond the
    // chain is logged and gives the base frame.
    virtual vctFrame4x4<double> ForwardKinematics(const JointVector & q, int N = -1) const;

    // Target as a rotation and translation: the rotation is normalised, then the 4x4 form
    // below runs with the damping factor 0.001.
    virtual Errno InverseKinematics(JointVector & q, const FrameType & target, double tolerance = 1e-12,
                                    unsigned int maximumIterations = 1000);

    // Damped least squares from q (overwritten with the result): each step solves
    // (J J^T + lambda I) y = error and moves q by J^T y, J the spatial Jacobian, until the step
    // norm is at most the tolerance or the iteration limit is reached.  Every joint value
    // is then wrapped into [-pi, pi].  SUCCESS when the last step met the tolerance.  A
    // damping factor that leaves the system singular (lambda <= 0) stops the search with
    // FAILURE at the step it makes singular.
    virtual Errno InverseKinematics(JointVector & q, const vctFrame4x4<double> & target, double tolerance,
                                    unsigned int maximumIterations, double lambda);

    // Joint torques for a wanted acceleration of the end frame (linear, angular, in the
    // last link's frame): J^T Lambda (xdd - bias) + Coriolis and gravity.
    virtual JointVector InverseDynamicsCartesian(const JointVector & q, const JointVector & qd, const Vector6 & xdd);

    // Joint torques for joint accelerations: M(q) qdd + Coriolis and gravity.
    virtual JointVector InverseDynamicsJoint(const JointVector & q, const JointVector & qd, const JointVector & qdd);

    // How the end pose moves with each kinematic parameter, by forward differences of step
    // h: 6 rows (translation, rotation in the end frame) and one column per parameter, in
    // link order (alpha, a, theta, d for Denavit-Hartenberg links; alpha, beta, theta,
    // length for a Hayati hinge and alpha, beta, length for a Hayati slider).
    virtual vctDynamicMatrix<double> ParameterJacobian(const JointVector & q, double h);

    virtual void AddTool(robManipulator * tool);

    // Jbody: column i is the twist of the last link's frame for a unit speed of joint i, in
    // that frame (no base frame, no tool).
    void BodyJacobian(const JointVector & q);

    // Jbody, then Jspatial = Ad(T) Jbody with T the end pose (base and tool included).
    void SpatialJacobian(const JointVector & q);

    // Element (row, column) of the 6 x n Jacobians; the caller keeps the indices in range.
    double BodyJacobianElement(std::size_t row, std::size_t column) const;
    double SpatialJacobianElement(std::size_t row, std::size_t column) const;

    // A - B, element by element.
    static Matrix4 FrameDifference(const vctFrame4x4<double> & A, const vctFrame4x4<double> & B);

    // Appends the column (M(0,3), M(1,3), M(2,3), (M(2,1) - M(1,2)) / 2, (M(0,2) - M(2,0)) / 2,
    // (M(1,0) - M(0,1)) / 2) to J, keeping its columns.
    static void AddParameterColumn(vctDynamicMatrix<double> & J, const Matrix4 & M);

    // Each link's kinematic parameters and joint in their printed form, one line per link.
    void PrintKinematics(std::ostream & outputStream) const;

    // Joint torques (hinges) and forces (sliders) by the recursive Newton-Euler method, with
    // the external wrench (force, moment) that the last link exerts at its frame's origin,
    // in its frame, and gravity g along the world's -z.
    JointVector RecursiveNewtonEuler(const JointVector & q, const JointVector & qd, const JointVector & qdd,
                                     const Vector6 & wrench, double g) const;

    // Torques with no joint acceleration, no wrench and g = 9.81.
    JointVector CoriolisGravity(const JointVector & q, const JointVector & qd) const;

    // Joint-space inertia: row i holds the torques for a unit acceleration of joint i. The
    // first form fills an n x n matrix made with AllocateMatrix.
    void JSinertia(double ** A, const JointVector & q) const;
    vctDynamicMatrix<double> JSinertia(const JointVector & q) const;

    // Operational-space inertia of the end frame, (J M^-1 J^T)^+ with J the body Jacobian.
    void OperationalSpaceInertia(double Lambda[6][6], const JointVector & q);

    // Acceleration (linear, angular) of the last link's frame, in that frame, for the speeds
    // qd and no joint acceleration, without gravity.
    Vector6 BiasAcceleration(const JointVector & q, const JointVector & qd) const;
};
