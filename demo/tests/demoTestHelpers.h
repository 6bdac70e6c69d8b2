// Test helpers of the console component: a console of streams the test feeds and reads while the
// component's thread uses them, a robot that records the commands it receives, and the console
// component with its protected steps open to the tests.
#pragma once

#include <TestComponent.h>

#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsVector.h>
#include <osaSleep.h>
#include <prmForceCartesianGet.h>

#include "../../orvex/orvexOSAbstraction/tests/osaTestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// The elements of a vector of the vector library, in order.
template <class _vectorType>
std::vector<double> demoValues(const _vectorType & vector)
{
    std::vector<double> values;
    for (std::size_t index = 0; index < vector.size(); ++index) {
        values.push_back(vector[index]);
    }
    return values;
}

// A frame's translation, then its rotation row by row.
inline std::vector<double> demoFrameValues(const prmFrameType & frame)
{
    std::vector<double> values = demoValues(frame.Translation());
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            values.push_back(frame.Rotation().Element(row, column));
        }
    }
    return values;
}

// Output written by one thread and read by another: every write is appended under a lock.
class demoTestOutput: public std::streambuf {
public:
    std::string Text(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Written;
    }
    std::size_t Count(const std::string & part) const {
        const std::string text = Text();
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
            ++count;
        }
        return count;
    }
    // Waits, within the bound, until the part has been written at least count times.
    bool WaitFor(const std::string & part, std::size_t count = 1, double boundInSeconds = 10.0) const {
        return osaTestWaitFor([&] { return Count(part) >= count; }, boundInSeconds);
    }

protected:
    int_type overflow(int_type character) override {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            std::lock_guard<std::mutex> lock(Mutex);
            Written += traits_type::to_char_type(character);
        }
        return traits_type::not_eof(character);
    }
    std::streamsize xsputn(const char * text, std::streamsize size) override {
        std::lock_guard<std::mutex> lock(Mutex);
        Written.append(text, static_cast<std::size_t>(size));
        return size;
    }

private:
    mutable std::mutex Mutex;
    std::string Written;
};

// Input the test feeds while a reader waits for it; the end of input comes with Close.
class demoTestInput: public std::streambuf {
public:
    void Feed(const std::string & text) {
        std::lock_guard<std::mutex> lock(Mutex);
        Pending += text;
        Changed.notify_all();
    }
    void Close(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        Closed = true;
        Changed.notify_all();
    }

protected:
    int_type underflow(void) override {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [this] { return !Pending.empty() || Closed; });
        if (Pending.empty()) {
            return traits_type::eof();
        }
        Current = Pending;
        Pending.clear();
        setg(&Current[0], &Current[0], &Current[0] + Current.size());
        return traits_type::to_int_type(Current[0]);
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    std::string Pending;
    std::string Current;
    bool Closed = false;
};

// The console's streams and key test.
struct demoTestConsole {
    demoTestInput InputBuffer;
    demoTestOutput OutputBuffer;
    std::istream Input{&InputBuffer};
    std::ostream Output{&OutputBuffer};
    std::atomic<bool> KeyPressed{false};
};

// The controller's "prmRobot" as the console sees it: the 18 commands, run in the caller's thread.
// Every command received, reads too, is recorded with the values it carried; the pose it answers is the test's,
// and with ReachGoals a Cartesian goal's translation becomes the pose's at once.
class demoFakeRobot: public mtsComponent {
public:
    struct Call {
        std::string Name;
        std::vector<double> Values;
    };

    demoFakeRobot(void):
        mtsComponent("FakeRobot")
    {
        mtsInterfaceProvided * robot = AddInterfaceProvided("prmRobot");
        robot->AddCommandRead(&demoFakeRobot::GetPositionJoint, this, "GetPositionJoint", prmPositionJointGet());
        robot->AddCommandRead(&demoFakeRobot::GetPositionCartesian, this, "GetPositionCartesian",
                              prmPositionCartesianGet());
        robot->AddCommandWrite(&demoFakeRobot::SetPositionJoint, this, "SetPositionJoint", prmPositionJointSet());
        robot->AddCommandWrite(&demoFakeRobot::SetPositionCartesian, this, "SetPositionCartesian",
                               prmPositionCartesianSet());
        robot->AddCommandRead(&demoFakeRobot::GetForce, this, "GetForceSensor", prmForceCartesianGet());
        robot->AddCommandRead(&demoFakeRobot::GetForce, this, "GetForceWorld", prmForceCartesianGet());
        robot->AddCommandRead(&demoFakeRobot::IsMoving, this, "IsMoving", mtsBool());
        robot->AddCommandWrite(&demoFakeRobot::SetVector, this, "SetSpeed", mtsDoubleVec());
        robot->AddCommandWrite(&demoFakeRobot::SetVector, this, "SetAccel", mtsDoubleVec());
        robot->AddCommandWrite(&demoFakeRobot::SetVector, this, "SetDecel", mtsDoubleVec());
        robot->AddCommandVoid(&demoFakeRobot::Startup, this, "Startup");
        robot->AddCommandVoid(&demoFakeRobot::Shutdown, this, "Shutdown");
        robot->AddCommandRead(&demoFakeRobot::GetPowerStatus, this, "GetPowerStatus", mtsBool());
        robot->AddCommandVoid(&demoFakeRobot::Home, this, "Home");
        robot->AddCommandVoid(&demoFakeRobot::StopMove, this, "StopMove");
        robot->AddCommandVoid(&demoFakeRobot::BiasForces, this, "BiasForces");
        robot->AddCommandRead(&demoFakeRobot::GetToolDH, this, "GetToolDH", mtsDoubleVec());
        robot->AddCommandWrite(&demoFakeRobot::SetVector, this, "SetToolDH", mtsDoubleVec());
    }

    std::vector<Call> Calls(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received;
    }
    // The calls of that name, in order.
    std::vector<Call> Calls(const std::string & name) const {
        std::vector<Call> named;
        for (const Call & call : Calls()) {
            if (call.Name == name) {
                named.push_back(call);
            }
        }
        return named;
    }
    void SetPose(const prmFrameType & pose) {
        std::lock_guard<std::mutex> lock(Mutex);
        Pose.Position() = pose;
    }
    prmPositionCartesianGet GetPose(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Pose;
    }

    std::atomic<bool> ReachGoals{false};
    std::atomic<bool> StartupPowersOn{true};

private:
    void Record(const std::string & name, const std::vector<double> & values = std::vector<double>()) const {
        std::lock_guard<std::mutex> lock(Mutex);
        Received.push_back(Call{name, values});
    }
    void GetPositionJoint(prmPositionJointGet & joints) const {
        Record("GetPositionJoint");
        joints.SetPosition(vctDynamicVector<double>(5, 0.0));
    }
    void GetPositionCartesian(prmPositionCartesianGet & pose) const {
        Record("GetPositionCartesian");
        std::lock_guard<std::mutex> lock(Mutex);
        pose = Pose;
    }
    void SetPositionJoint(const prmPositionJointSet & goal) {
        std::vector<double> values = demoValues(goal.Goal());
        values.push_back(goal.Valid() ? 1.0 : 0.0);
        Record("SetPositionJoint", values);
    }
    void SetPositionCartesian(const prmPositionCartesianSet & goal) {
        Record("SetPositionCartesian", demoFrameValues(goal.Goal()));
        if (ReachGoals) {
            std::lock_guard<std::mutex> lock(Mutex);
            Pose.Position().Translation() = goal.Goal().Translation();
        }
    }
    void GetForce(prmForceCartesianGet &) const {}
    void IsMoving(mtsBool & moving) const {
        moving = false;
    }
    void SetVector(const mtsDoubleVec & values) {
        Record("SetVector", demoValues(values));
    }
    void Startup(void) {
        Record("Startup");
        Power = StartupPowersOn.load();
    }
    void Shutdown(void) {
        Record("Shutdown");
        Power = false;
    }
    void GetPowerStatus(mtsBool & power) const {
        Record("GetPowerStatus");
        power = Power.load();
    }
    void Home(void) {
        Record("Home");
    }
    void StopMove(void) {
        Record("StopMove");
    }
    void BiasForces(void) {
        Record("BiasForces");
    }
    void GetToolDH(mtsDoubleVec & values) const {
        values.SetSize(4);
        values.SetAll(0.0);
    }

    mutable std::mutex Mutex;
    mutable std::vector<Call> Received;
    prmPositionCartesianGet Pose;
    std::atomic<bool> Power{false};
};

// The console component with its steps open to the tests, which drive it from their own thread
// when it is not started.
class demoTestComponent: public TestComponent {
public:
    demoTestComponent(demoTestConsole & console):
        TestComponent("Tavorin", console.Input, console.Output, [&console] { return console.KeyPressed.load(); })
    {}
    using TestComponent::Act;
    using TestComponent::Startup;
};
