#include "plot/Plplot.h"

#include <dlfcn.h>

#include <string>

#include "base/RunError.h"

namespace alg {

namespace {

[[noreturn]] void CannotLoad(const std::string& what) {
  ThrowRunError(1, std::string("PLplot cannot be loaded (Debian package libplplot17): ") + what);
}

PlplotFunctions Load() {
  void* library = ::dlopen(ALGARISMOS_PLPLOT, RTLD_NOW | RTLD_LOCAL);
  if (!library) CannotLoad(::dlerror());
  PlplotFunctions f{};
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
    if (!function) CannotLoad(std::string(ALGARISMOS_PLPLOT) + " has no " + name);
  };
#define ALG_PLPLOT_FIND(name) find(f.c_##name, "c_" #name);
  ALG_PLPLOT_FUNCTIONS(ALG_PLPLOT_FIND)
#undef ALG_PLPLOT_FIND
  find(f.getFileDevices, "plgFileDevs");
  return f;
}

}  // namespace

const PlplotFunctions& Plplot() {
  // Loaded once, on first use (again after a failure); the charts are
  // drawn under a lock of their own.
  static const PlplotFunctions functions = Load();
  return functions;
}

}  // namespace alg
