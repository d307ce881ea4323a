// Loading shared libraries on POSIX systems: dlopen and /proc.

#include <dlfcn.h>

#include <filesystem>

#include "tavrin/host/shared_library.h"

namespace tavrin::host {

// RTLD_NOW resolves every symbol at load, so a missing dependency fails here, not at a later call;
// RTLD_LOCAL keeps the library's symbols out of other libraries' lookups.
SharedLibrary::SharedLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw LibraryError(dlerror());
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

// dlsym gives null for a name the library does not export, so the Address is then null.
SharedLibrary::Address SharedLibrary::address(const char* name) const {
    return reinterpret_cast<Address>(dlsym(handle_, name));
}

const char* sharedLibrarySuffix() {
    return ".so";
}

std::string runningProgramPath() {
    std::error_code error;
    // Fails where /proc is absent; the empty result makes defaultPluginDirectory fall back to a
    // relative folder.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace tavrin::host
