// Uses the installed headers and libraries as any program would: a class registered at load and
// created by name, its raw form written and read back, and a vector norm. Prints one line naming
// what it checked; any failure is a message and exit status 1.
#include <cmnClassRegisterMacros.h>
#include <cmnLogger.h>
#include <cmnSerializeRaw.h>

#include <vctFixedSizeVector.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

class packageUserRecord: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    double Value = 0.0;
    std::string Name;

    void SerializeRaw(std::ostream & outputStream) const override {
        cmnSerializeRaw(outputStream, Value);
        cmnSerializeRaw(outputStream, Name);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        cmnDeSerializeRaw(inputStream, Value);
        cmnDeSerializeRaw(inputStream, Name);
    }
};

CMN_IMPLEMENT_SERVICES(packageUserRecord)

static int Fail(const std::string & what)
{
    std::cerr << "orvexPackageUser: " << what << std::endl;
    return 1;
}

int main()
{
    std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create("packageUserRecord"));
    packageUserRecord * record = dynamic_cast<packageUserRecord *>(created.get());
    if (!record) {
        return Fail("packageUserRecord is not created by name");
    }
    if (record->Services()->GetLibraryName() != "orvexPackageUser") {
        return Fail("packageUserRecord registered from library " + record->Services()->GetLibraryName());
    }

    record->Value = 2.5;
    record->Name = "outside";
    std::stringstream stream;
    record->SerializeRaw(stream);
    packageUserRecord copy;
    copy.DeSerializeRaw(stream);
    if (copy.Value != 2.5 || copy.Name != "outside") {
        return Fail("the raw form did not read back");
    }

    const vctFixedSizeVector<double, 3> vector(3.0, 4.0, 0.0);
    if (vector.Norm() != 5.0) {
        return Fail("the norm of (3, 4, 0) is not 5");
    }

    CMN_LOG_INIT_VERBOSE << "orvexPackageUser: done" << std::endl;
    std::cout << "orvexPackageUser: linked " << TOP_LIBRARY << ", " << cmnClassRegister::size()
              << " registered classes, checks passed" << std::endl;
    return 0;
}
