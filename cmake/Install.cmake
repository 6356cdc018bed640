# What `cmake --install` puts where, and the Debian package made from it
# by `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS algarismos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, `cmake --install --strip`) also drops the
# compiler's notes, as a Debian package's binary goes without them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/algarismos\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The sample pattern file and the network trained on it, which
# `algarismos samples` copies. The program finds them from its own place,
# by the way from the program's folder to theirs, so an installation
# works under any prefix; the build puts a copy at the same place beside
# the program it builds, so that it works uninstalled too.
set(samples_dir ${CMAKE_INSTALL_DATADIR}/algarismos)
file(RELATIVE_PATH samples_from_program ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/algarismos)
target_compile_definitions(algarismos_app_lib PRIVATE ALGARISMOS_SAMPLES_FROM_PROGRAM="${samples_from_program}")
file(GLOB sample_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*)
install(FILES ${sample_files} DESTINATION ${samples_dir})
set(built_samples)
foreach(sample ${sample_files})
  get_filename_component(name ${sample} NAME)
  set(copy ${PROJECT_BINARY_DIR}/app/${samples_from_program}/${name})
  cmake_path(NORMAL_PATH copy)
  add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${sample} ${copy} DEPENDS ${sample} VERBATIM)
  list(APPEND built_samples ${copy})
endforeach()
add_custom_target(algarismos_samples ALL DEPENDS ${built_samples})
# A build of the program alone (scripts/run.sh) has them too.
add_dependencies(algarismos algarismos_samples)

# The catalogues of the messages' translations, one for each language of
# po/LINGUAS, built by msgfmt from po/LL.po into LL/LC_MESSAGES/ of the
# system's folder of them; the program finds them as it finds the samples,
# from its own place, so a build has them beside the program too.
find_program(MSGFMT msgfmt REQUIRED)
file(RELATIVE_PATH locale_from_program ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
target_compile_definitions(algarismos_app_lib PRIVATE ALGARISMOS_LOCALE_FROM_PROGRAM="${locale_from_program}")
file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS languages REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/LINGUAS)
set(built_catalogues)
foreach(language ${languages})
  set(catalogue ${PROJECT_BINARY_DIR}/app/${locale_from_program}/${language}/LC_MESSAGES/algarismos.mo)
  cmake_path(NORMAL_PATH catalogue)
  get_filename_component(catalogue_dir ${catalogue} DIRECTORY)
  add_custom_command(
    OUTPUT ${catalogue}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${catalogue_dir}
    COMMAND ${MSGFMT} --check -o ${catalogue} ${PROJECT_SOURCE_DIR}/po/${language}.po
    DEPENDS ${PROJECT_SOURCE_DIR}/po/${language}.po
    VERBATIM)
  list(APPEND built_catalogues ${catalogue})
  install(FILES ${catalogue} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()
add_custom_target(algarismos_catalogues ALL DEPENDS ${built_catalogues})
add_dependencies(algarismos algarismos_catalogues)

# The manual page, with the version filled in, compressed as Debian keeps them.
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/docs/algarismos.1 ${PROJECT_BINARY_DIR}/man/algarismos.1 @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/man/algarismos.1.gz
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/man/algarismos.1 > ${PROJECT_BINARY_DIR}/man/algarismos.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/man/algarismos.1
  VERBATIM)
# Its translation into Brazilian Portuguese likewise, where man finds it
# for a pt_BR locale.
configure_file(${PROJECT_SOURCE_DIR}/docs/algarismos.pt_BR.1 ${PROJECT_BINARY_DIR}/man/pt_BR/algarismos.1 @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/man/pt_BR/algarismos.1.gz
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/man/pt_BR/algarismos.1 > ${PROJECT_BINARY_DIR}/man/pt_BR/algarismos.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/man/pt_BR/algarismos.1
  VERBATIM)
add_custom_target(algarismos_man ALL DEPENDS ${PROJECT_BINARY_DIR}/man/algarismos.1.gz
                                            ${PROJECT_BINARY_DIR}/man/pt_BR/algarismos.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/man/algarismos.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/pt_BR/algarismos.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/pt_BR/man1)

# Bash completion of the commands, their options and their files, where
# bash-completion loads it when `algarismos` is first completed.
install(FILES ${PROJECT_SOURCE_DIR}/completion/algarismos
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The documentation keeps the repository's layout, so that the README's
# links and pictures (docs/..., docs/experiments/...) work where it is
# installed; the licence as the machine-readable copyright file Debian
# looks for, and the package's changelog.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB doc_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${doc_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB experiment_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/experiments/*.png)
install(FILES ${experiment_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/experiments)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(algarismos_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME algarismos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "algarismos developers <algarismos@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "digit-recognition lab with a small backpropagation network")
# One string: the lines of a list would be joined with ';'. CPack puts
# the leading space of each line of the extended description.
set(CPACK_PACKAGE_DESCRIPTION
    "Draw the digits 0-9 on 6x9 grids, train a 54-h-10 backpropagation network
on them while watching its statistics or a live plot of its error, and
test noisy digits against the network and a competitive winner-take-all
stage, in an 80x25 colour terminal screen or from the command line.
Batch commands repeat every experiment from its seed and chart it.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The runtime libraries the program links with (ldd of the binary), the
# charts' cairo driver (loaded by PLplot at run time), and the
# font of the error graph's texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, libncursesw6 (>= 6.1), libtinfo6 (>= 6.1), libpng16-16 (>= 1.6), zlib1g (>= 1:1.2.3.3), libsixel1 (>= 1.8), libplplot17, plplot-driver-cairo, hershey-fonts-data")
# The completion is loaded by bash-completion, which a plain bash lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_STRIP_FILES ON)
include(CPack)
