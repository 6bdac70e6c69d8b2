#include <robManipulator.h>
#include <robDenavitHartenberg.h>
#include <robHayati.h>
#include <robLapack.h>

#include <cmnConstants.h>
#include <cmnLogger.h>

#include <cctype>
#include <cmath>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <new>
#include <sstream>
#include <utility>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef vctFixedSizeMatrix<double, 3, 3> Matrix3;

const Vector3 ZAxis(0.0, 0.0, 1.0);

// Fields of a link line: the convention word, then the fields that must be numbers; the
// joint words are fields 6 and 7.  Fields after the joint's are the mass's, which may stop
// early and keep their presets.
const std::size_t LinkLineMinimumFields = 11;
const std::size_t LinkLineJointTypeField = 6;
const std::size_t LinkLineJointModeField = 7;

// A robot file line is a few dozen fields; a longer one is not a robot file (a device or a
// binary file may have no line end at all), and is refused before it fills the memory.
const std::size_t MaximumLineLength = 65536;

enum LineResult { LINE_READ, END_OF_FILE, LINE_TOO_LONG };

// One line without its line end, as std::getline reads it, but of at most
// MaximumLineLength characters.
LineResult ReadLine(std::istream & input, std::string & line)
{
    line.clear();
    bool anyCharacter = false;
    char character;
    while (input.get(character)) {
        anyCharacter = true;
        if (character == '\n') {
            return LINE_READ;
        }
        if (line.size() == MaximumLineLength) {
            return LINE_TOO_LONG;
        }
        line.push_back(character);
    }
    return anyCharacter ? LINE_READ : END_OF_FILE;
}

void LogLineTooLong(unsigned long long lineNumber, const std::string & fileName)
{
    CMN_LOG_RUN_ERROR << ": Line " << lineNumber << " of " << fileName << " is longer than " << MaximumLineLength
                      << " characters." << std::endl;
}

bool IsNumber(const std::string & token)
{
    std::istringstream stream(token);
    double value;
    return (stream >> value) && (stream >> std::ws).eof();
}

// One line about the first field of a link line that can not be what the file format says;
// nothing when the line is whole.
void CheckLinkLine(const std::string & line, unsigned long long lineNumber, const std::string & fileName)
{
    std::istringstream stream(line);
    std::vector<std::string> fields;
    std::string field;
    while (stream >> field) {
        fields.push_back(field);
    }
    if (fields.size() < LinkLineMinimumFields) {
        CMN_LOG_RUN_ERROR << ": Line " << lineNumber << " of " << fileName << " has " << fields.size()
                          << " fields, expected at least " << LinkLineMinimumFields
                          << " (convention, four parameters, joint type, mode, offset, minimum, maximum, maximum effort)."
                          << std::endl;
        return;
    }
    for (std::size_t index = 1; index < fields.size(); ++index) {
        const std::size_t position = index + 1;
        if ((position == LinkLineJointTypeField) || (position == LinkLineJointModeField)) {
            continue;
        }
        if (!IsNumber(fields[index])) {
            CMN_LOG_RUN_ERROR << ": Line " << lineNumber << " of " << fileName << ": field " << position
                              << " is not a number: \"" << fields[index] << "\"." << std::endl;
            return;
        }
    }
}

double * Block(double ** matrix)
{
    return matrix ? matrix[0] : nullptr;
}

// Parameters of a link that the parameter Jacobian moves, each as a getter and a setter.
struct Parameter {
    std::function<double()> Get;
    std::function<void(double)> Set;
};

template <class _kinematicsType>
Parameter MakeParameter(_kinematicsType * kinematics, double (_kinematicsType::*get)() const,
                        void (_kinematicsType::*set)(double))
{
    return Parameter{[kinematics, get]() { return (kinematics->*get)(); },
                     [kinematics, set](double value) { (kinematics->*set)(value); }};
}
}

// Everything the two passes of the recursive Newton-Euler method keep of one link, in the
// link's own frame.  The joint moves about or along the axis through jointPoint; the
// moments are about the link frame's origin.
struct robManipulator::LinkMotion {
    Matrix3 rotation;            // link frame to the frame before it
    Vector3 translation;         // origin of the link frame in the frame before it
    Vector3 axis;                // joint axis
    Vector3 jointPoint;          // a point of the joint axis
    Vector3 centerOfMass;
    int jointType;
    Vector3 angularVelocity;
    Vector3 angularAcceleration;
    Vector3 linearAcceleration;  // of the frame's origin
    Vector3 force;               // mass times acceleration of the centre of mass
    Vector3 moment;              // rate of change of angular momentum about the centre of mass
};

double ** robManipulator::AllocateMatrix(long nrl, long nrh, long ncl, long nch)
{
    const long rows = nrh - nrl + 1;
    const long cols = nch - ncl + 1;
    if ((rows <= 0) || (cols <= 0)) {
        return nullptr;
    }
    double * block = new double[static_cast<std::size_t>(rows * cols)]();
    double ** rowPointers;
    try {
        rowPointers = new double *[static_cast<std::size_t>(rows)];
    } catch (...) {
        delete[] block;
        throw;
    }
    for (long row = 0; row < rows; ++row) {
        rowPointers[row] = block + row * cols - ncl;
    }
    return rowPointers - nrl;
}

void robManipulator::FreeMatrix(double ** matrix, long nrl, long ncl)
{
    if (!matrix) {
        return;
    }
    delete[] (matrix[nrl] + ncl);
    delete[] (matrix + nrl);
}

void robManipulator::AllocateWorkMatrices()
{
    FreeMatrix(Jbody, 0, 0);
    FreeMatrix(Jspatial, 0, 0);
    Jbody = nullptr;
    Jspatial = nullptr;
    const long links = static_cast<long>(chain.size());
    Jbody = AllocateMatrix(0, links - 1, 0, 5);
    Jspatial = AllocateMatrix(0, links - 1, 0, 5);
}

bool robManipulator::HasOneValuePerLink(const JointVector & values, const char * name) const
{
    if (values.size() != chain.size()) {
        CMN_LOG_RUN_ERROR << ": Expected " << chain.size() << " values for " << name << ". Got "
                          << values.size() << "." << std::endl;
        return false;
    }
    return true;
}

robManipulator::robManipulator(const vctFrame4x4<double> & baseFrame) :
    baseFrame(baseFrame),
    Jbody(nullptr),
    Jspatial(nullptr)
{
}

robManipulator::robManipulator(const std::string & robotFileName, const vctFrame4x4<double> & baseFrame) :
    baseFrame(baseFrame),
    Jbody(nullptr),
    Jspatial(nullptr)
{
    if (LoadRobot(robotFileName) == FAILURE) {
        CMN_LOG_RUN_ERROR << " Failed to load the robot configuration." << std::endl;
    }
}

robManipulator::~robManipulator()
{
    FreeMatrix(Jbody, 0, 0);
    FreeMatrix(Jspatial, 0, 0);
}

robManipulator::Errno robManipulator::LoadRobot(const std::string & fileName)
{
    if (fileName.empty()) {
        CMN_LOG_RUN_ERROR << " No configuration file!." << std::endl;
        return FAILURE;
    }
    std::ifstream file(fileName.c_str());
    if (!file.is_open()) {
        CMN_LOG_RUN_ERROR << " Couldn't open configuration file " << fileName << std::endl;
        return FAILURE;
    }

    Errno result = SUCCESS;
    std::string line;
    unsigned long long count = 0;
    const LineResult firstLine = ReadLine(file, line);
    if (firstLine == END_OF_FILE) {
        CMN_LOG_RUN_ERROR << ": Expected the number of links on the first line of " << fileName
                          << ". The file is empty." << std::endl;
        result = FAILURE;
    } else if (firstLine == LINE_TOO_LONG) {
        LogLineTooLong(1, fileName);
        result = FAILURE;
    } else {
        // The count is an unsigned decimal number at the start of the line: a sign, a word
        // or a value too large for the counter is refused.
        std::istringstream countStream(line);
        countStream >> std::ws;
        if (!std::isdigit(countStream.peek()) || !(countStream >> count)) {
            CMN_LOG_RUN_ERROR << ": Expected the number of links on the first line of " << fileName
                              << ". Got \"" << line << "\"." << std::endl;
            result = FAILURE;
            count = 0;
        }
    }

    for (unsigned long long index = 0; index < count; ++index) {
        const unsigned long long lineNumber = index + 2;
        const LineResult linkLine = ReadLine(file, line);
        if (linkLine == END_OF_FILE) {
            CMN_LOG_RUN_ERROR << ": Expected " << count << " links in " << fileName << " but the file ends after "
                              << index << " link lines." << std::endl;
            result = FAILURE;
            break;
        }
        if (linkLine == LINE_TOO_LONG) {
            LogLineTooLong(lineNumber, fileName);
            result = FAILURE;
            break;
        }
        std::istringstream lineStream(line);
        std::string word;
        lineStream >> word;
        robKinematics * kinematics = nullptr;
        try {
            kinematics = robKinematics::CreateForConvention(word);
        } catch (const std::bad_alloc &) {
            CMN_LOG_RUN_ERROR << "Failed to allocate a kinematics of type: " << word << std::endl;
            result = FAILURE;
            break;
        }
        if (!kinematics) {
            CMN_LOG_RUN_ERROR << ": Unknown kinematic convention \"" << word << "\" on line " << lineNumber
                              << " of " << fileName << ". Expected STANDARD, MODIFIED or HAYATI." << std::endl;
            result = FAILURE;
            break;
        }
        CheckLinkLine(line, lineNumber, fileName);
        robLink link(kinematics, robMass());
        link.Read(lineStream);
        chain.push_back(std::move(link));
    }

    // Also after a failure: the work matrices always match the links that were read.
    AllocateWorkMatrices();
    return result;
}

robManipulator::Errno robManipulator::SaveRobot(const std::string & fileName) const
{
    std::ostringstream text;
    text.precision(std::numeric_limits<double>::max_digits10);
    text << chain.size() << std::endl;
    for (std::size_t index = 0; index < chain.size(); ++index) {
        const robKinematics * kinematics = chain[index].GetKinematics();
        const robDenavitHartenberg * denavitHartenberg = dynamic_cast<const robDenavitHartenberg *>(kinematics);
        const robHayati * hayati = dynamic_cast<const robHayati *>(kinematics);
        if (denavitHartenberg) {
            text << ((kinematics->GetConvention() == robKinematics::STANDARD_DH) ? "STANDARD" : "MODIFIED")
                 << ' ' << denavitHartenberg->GetAlpha() << ' ' << denavitHartenberg->GetA()
                 << ' ' << denavitHartenberg->GetTheta() << ' ' << denavitHartenberg->GetD();
        } else if (hayati) {
            text << "HAYATI " << hayati->GetAlpha() << ' ' << hayati->GetBeta()
                 << ' ' << hayati->GetTheta() << ' ' << hayati->GetLength();
        } else {
            CMN_LOG_RUN_ERROR << ": Link " << index << " has no kinematics to write." << std::endl;
            return FAILURE;
        }
        static const char * const typeWords[] = {nullptr, "HINGE", "SLIDER", "UNIVERSAL", "BALLSOCKET"};
        const int type = kinematics->Type();
        if ((type < robJoint::HINGE) || (type > robJoint::BALLSOCKET)) {
            CMN_LOG_RUN_ERROR << ": Link " << index << " has a joint of undefined type." << std::endl;
            return FAILURE;
        }
        text << ' ' << typeWords[type] << ' ' << ((kinematics->Mode() == robJoint::PASSIVE) ? "PASSIVE" : "ACTIVE")
             << ' ' << kinematics->Offset() << ' ' << kinematics->Minimum() << ' ' << kinematics->Maximum()
             << ' ' << kinematics->MaximumEffort();

        const robMass mass = chain[index].GetMass();
        const robMass::Matrix3 moments = mass.MomentOfInertia();
        const vctMatrixRotation3<double> axes = mass.PrincipalAxes();
        text << ' ' << mass.Mass();
        for (std::size_t element = 0; element < 3; ++element) {
            text << ' ' << mass.CenterOfMass()[element];
        }
        for (std::size_t element = 0; element < 3; ++element) {
            text << ' ' << moments.Element(element, element);
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            for (std::size_t element = 0; element < 3; ++element) {
                text << ' ' << axes.Element(element, axis);
            }
        }
        text << std::endl;
    }

    std::ofstream file(fileName.c_str());
    if (!(file << text.str()) || !file.flush()) {
        CMN_LOG_RUN_ERROR << ": Couldn't write robot file " << fileName << std::endl;
        return FAILURE;
    }
    return SUCCESS;
}

std::size_t robManipulator::LinkCount() const
{
    return chain.size();
}

const vctFrame4x4<double> & robManipulator::BaseFrame() const
{
    return baseFrame;
}

vctFrame4x4<double> robManipulator::ForwardKinematics(const JointVector & q, int N) const
{
    if (N == 0) {
        return baseFrame;
    }
    const std::size_t links = chain.size();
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

    vctFrame4x4<double> pose = baseFrame * chain[0].ForwardKinematics(q[0]);
    for (std::size_t index = 1; index < count; ++index) {
        pose = pose * chain[index].ForwardKinematics(q[index]);
    }
    // The tool extends the end of the chain, not the frames inside it.
    if ((count == links) && (attachedTools.size() == 1) && attachedTools[0]) {
        pose = pose * attachedTools[0]->ForwardKinematics(q, 0);
    }
    return pose;
}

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
    double normDq = 1.0;
    unsigned int iteration = 0;
    bool solved = true;

    while ((iteration < maximumIterations) && !(normDq <= tolerance)) {
        const vctFrame4x4<double> pose = ForwardKinematics(q, -1);
        SpatialJacobian(q);

        const Vector3 positionError = Vector3(target.Translation()) - Vector3(pose.Translation());
        Vector3 orientationError(0.0);
        for (std::size_t column = 0; column < 3; ++column) {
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
            C[index * 7] = 1.0;
        }
        dgemm_("N", "T", &six, &six, &n, &unit, Block(Jspatial), &six, Block(Jspatial), &six, &lambda, C, &six, 1, 1);
        robFortranInt pivots[6];
        robFortranInt info = 0;
        dgesv_(&six, &one, C, &six, pivots, x, &six, &info);
        // Only a damping factor that is not above 0 can make C singular; the right-hand side
        // is then left unsolved and is no step to take.
        if (info != 0) {
            CMN_LOG_RUN_ERROR << ": The damped system is singular (dgesv info " << info
                              << "); the damping factor must be above 0, got " << lambda << "." << std::endl;
            solved = false;
            break;
        }
        dgemv_("T", &six, &n, &unit, Block(Jspatial), &six, x, &one, &zero, dq.Pointer(), &one, 1);
        normDq = dnrm2_(&n, dq.Pointer(), &one);
        for (std::size_t joint = 0; joint < links; ++joint) {
            q[joint] += dq[joint];
        }
        ++iteration;
    }

    // Into [-pi, pi], the same way on both sides.
    const double fullTurn = 2.0 * cmnPI;
    for (std::size_t joint = 0; joint < links; ++joint) {
        q[joint] = std::fmod(q[joint], fullTurn);
        if (q[joint] > cmnPI) {
            q[joint] -= fullTurn;
        } else if (q[joint] < -cmnPI) {
            q[joint] += fullTurn;
        }
    }

    return (solved && (maximumIterations > 0) && (normDq <= tolerance)) ? SUCCESS : FAILURE;
}

void robManipulator::BodyJacobian(const JointVector & q)
{
    if (!HasOneValuePerLink(q, "q")) {
        return;
    }
    vctFrame4x4<double> U;
    for (std::size_t index = chain.size(); index-- > 0;) {
        const robLink & link = chain[index];
        const int convention = link.Convention();
        if ((convention == robKinematics::STANDARD_DH) || (convention == robKinematics::HAYATI)) {
            U = link.ForwardKinematics(q[index]) * U;
        }
        // The joint axis is the z axis of the frame U maps into.
        const double px = U.Element(0, 3);
        const double py = U.Element(1, 3);
        double * row = Jbody[index];
        switch (link.JointType()) {
        case robJoint::HINGE:
            for (std::size_t column = 0; column < 3; ++column) {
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
            break;
        }
        if (convention == robKinematics::MODIFIED_DH) {
            U = link.ForwardKinematics(q[index]) * U;
        }
    }
}

void robManipulator::SpatialJacobian(const JointVector & q)
{
    if (!HasOneValuePerLink(q, "q")) {
        return;
    }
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
            Ad[(column + 3) * 6 + row] = moment[row];
        }
    }
    const robFortranInt six = 6;
    const robFortranInt n = static_cast<robFortranInt>(chain.size());
    const double unit = 1.0;
    const double zero = 0.0;
    dgemm_("N", "N", &six, &n, &six, &unit, Ad, &six, Block(Jbody), &six, &zero, Block(Jspatial), &six, 1, 1);
}

double robManipulator::BodyJacobianElement(std::size_t row, std::size_t column) const
{
    return Jbody[column][row];
}

double robManipulator::SpatialJacobianElement(std::size_t row, std::size_t column) const
{
    return Jspatial[column][row];
}

robManipulator::Matrix4 robManipulator::FrameDifference(const vctFrame4x4<double> & A, const vctFrame4x4<double> & B)
{
    Matrix4 difference;
    difference.DifferenceOf(A, B);
    return difference;
}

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
        std::vector<Parameter> parameters;
        robKinematics * kinematics = link.GetKinematics();
        switch (link.Convention()) {
        case robKinematics::STANDARD_DH:
        case robKinematics::MODIFIED_DH: {
            robDenavitHartenberg * dh = static_cast<robDenavitHartenberg *>(kinematics);
            parameters = {MakeParameter(dh, &robDenavitHartenberg::GetAlpha, &robDenavitHartenberg::SetAlpha),
                          MakeParameter(dh, &robDenavitHartenberg::GetA, &robDenavitHartenberg::SetA),
                          MakeParameter(dh, &robDenavitHartenberg::GetTheta, &robDenavitHartenberg::SetTheta),
                          MakeParameter(dh, &robDenavitHartenberg::GetD, &robDenavitHartenberg::SetD)};
            break;
        }
        case robKinematics::HAYATI: {
            robHayati * hayati = static_cast<robHayati *>(kinematics);
            if (link.JointType() == robJoint::HINGE) {
                parameters = {MakeParameter(hayati, &robHayati::GetAlpha, &robHayati::SetAlpha),
                              MakeParameter(hayati, &robHayati::GetBeta, &robHayati::SetBeta),
                              MakeParameter(hayati, &robHayati::GetTheta, &robHayati::SetTheta),
                              MakeParameter(hayati, &robHayati::GetLength, &robHayati::SetLength)};
            } else if (link.JointType() == robJoint::SLIDER) {
                parameters = {MakeParameter(hayati, &robHayati::GetAlpha, &robHayati::SetAlpha),
                              MakeParameter(hayati, &robHayati::GetBeta, &robHayati::SetBeta),
                              MakeParameter(hayati, &robHayati::GetLength, &robHayati::SetLength)};
            } else {
                CMN_LOG_RUN_ERROR << "Unsupported Hayati joint." << std::endl;
            }
            break;
        }
        default:
            CMN_LOG_RUN_ERROR << "Unsupported kinematic convention." << std::endl;
            break;
        }
        for (const Parameter & parameter : parameters) {
            const double value = parameter.Get();
            parameter.Set(value + h);
            const vctFrame4x4<double> moved = ForwardKinematics(q, -1);
            parameter.Set(value);
            AddParameterColumn(J, (inverse * FrameDifference(moved, pose)) / h);
        }
    }
    return J;
}

void robManipulator::AddTool(robManipulator * tool)
{
    attachedTools.push_back(tool);
}

void robManipulator::PrintKinematics(std::ostream & outputStream) const
{
    for (const robLink & link : chain) {
        if (link.GetKinematics()) {
            link.GetKinematics()->Write(outputStream);
        }
        outputStream << std::endl;
    }
}

void robManipulator::OutwardPass(const JointVector & q, const JointVector & qd, const JointVector & qdd, double g,
                                 std::vector<LinkMotion> & motion) const
{
    motion.resize(chain.size());
    // The base is accelerated upward (world z, seen in the base frame), which stands for
    // gravity pulling every link down.
    Vector3 angularVelocity(0.0);
    Vector3 angularAcceleration(0.0);
    Vector3 linearAcceleration = g * Vector3(baseFrame.Element(2, 0), baseFrame.Element(2, 1), baseFrame.Element(2, 2));

    for (std::size_t index = 0; index < chain.size(); ++index) {
        const robLink & link = chain[index];
        LinkMotion & current = motion[index];
        const vctFrame4x4<double> transform = link.ForwardKinematics(q[index]);
        current.rotation.Assign(transform.Rotation());
        current.translation.Assign(transform.Translation());
        current.jointType = link.JointType();
        current.centerOfMass = link.CenterOfMass();
        const Matrix3 toLink = current.rotation.Transpose();
        const Vector3 origin = toLink * current.translation;

        // A standard or Hayati joint moves about the z axis of the frame before the link,
        // through that frame's origin; a modified one about its own z axis, through its own
        // origin.
        if (link.Convention() == robKinematics::MODIFIED_DH) {
            current.axis = ZAxis;
            current.jointPoint.SetAll(0.0);
        } else {
            current.axis = toLink * ZAxis;
            current.jointPoint = -origin;
        }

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
        const Matrix3 inertia = link.InertiaAtCenter();
        current.force = link.Mass() * centerAcceleration;
        current.moment = inertia * angularAcceleration + CrossProduct(angularVelocity, inertia * angularVelocity);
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
    OutwardPass(q, qd, qdd, g, motion);

    JointVector tau(chain.size(), 0.0);
    // Force and moment (about the frame's origin) that the current link receives from the
    // one before it, in the current link's frame; they start as the wrench the last link
    // exerts.
    Vector3 force(wrench[0], wrench[1], wrench[2]);
    Vector3 moment(wrench[3], wrench[4], wrench[5]);
    for (std::size_t index = chain.size(); index-- > 0;) {
        const LinkMotion & current = motion[index];
        if (index + 1 < chain.size()) {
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
            break;
        }
    }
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

void robManipulator::JSinertia(double ** A, const JointVector & q) const
{
    const std::size_t links = chain.size();
    if (q.size() != links) {
        std::cerr << "robManipulator::JSinertia: Expected " << links << " values. Got " << q.size() << std::endl;
        return;
    }
    const JointVector qd(links, 0.0);
    for (std::size_t row = 0; row < links; ++row) {
        JointVector qdd(links, 0.0);
        qdd[row] = 1.0;
        const JointVector tau = RecursiveNewtonEuler(q, qd, qdd, Vector6(0.0), 0.0);
        for (std::size_t column = 0; column < links; ++column) {
            A[row][column] = tau[column];
        }
    }
}

vctDynamicMatrix<double> robManipulator::JSinertia(const JointVector & q) const
{
    const std::size_t links = chain.size();
    if (q.size() != links) {
        CMN_LOG_RUN_ERROR << ": Expected " << links << " values. " << "Got " << q.size() << std::endl;
        return vctDynamicMatrix<double>();
    }
    vctDynamicMatrix<double> result(links, links);
    const long last = static_cast<long>(links) - 1;
    double ** A = AllocateMatrix(0, last, 0, last);
    JSinertia(A, q);
    for (std::size_t row = 0; row < links; ++row) {
        for (std::size_t column = 0; column < links; ++column) {
            result.Element(row, column) = A[row][column];
        }
    }
    FreeMatrix(A, 0, 0);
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
    const long last = static_cast<long>(links) - 1;
    double ** A = AllocateMatrix(0, last, 0, last);
    double ** B = AllocateMatrix(0, last, 0, 5);
    JSinertia(A, q);

    const robFortranInt n = static_cast<robFortranInt>(links);
    const robFortranInt six = 6;
    robFortranInt info = 0;
    dpotrf_("L", &n, Block(A), &n, &info, 1);
    if (info < 0) {
        CMN_LOG_RUN_ERROR << ": The " << info << "th argument to potrf is illegal." << std::endl;
    } else if (info > 0) {
        CMN_LOG_RUN_ERROR << ": The matrix for potrf is not positive definite." << std::endl;
    }
    dpotri_("L", &n, Block(A), &n, &info, 1);
    if (info < 0) {
        CMN_LOG_RUN_ERROR << ": The " << info << "th argument to potri is illegal." << std::endl;
    } else if (info > 0) {
        CMN_LOG_RUN_ERROR << ": The matrix passed to potri is singular." << std::endl;
    }
    // The inverse is in the lower triangle (column-major): mirror it into the upper one.
    double * inverse = Block(A);
    for (std::size_t column = 0; column < links; ++column) {
        for (std::size_t row = 0; row < column; ++row) {
            inverse[column * links + row] = inverse[row * links + column];
        }
    }

    BodyJacobian(q);
    const double unit = 1.0;
    const double zero = 0.0;
    dsymm_("R", "L", &six, &n, &unit, Block(A), &n, Block(Jbody), &six, &zero, Block(B), &six, 1, 1);
    dgemm_("N", "T", &six, &six, &n, &unit, Block(B), &six, Block(Jbody), &six, &zero, Lambda[0], &six, 1, 1);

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
    if (info < 0) {
        CMN_LOG_RUN_ERROR << ": The " << info << "th argument to gelss is illegal." << std::endl;
    } else if (info > 0) {
        CMN_LOG_RUN_ERROR << ": The singular values of the matrix passed to gelss did not converge." << std::endl;
    }
    for (std::size_t column = 0; column < 6; ++column) {
        for (std::size_t row = 0; row < 6; ++row) {
            Lambda[column][row] = X[column * 6 + row];
        }
    }

    FreeMatrix(A, 0, 0);
    FreeMatrix(B, 0, 0);
}

robManipulator::Vector6 robManipulator::BiasAcceleration(const JointVector & q, const JointVector & qd) const
{
    Vector6 bias(0.0);
    if (!HasOneValuePerLink(q, "q") || !HasOneValuePerLink(qd, "qd") || chain.empty()) {
        return bias;
    }
    std::vector<LinkMotion> motion;
    OutwardPass(q, qd, JointVector(chain.size(), 0.0), 0.0, motion);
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
            dgemv_("T", &six, &n, &unit, Block(Jbody), &six, force, &one, &zero, term.second->Pointer(), &one, 1);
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
        const long last = static_cast<long>(links) - 1;
        double ** A = AllocateMatrix(0, last, 0, last);
        JSinertia(A, q);
        const robFortranInt n = static_cast<robFortranInt>(links);
        const robFortranInt one = 1;
        const double unit = 1.0;
        const double zero = 0.0;
        dsymv_("L", &n, &unit, Block(A), &n, qdd.Pointer(), &one, &zero, inertial.Pointer(), &one, 1);
        FreeMatrix(A, 0, 0);
    }
    const JointVector coriolisGravity = CoriolisGravity(q, qd);
    JointVector tau(links, 0.0);
    for (std::size_t index = 0; index < links; ++index) {
        tau[index] = inertial[index] + coriolisGravity[index];
    }
    return tau;
}
