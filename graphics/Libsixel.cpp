#define ALG_LIBSIXEL_LOADER
#include "graphics/Libsixel.h"

#include <dlfcn.h>

#include <string>

#include "base/RunError.h"

namespace alg {

namespace {

[[noreturn]] void CannotLoad(const std::string& what) {
  ThrowRunError(1, std::string("libsixel cannot be loaded (Debian package libsixel1): ") + what);
}

LibsixelFunctions Load() {
  void* library = ::dlopen(ALGARISMOS_LIBSIXEL, RTLD_NOW | RTLD_LOCAL);
  if (!library) CannotLoad(::dlerror());
  LibsixelFunctions f{};
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
    if (!function) CannotLoad(std::string(ALGARISMOS_LIBSIXEL) + " has no " + name);
  };
#define ALG_LIBSIXEL_FIND(name) find(f.sixel_##name, "sixel_" #name);
  ALG_LIBSIXEL_FUNCTIONS(ALG_LIBSIXEL_FIND)
#undef ALG_LIBSIXEL_FIND
  return f;
}

}  // namespace

const LibsixelFunctions& Libsixel() {
  // Loaded once, on first use (again after a failure); a static's
  // initialisation is safe from several threads.
  static const LibsixelFunctions functions = Load();
  return functions;
}

}  // namespace alg
