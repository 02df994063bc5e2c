# The manual page in each language of the list that has one (English
# always; man(1) shows it where a translated page is missing): scdoc sources
# in doc/man, with the project's version filled in, turned into roff and
# installed where man(1) looks for them. QUORVANE_MANUAL_LANGUAGES names the
# languages that have a page.
find_program(SCDOC_EXECUTABLE scdoc REQUIRED)
include(GNUInstallDirs)

set(_quorvane_manual_pages)
set(QUORVANE_MANUAL_LANGUAGES)
# A page that appears or goes takes a new configuration.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/man)
foreach(language IN LISTS QUORVANE_LANGUAGES)
  if(language STREQUAL "en")
    set(source ${PROJECT_SOURCE_DIR}/doc/man/quorvane-migrator.1.scd)
    set(folder ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    set(source ${PROJECT_SOURCE_DIR}/doc/man/quorvane-migrator.${language}.1.scd)
    set(folder ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    if(NOT EXISTS ${source})
      continue()
    endif()
  endif()
  list(APPEND QUORVANE_MANUAL_LANGUAGES ${language})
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
