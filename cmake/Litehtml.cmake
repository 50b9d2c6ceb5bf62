# litehtml (Debian's liblitehtml-dev) ships no pkg-config file: an imported
# target by hand. Its headers are SYSTEM headers so its own warnings stay out
# of our -Werror build. The shared library links gumbo itself.
if(NOT TARGET litehtml)
  find_path(LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
  find_library(LITEHTML_LIBRARY NAMES litehtml REQUIRED)
  find_library(GUMBO_LIBRARY NAMES gumbo REQUIRED)
  add_library(litehtml UNKNOWN IMPORTED GLOBAL)
  set_target_properties(litehtml PROPERTIES
    IMPORTED_LOCATION "${LITEHTML_LIBRARY}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${LITEHTML_INCLUDE_DIR}"
    INTERFACE_INCLUDE_DIRECTORIES "${LITEHTML_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${GUMBO_LIBRARY}")
endif()
