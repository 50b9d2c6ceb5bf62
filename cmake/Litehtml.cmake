# litehtml (Debian's liblitehtml-dev) ships no pkg-config file: an imported
# target by hand. Its headers are SYSTEM headers so its own warnings stay out
# of our -Werror build. It parses with gumbo.
if(NOT TARGET litehtml)
  find_path(LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
  # The static archives where Debian ships them: two shared libraries fewer
  # for the loader to map and bind at every start.
  find_library(TALVENOR_LITEHTML_LIBRARY NAMES liblitehtml.a litehtml REQUIRED)
  find_library(TALVENOR_GUMBO_LIBRARY NAMES libgumbo.a gumbo REQUIRED)
  add_library(litehtml UNKNOWN IMPORTED GLOBAL)
  set_target_properties(litehtml PROPERTIES
    IMPORTED_LOCATION "${TALVENOR_LITEHTML_LIBRARY}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${LITEHTML_INCLUDE_DIR}"
    INTERFACE_INCLUDE_DIRECTORIES "${LITEHTML_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${TALVENOR_GUMBO_LIBRARY}")
endif()
