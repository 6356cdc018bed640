include(CheckCXXSourceCompiles)

# GCC 12 at -O3 (a Release build) reports -Wrestrict inside std::string's
# own code wherever a literal is put in front of a new string, as in
# "{" + std::string(name): an overlap of 2^63 bytes that cannot happen
# (GCC's bug 105329), at more than thirty lines of the program and its
# tests, and at every such line written tomorrow. Where the compiler makes
# that false report on this probe, -Wrestrict is off in the Release build
# alone; every other build type keeps it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(CMAKE_REQUIRED_FLAGS "-std=c++20 -O3 -Werror=restrict")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
    #include <string>
    #include <string_view>
    std::string Mark(std::string_view name) { return "{" + std::string(name) + "}"; }
    int main(int argc, char** argv) { return Mark(argv[argc - 1]).size() > 2 ? 0 : 1; }
  ]] ALGARISMOS_RESTRICT_REPORTS_TRUE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)
  if(NOT ALGARISMOS_RESTRICT_REPORTS_TRUE)
    message(STATUS "${CMAKE_CXX_COMPILER} reports a false -Wrestrict in std::string at -O3: off in Release")
  endif()
endif()

# Warnings for every target of the project, in one place.
function(algarismos_warnings target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  # Warnings are errors in the project's own checks (the presets, CI,
  # scripts/test.sh), never in a build a user or a packager makes, where a
  # newer compiler's new warning must not stop it.
  if(ALGARISMOS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT ALGARISMOS_RESTRICT_REPORTS_TRUE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
endfunction()

# One library per folder: every .cpp of the folder, headers beside them.
# A folder without sources yet becomes an interface library so that the
# layers above can already name it.
function(algarismos_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    algarismos_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ALGARISMOS_FLOORS ${name})
  set_property(GLOBAL PROPERTY ALGARISMOS_FOLDER_OF_${name} ${folder})
endfunction()

# Each folder's floor as its library's link dependencies say, into file:
# a line per folder, "folder: the folders its library links directly".
# scripts/check-floors.sh reads it to check every include of the folder.
function(algarismos_write_floors file)
  get_property(libraries GLOBAL PROPERTY ALGARISMOS_FLOORS)
  set(text "")
  foreach(library ${libraries})
    get_property(folder GLOBAL PROPERTY ALGARISMOS_FOLDER_OF_${library})
    get_target_property(kind ${library} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${library} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${library} LINK_LIBRARIES)
    endif()
    set(below "")
    foreach(dep ${deps})
      get_property(dep_folder GLOBAL PROPERTY ALGARISMOS_FOLDER_OF_${dep})
      if(dep_folder)
        list(APPEND below ${dep_folder})
      endif()
    endforeach()
    list(JOIN below " " below)
    string(APPEND text "${folder}: ${below}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# The soname of the first library pkg-config names for a module (a
# PREFIX_LINK_LIBRARIES list), into var: the name the program opens it by
# when it loads the library on first use (dlopen), as its package installs
# it.
function(algarismos_soname var libraries)
  list(GET libraries 0 library)
  file(REAL_PATH ${library} file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(failed OR NOT found)
    message(FATAL_ERROR "no soname found in ${file}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
