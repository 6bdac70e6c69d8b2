// The local manager's view of this host on the network.
#include <mtsManagerLocal.h>

void mtsManagerLocal::LogIPAddresses(void)
{
    const std::vector<std::string> addresses = GetIPAddressList();
    if (addresses.empty()) {
        CMN_LOG_CLASS_INIT_WARNING << "Failed to get local host ip address" << std::endl;
        return;
    }
    for (size_t index = 0; index < addresses.size(); ++index) {
        CMN_LOG_CLASS_INIT_VERBOSE << "IP detected: (" << index << ") " << addresses[index] << std::endl;
    }
    // Inserted at the front, so new addresses come before those already listed: A and B added to a
    // list holding X give A, B, X. Repeated calls repeat the entries.
    ProcessIPList.insert(ProcessIPList.begin(), addresses.begin(), addresses.end());
}
