// Every name the library registers at load time, how each can be created, and the trip of a
// default object to another process.
#include "prmTestHelpers.h"

#include <prmActuatorParameters.h>
#include <prmActuatorState.h>
#include <prmEventButton.h>
#include <prmForceCartesianGet.h>
#include <prmForceCartesianSet.h>
#include <prmForceTorqueJointSet.h>
#include <prmGainParameters.h>
#include <prmMaskedVector.h>
#include <prmPositionCartesianGet.h>
#include <prmPositionCartesianSet.h>
#include <prmPositionJointGet.h>
#include <prmPositionJointSet.h>
#include <prmRobotState.h>
#include <prmTransformationDynamic.h>
#include <prmTransformationFixed.h>
#include <prmTransformationManager.h>
#include <prmVelocityCartesianGet.h>
#include <prmVelocityCartesianSet.h>
#include <prmVelocityJointGet.h>
#include <prmVelocityJointSet.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {
    // Services every registered payload of the library shares.
    void ExpectLibraryServices(const std::string & name, const std::type_info & type, bool creatable)
    {
        SCOPED_TRACE(name);
        // The lookup goes by registered name and yields a pointer that is null for an unknown
        // name. The ASSERT after it leaves only this helper, before the pointer is used; the
        // caller then goes on with its own checks.
        cmnClassServicesBase * services = cmnClassRegister::FindClassServices(name);
        ASSERT_NE(nullptr, services);
        EXPECT_EQ(name, services->GetName());
        // Ties the name to the C++ type. A name registered for the wrong class would still pass
        // the name check above and fail here.
        EXPECT_EQ(type, *services->TypeInfo());
        EXPECT_EQ("orvexParameterTypes", services->GetLibraryName());
        EXPECT_EQ(nullptr, services->GetParentServices());
        EXPECT_EQ(0x33, services->GetLogLoD());
        // One flag drives three expectations, because named creation, default construction and
        // copying come together for payloads and are all absent for frames. The one-argument
        // constructor is expected to be absent either way, even for prmRobotState, which other
        // tests build with a size.
        EXPECT_EQ(creatable, services->HasDynamicCreation());
        EXPECT_EQ(creatable, services->HasDefaultConstructor());
        EXPECT_EQ(creatable, services->HasCopyConstructor());
        EXPECT_FALSE(services->HasOneArgConstructor());
    }
}

TEST(prmRegistration, PayloadsAreCreatedByNameAndCrossToAnotherProcess)
{
    // Type is a reference because std::type_info cannot be copied; the objects typeid names live
    // until the program ends. Masked vectors are listed by template instance, so each row also
    // pins which element type its name stands for.
    const struct {
        const char * Name;
        const std::type_info & Type;
    } payloads[] = {
        {"prmActuatorParameters", typeid(prmActuatorParameters)},
        {"prmActuatorState", typeid(prmActuatorState)},
        {"prmEventButton", typeid(prmEventButton)},
        {"prmForceCartesianGet", typeid(prmForceCartesianGet)},
        {"prmForceCartesianSet", typeid(prmForceCartesianSet)},
        {"prmForceTorqueJointSet", typeid(prmForceTorqueJointSet)},
        {"prmGainParameters", typeid(prmGainParameters)},
        {"prmMaskedDoubleVec", typeid(prmMaskedVector<double>)},
        {"prmMaskedFloatVec", typeid(prmMaskedVector<float>)},
        {"prmMaskedLongVec", typeid(prmMaskedVector<long>)},
        {"prmMaskedULongVec", typeid(prmMaskedVector<unsigned long>)},
        {"prmMaskedIntVec", typeid(prmMaskedVector<int>)},
        {"prmMaskedUIntVec", typeid(prmMaskedVector<unsigned int>)},
        {"prmMaskedShortVec", typeid(prmMaskedVector<short>)},
        {"prmMaskedUShortVec", typeid(prmMaskedVector<unsigned short>)},
        {"prmMaskedCharVec", typeid(prmMaskedVector<char>)},
        {"prmMaskedUCharVec", typeid(prmMaskedVector<unsigned char>)},
        {"prmMaskedBoolVec", typeid(prmMaskedVector<bool>)},
        {"prmPositionCartesianGet", typeid(prmPositionCartesianGet)},
        {"prmPositionCartesianSet", typeid(prmPositionCartesianSet)},
        {"prmPositionJointGet", typeid(prmPositionJointGet)},
        {"prmPositionJointSet", typeid(prmPositionJointSet)},
        {"prmRobotState", typeid(prmRobotState)},
        {"prmVelocityCartesianGet", typeid(prmVelocityCartesianGet)},
        {"prmVelocityCartesianSet", typeid(prmVelocityCartesianSet)},
        {"prmVelocityJointGet", typeid(prmVelocityJointGet)},
        {"prmVelocityJointSet", typeid(prmVelocityJointSet)},
    };
    for (const auto & payload : payloads) {
        SCOPED_TRACE(payload.Name);
        ExpectLibraryServices(payload.Name, payload.Type, true);
        // The smart pointer owns the new object, so each turn of the loop frees it, also when an
        // ASSERT leaves the test early. Such an exit leaves the names further down the table
        // untested.
        std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create(payload.Name));
        ASSERT_NE(nullptr, created);
        EXPECT_EQ(payload.Type, typeid(*created));
        EXPECT_EQ(payload.Name, created->Services()->GetName());

        // A default object has deterministic bytes, arrives whole and copies by its services.
        const std::string bytes = mtsTestRaw(*created);
        // The header fills the first ten bytes of the raw form. A shorter body would not throw
        // here, since substr from 0 returns what there is, and the comparison would fail.
        EXPECT_EQ(mtsTestDefaultHeaderBytes, cmnTestHex(bytes.substr(0, 10)));
        std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(*created);
        ASSERT_NE(nullptr, received);
        // Equal bytes alone would not prove the type: empty masked vectors of long and of unsigned
        // long can write the same ones.
        EXPECT_EQ(payload.Type, typeid(*received));
        EXPECT_EQ(bytes, mtsTestRaw(*received));
        // Here the services take an existing object and copy it, whereas the creation by name
        // above starts from a default one. Comparing raw bytes needs no equality operator on the
        // payloads.
        std::unique_ptr<cmnGenericObject> copy(created->Services()->Create(*created));
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(bytes, mtsTestRaw(*copy));
    }
}

// The frames of reference are names only: nothing is created through them.
TEST(prmRegistration, FramesOfReferenceAreNamesOnly)
{
    const struct {
        const char * Name;
        const std::type_info & Type;
    } frames[] = {
        {"prmTransformationBase", typeid(prmTransformationBase)},
        {"prmTransformationDynamic", typeid(prmTransformationDynamic)},
        {"prmTransformationFixed", typeid(prmTransformationFixed)},
        {"prmTransformationManager", typeid(prmTransformationManager)},
    };
    for (const auto & frame : frames) {
        // The helper's trace ends when it returns, so the next check adds the name to its own
        // message.
        ExpectLibraryServices(frame.Name, frame.Type, false);
        EXPECT_EQ(nullptr, cmnClassRegister::Create(frame.Name)) << frame.Name;
    }
    // The class can be constructed directly, yet passing an instance as the source to copy must
    // give null as well.
    prmTransformationFixed fixed;
    EXPECT_EQ(nullptr, cmnClassRegister::Create("prmTransformationFixed", fixed));
}

// The goal base is abstract and never registered under its own name.
TEST(prmRegistration, GoalBaseIsNotRegistered)
{
    // Asking by name and by type are separate checks: the second would also find the class if it
    // were registered under some other name.
    EXPECT_EQ(nullptr, cmnClassRegister::FindClassServices("prmMotionBase"));
    EXPECT_EQ(nullptr, cmnClassRegister::FindClassServicesInstance(typeid(prmMotionBase)));
}
