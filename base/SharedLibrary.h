// A shared library opened by its soname when the first picture or chart
// needs it, so that the commands which draw none start without it. A
// library or one of its functions that cannot be found stops the program
// with run-time error 1 naming the library and the Debian package that
// brings it.
#pragma once

#include <string>

namespace alg {

class SharedLibrary {
 public:
  // Opens soname ("libpng16.so.16"); name and package say it in the
  // message ("libpng", "libpng16-16"). The library stays loaded for the
  // rest of the run, as the functions found in it are kept.
  SharedLibrary(const char* soname, std::string name, std::string package);

  // Sets function to the library's function called symbol.
  template <class Function>
  void Find(Function& function, const char* symbol) const {
    function = reinterpret_cast<Function>(Symbol(symbol));
  }

 private:
  void* Symbol(const char* symbol) const;
  [[noreturn]] void CannotLoad(const std::string& what) const;

  std::string soname_;
  std::string name_;
  std::string package_;
  void* handle_ = nullptr;
};

}  // namespace alg
