/*
 * Opens the library at construction and looks functions up through the kept handle; either failure
 * ends in CannotLoad, which does not return, so Symbol can count on a non-null handle.
 */
#include "base/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "base/RunError.h"

namespace alg {

SharedLibrary::SharedLibrary(const char* soname, std::string name, std::string package)
    : soname_(soname), name_(std::move(name)), package_(std::move(package)) {
  // RTLD_NOW resolves undefined functions here, so a gap shows at opening, not mid-drawing;
  // RTLD_LOCAL keeps its symbols from libraries loaded later.
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) CannotLoad(::dlerror());
}

void* SharedLibrary::Symbol(const char* symbol) const {
  void* found = ::dlsym(handle_, symbol);
  if (!found) CannotLoad(soname_ + " has no " + symbol);
  return found;
}

void SharedLibrary::CannotLoad(const std::string& what) const {
  ThrowRunError(1, name_ + " cannot be loaded (Debian package " + package_ + "): " + what);
}

}  // namespace alg
