# What `cmake --install` puts where, and the Debian package made from it
# by `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS algarismos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The sample pattern file and the network trained on it.
file(GLOB sample_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*)
install(FILES ${sample_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/algarismos)

# The manual page, with the version filled in, compressed as Debian keeps them.
configure_file(${PROJECT_SOURCE_DIR}/docs/algarismos.1 ${PROJECT_BINARY_DIR}/man/algarismos.1 @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/man/algarismos.1.gz
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/man/algarismos.1 > ${PROJECT_BINARY_DIR}/man/algarismos.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/man/algarismos.1
  VERBATIM)
add_custom_target(algarismos_man ALL DEPENDS ${PROJECT_BINARY_DIR}/man/algarismos.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/man/algarismos.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README with docs/ beside it, as in the repository, so that its links
# to docs/... and the pictures in docs/experiments/ hold where it is installed.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME algarismos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "algarismos developers <algarismos@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "digit-recognition lab with a small backpropagation network")
set(CPACK_PACKAGE_DESCRIPTION
    "Draw the digits 0-9 on 6x9 grids, train a 54-h-10 backpropagation network on them\n"
    " while watching its statistics or a live plot of its error, and test noisy digits\n"
    " against the network and a competitive winner-take-all stage, in an 80x25 colour\n"
    " terminal screen or from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The runtime libraries the program links with (ldd of the binary), the
# charts' cairo driver (loaded by PLplot at run time), and the
# font of the error graph's texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, libncursesw6 (>= 6.1), libtinfo6 (>= 6.1), libpng16-16 (>= 1.6), libsixel1 (>= 1.8), libplplot17, plplot-driver-cairo, zlib1g, hershey-fonts-data")
set(CPACK_STRIP_FILES ON)
include(CPack)
