# The manual page, in English and French: scdoc sources in doc/man, with the
# project's version filled in, turned into roff and installed where man(1)
# looks for them.
find_program(SCDOC_EXECUTABLE scdoc REQUIRED)
include(GNUInstallDirs)

set(_quorvane_manual_pages)
foreach(language IN ITEMS en fr)
  if(language STREQUAL "en")
    set(source ${PROJECT_SOURCE_DIR}/doc/man/quorvane-migrator.1.scd)
    set(folder ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    set(source ${PROJECT_SOURCE_DIR}/doc/man/quorvane-migrator.${language}.1.scd)
    set(folder ${CMAKE_INSTALL_MANDIR}/${language}/man1)
  endif()
  set(filled ${PROJECT_BINARY_DIR}/man/${language}/quorvane-migrator.1.scd)
  set(page ${PROJECT_BINARY_DIR}/man/${language}/quorvane-migrator.1)
  configure_file(${source} ${filled} @ONLY)
  add_custom_command(OUTPUT ${page}
                     COMMAND ${SCDOC_EXECUTABLE} < ${filled} > ${page}
                     DEPENDS ${filled}
                     COMMENT "Manual page (${language})"
                     VERBATIM)
  list(APPEND _quorvane_manual_pages ${page})
  install(FILES ${page} DESTINATION ${folder})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${_quorvane_manual_pages})
