#pragma once
// A shared library opened by path, as the host opens its plug-ins: the system's loader
// behind one small class, so that nothing else in the runner or its tests names it.
// Also where the runner's own program file lies, and the file suffix of plug-ins.
//
// Threads: any, one object at a time. Owns the library: it is closed with the object, and
// every object made by its code must be gone by then.

#include <stdexcept>
#include <string>

namespace tavrin::host {

struct LibraryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SharedLibrary {
  public:
    // Loads the library with every symbol bound now, its symbols kept to itself (as a host
    // loads plug-ins). Throws LibraryError with the loader's reason.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of the exported function `name`, or null when the library has none.
    template <class Function>
    Function* function(const char* name) const {
        return reinterpret_cast<Function*>(address(name));
    }

  private:
    using Address = void (*)();
    Address address(const char* name) const;
    void* handle_;
};

// The file name suffix of a plug-in: ".so" or ".dll".
const char* sharedLibrarySuffix();

// The absolute path of the running program's file; empty when the system does not say.
std::string runningProgramPath();

}  // namespace tavrin::host
