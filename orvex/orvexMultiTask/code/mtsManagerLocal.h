// The local component manager: one per process, created on first use.
#ifndef _mtsManagerLocal_h
#define _mtsManagerLocal_h

#include <osaTimeServer.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

// Owns the process-wide time server: every component, state table and interval statistics of the
// process reads the one clock it answers, whose origin is the manager's creation. The instance is
// created by the first GetInstance of any thread and lives until the end of the process.
class mtsManagerLocal: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    static mtsManagerLocal * GetInstance(void);

    const osaTimeServer & GetTimeServer(void) const {
        return TimeServer;
    }

    mtsManagerLocal(const mtsManagerLocal &) = delete;
    mtsManagerLocal & operator=(const mtsManagerLocal &) = delete;

private:
    mtsManagerLocal(void);
    ~mtsManagerLocal() override;

    osaTimeServer TimeServer;
};

#endif // _mtsManagerLocal_h
