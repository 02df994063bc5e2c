# The program's languages, read from the one list that names them
# (src/resources/translations/languages): QUORVANE_LANGUAGES, English first.
set(QUORVANE_LANGUAGES_FILE ${PROJECT_SOURCE_DIR}/src/resources/translations/languages)
file(STRINGS ${QUORVANE_LANGUAGES_FILE} QUORVANE_LANGUAGES REGEX "^[a-z]")
list(TRANSFORM QUORVANE_LANGUAGES STRIP)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVANE_LANGUAGES_FILE})
list(FIND QUORVANE_LANGUAGES en english)
if(english EQUAL -1)
  message(FATAL_ERROR "${QUORVANE_LANGUAGES_FILE}: English (en), the language of the sources, is missing")
endif()
list(REMOVE_ITEM QUORVANE_LANGUAGES en)
list(PREPEND QUORVANE_LANGUAGES en)
