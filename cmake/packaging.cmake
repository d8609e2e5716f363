# Debian package of everything a desktop user needs: scripts/package.sh drives it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Norvex)
set(CPACK_PACKAGE_CONTACT "Norvex <velmo@norvex.inc>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for classical Chinese poetry")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmo browses and searches classical Chinese poems by era, theme, mood and
poet, shows each with per-character readings, input codes and glosses, reads
it aloud while the text lights up, and keeps a poem of the day on the desktop.

The package holds the app, its offline companion service (speech, notes,
poem pages) and the poem-of-the-day widget.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# What the programs read at run time rather than link: CJK and symbol fonts, the
# player's MP3 decoder, and the speech voices.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, fonts-noto-core, gstreamer1.0-plugins-good, espeak-ng-data")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian wants the copyright, a compressed changelog (changelog.gz: the package
# is built by its own authors, so it is native), compressed manual pages for
# the programs, and notes for lintian on what it cannot judge.
set(velmo_pkg ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${velmo_pkg}/man)
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/debian/changelog OUTPUT_FILE ${velmo_pkg}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${velmo_pkg}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmo)
file(GLOB velmo_manuals ${CMAKE_CURRENT_LIST_DIR}/debian/man/*.1)
foreach(manual ${velmo_manuals})
    get_filename_component(name ${manual} NAME)
    execute_process(COMMAND gzip -9nc ${manual} OUTPUT_FILE ${velmo_pkg}/man/${name}.gz)
    install(FILES ${velmo_pkg}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME velmo)
# The sources of those files: editing one reconfigures, so the package never
# carries a stale copy.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${velmo_manuals})
include(CPack)
