// A shared library under libcurl's soname that holds none of libcurl's
// functions: what the app meets when a wrong libcurl.so.4 comes first on
// the library path.
extern "C" int talvenor_not_curl() {
  return 0;
}
