/*
 * Opens a shared library with dlopen and keeps its handle until Reset closes it; the destructor
 * closes nothing.
 */
#include <osaDynamicLoader.h>

#include <cmnLogger.h>

#include <cerrno>
#include <dlfcn.h>
#include <link.h>
#include <string>

osaDynamicLoader::osaDynamicLoader(void):
    Handle(nullptr)
{
}

osaDynamicLoader::~osaDynamicLoader()
{
}

bool osaDynamicLoader::Load(const char * file, const char * path)
{
    if (!file) {
        CMN_LOG_INIT_ERROR << "osaDynamicLoader: no library name given" << std::endl;
        return false;
    }
    std::string name;
    if (path && path[0] != '\0') {
        name = path;
        if (name.back() != '/') {
            name += '/';
        }
    }
    // Path "lib" and file "abc" give "lib/abc.so"; without a path, "abc.so" has no slash, which
    // makes dlopen search.
    name += file;
    name += ".so";

    errno = 0;
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_GLOBAL
    // offers the symbols to libraries loaded later.
    void * handle = dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL);
    // Saved at once, since the calls that follow may change errno.
    const int error = errno;
    if (!handle) {
        const char * reason = dlerror();
        CMN_LOG_INIT_ERROR << "Cannot open library " << name << ", error = " << error << std::endl;
        if (reason) {
            CMN_LOG_INIT_ERROR << "osaDynamicLoader: " << reason << std::endl;
        }
        return false;
    }
    Handle = handle;

    std::string loadedPath = name;
    link_map * module = nullptr;
    // After a search only the link map knows which file was found; it serves the log line alone.
    if ((dlinfo(handle, RTLD_DI_LINKMAP, &module) == 0) && module && module->l_name && module->l_name[0]) {
        loadedPath = module->l_name;
    }
    CMN_LOG_INIT_VERBOSE << "osaDynamicLoader: loading " << loadedPath.substr(0, 119) << std::endl;
    return true;
}

void osaDynamicLoader::Reset(void)
{
    if (Handle) {
        dlclose(Handle);
        Handle = nullptr;
    }
}
