# duktape (Debian's duktape-dev), the script engine of the platform's script
# layer: an imported target by hand, as for litehtml. Its header is a SYSTEM
# header so its macros stay out of our -Werror build; only
# src/platform/script includes it.
if(NOT TARGET duktape)
  find_path(DUKTAPE_INCLUDE_DIR duktape.h REQUIRED)
  find_library(DUKTAPE_LIBRARY NAMES duktape REQUIRED)
  add_library(duktape UNKNOWN IMPORTED GLOBAL)
  set_target_properties(duktape PROPERTIES
    IMPORTED_LOCATION "${DUKTAPE_LIBRARY}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${DUKTAPE_INCLUDE_DIR}"
    INTERFACE_INCLUDE_DIRECTORIES "${DUKTAPE_INCLUDE_DIR}")
endif()
