# Every outside library as an imported target. scripts/install-deps installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
# SQLite from its static archive where Debian ships it: one shared library
# fewer for the loader at every start.
find_library(TALVENOR_SQLITE3_ARCHIVE NAMES libsqlite3.a)
if(TALVENOR_SQLITE3_ARCHIVE)
  set(SQLite3_LIBRARY "${TALVENOR_SQLITE3_ARCHIVE}" CACHE FILEPATH "SQLite" FORCE)
endif()
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# GLib for its markup parser (the property-list reader); it comes with pango.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(GDKPIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng16)
# A whole PNG's data inflated in one step (zlib copies long repeats a byte
# at a time); from its static archive where Debian ships it, as SQLite.
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_library(TALVENOR_DEFLATE_ARCHIVE NAMES libdeflate.a)
if(TALVENOR_DEFLATE_ARCHIVE)
  set_target_properties(PkgConfig::DEFLATE PROPERTIES INTERFACE_LINK_LIBRARIES
                                                      "${TALVENOR_DEFLATE_ARCHIVE}")
endif()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(AMRNB REQUIRED IMPORTED_TARGET opencore-amrnb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(IDN2 REQUIRED IMPORTED_TARGET libidn2)
pkg_check_modules(PSL REQUIRED IMPORTED_TARGET libpsl)

if(TALVENOR_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TALVENOR_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
