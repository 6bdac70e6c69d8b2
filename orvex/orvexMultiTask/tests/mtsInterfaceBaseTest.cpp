/*
 * Builds both interface bases with no owning component and checks their names, class services,
 * default clean-up and required flag. The provided base is made directly; the required one is
 * abstract, so a stub whose connection methods refuse stands in for it.
 */
#include "cmnLogCapture.h"

#include <mtsInterfaceProvidedOrOutput.h>
#include <mtsInterfaceRequiredOrInput.h>

#include <cmnClassServicesBase.h>

#include <gtest/gtest.h>

namespace {
    // The using side is abstract: the smallest registered class that completes it.
    class interfaceTestRequired: public mtsInterfaceRequiredOrInput
    {
        CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    public:
        interfaceTestRequired(const std::string & name, mtsRequiredType required):
            mtsInterfaceRequiredOrInput(name, nullptr, required)
        {}
        mtsInterfaceProvidedOrOutput * GetConnectedInterface(void) const override {
            return nullptr;
        }
        bool CouldConnectTo(mtsInterfaceProvidedOrOutput *) override {
            return false;
        }
        bool ConnectTo(mtsInterfaceProvidedOrOutput *) override {
            return false;
        }
        bool Disconnect(void) override {
            return false;
        }
    };
}
CMN_IMPLEMENT_SERVICES(interfaceTestRequired)

TEST(mtsInterface, BasesNameTheirInterfaceAndKeepTheRequiredFlag)
{
    mtsInterfaceProvidedOrOutput provided("Input", nullptr);
    cmnLogCapture log;
    // Raises the level so that the debug line written by Cleanup reaches the capture. The level
    // belongs to the class services, not to this object, so it has to be put back at the end of
    // the check.
    provided.Services()->SetLogLoD(CMN_LOG_ALLOW_ALL);
    EXPECT_EQ("Input", provided.GetName());
    EXPECT_EQ("[no component]:Input", provided.GetFullName());
    EXPECT_EQ(nullptr, provided.GetComponent());
    EXPECT_EQ("mtsInterfaceProvidedOrOutput", provided.Services()->GetName());
    EXPECT_EQ(nullptr, provided.Services()->GetParentServices());

    // the default clean-up only logs, as a line of the object's own class
    provided.Cleanup();
    // The whole log is compared, so an extra line would fail as well.
    EXPECT_EQ("D- Class mtsInterfaceProvidedOrOutput: Cleanup: default implementation from mtsInterfaceProvidedOrOutput "
              "called for \"[no component]:Input\"\n", log.Text());
    provided.Services()->SetLogLoD(CMN_LOG_ALLOW_DEFAULT);

    const interfaceTestRequired optional("RobotSim", MTS_OPTIONAL), required("Control", MTS_REQUIRED);
    // The flag is compared as a number: MTS_OPTIONAL must read as 0 and MTS_REQUIRED as 1.
    EXPECT_EQ(0, optional.IsRequired());
    EXPECT_EQ(1, required.IsRequired());
    EXPECT_EQ("[no component]:Control", required.GetFullName());
    EXPECT_EQ("Control", required.GetName());
}

