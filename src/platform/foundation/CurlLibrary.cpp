#include "platform/foundation/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The forwarders below are libcurl's functions themselves; the header's
// type-checking macros would stand in their way. The header's declarations
// still check every forwarder's signature: a line of the table that differs
// from libcurl's does not compile.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

// Every libcurl function the code calls, and only those: the pointers, their
// look-up and the forwarders are all made from this one table. A function
// the code starts to call needs its line (the link fails until it has one).
// Each line is X(kind, result, name, …):
//   CALL    (parameters) (arguments): passed on as they are;
//   OPTION  handle type, option type: an option's value, read as libcurl
//           itself reads it;
//   INFO    handle type, info type: the one pointer the answer goes to.
#define TALVENOR_CURL_FUNCTIONS(X)                                                                 \
  X(CALL, void, curl_easy_cleanup, (CURL * curl), (curl))                                          \
  X(CALL, CURL*, curl_easy_init, (void), ())                                                       \
  X(CALL, CURLcode, curl_easy_perform, (CURL * curl), (curl))                                      \
  X(CALL, void, curl_easy_reset, (CURL * curl), (curl))                                            \
  X(CALL, const char*, curl_easy_strerror, (CURLcode code), (code))                                \
  X(CALL, void, curl_free, (void* pointer), (pointer))                                             \
  X(CALL, time_t, curl_getdate, (const char* text, const time_t* unused), (text, unused))          \
  X(CALL, CURLcode, curl_global_init, (long flags), (flags))                                       \
  X(CALL, CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL * easy), (multi, easy))           \
  X(CALL, CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))                                 \
  X(CALL, CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left))               \
  X(CALL, CURLM*, curl_multi_init, (void), ())                                                     \
  X(CALL, CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL * easy), (multi, easy))        \
  X(CALL, CURLMcode, curl_multi_socket_action,                                                     \
    (CURLM * multi, curl_socket_t socket, int events, int* running),                               \
    (multi, socket, events, running))                                                              \
  X(CALL, CURLMcode, curl_multi_timeout, (CURLM * multi, long* milliseconds),                      \
    (multi, milliseconds))                                                                         \
  X(CALL, struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* text),     \
    (list, text))                                                                                  \
  X(CALL, void, curl_slist_free_all, (struct curl_slist * list), (list))                           \
  X(CALL, CURLU*, curl_url, (void), ())                                                            \
  X(CALL, void, curl_url_cleanup, (CURLU * url), (url))                                            \
  X(CALL, CURLUcode, curl_url_get, (CURLU * url, CURLUPart what, char** part, unsigned int flags), \
    (url, what, part, flags))                                                                      \
  X(CALL, CURLUcode, curl_url_set,                                                                 \
    (CURLU * url, CURLUPart what, const char* part, unsigned int flags), (url, what, part, flags)) \
  X(OPTION, CURLcode, curl_easy_setopt, CURL, CURLoption)                                          \
  X(OPTION, CURLMcode, curl_multi_setopt, CURLM, CURLMoption)                                      \
  X(INFO, CURLcode, curl_easy_getinfo, CURL, CURLINFO)

namespace {

constexpr const char* kLibrary = "libcurl.so.4";  // the soname the code was built against

struct Functions {
#define TALVENOR_CURL_POINTER(kind, result, name, ...) decltype(&::name) name = nullptr;
  TALVENOR_CURL_FUNCTIONS(TALVENOR_CURL_POINTER)
#undef TALVENOR_CURL_POINTER
};

// As the loader refuses to start a program whose library is missing: one
// line, and status 2. _Exit, since this may run on the opener thread while
// the main thread is busy: exit() would end objects under its feet.
[[noreturn]] void cannotLoad(const char* error) {
  std::fprintf(stderr, "talvenor: cannot load %s: %s\n", kLibrary,
               error ? error : "no reason given");
  std::fflush(stderr);
  std::_Exit(2);
}

Functions openLibrary() {
  void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) cannotLoad(::dlerror());
  Functions loaded;
#define TALVENOR_CURL_LOOK_UP(kind, result, name, ...)                            \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(library, #name)); \
  if (!loaded.name) cannotLoad(::dlerror());
  TALVENOR_CURL_FUNCTIONS(TALVENOR_CURL_LOOK_UP)
#undef TALVENOR_CURL_LOOK_UP
  return loaded;
}

// Opened by the first caller; another caller meanwhile waits for it.
const Functions& functions() {
  static const Functions loaded = openLibrary();
  return loaded;
}

// An option's value is a long, a curl_off_t or a pointer (data, function or
// blob), told by the option's number as libcurl itself tells it.
template <typename Function, typename Handle, typename Option>
auto forwardOption(Function function, Handle* handle, Option option, va_list values) {
  const int kind = static_cast<int>(option) / 10000 * 10000;
  if (kind == CURLOPTTYPE_LONG) return function(handle, option, va_arg(values, long));
  if (kind == CURLOPTTYPE_OFF_T) return function(handle, option, va_arg(values, curl_off_t));
  return function(handle, option, va_arg(values, void*));
}

}  // namespace

namespace platform::CurlLibrary {

std::jthread loadInBackground() {
  return std::jthread([] { load(); });
}

void load() {
  functions();
}

}  // namespace platform::CurlLibrary

#define TALVENOR_CURL_FORWARD_CALL(result, name, parameters, arguments) \
  result name parameters {                                              \
    return functions().name arguments;                                  \
  }
#define TALVENOR_CURL_FORWARD_OPTION(result, name, Handle, Option)               \
  result name(Handle* handle, Option option, ...) {                              \
    va_list values;                                                              \
    va_start(values, option);                                                    \
    const result code = forwardOption(functions().name, handle, option, values); \
    va_end(values);                                                              \
    return code;                                                                 \
  }
#define TALVENOR_CURL_FORWARD_INFO(result, name, Handle, Info) \
  result name(Handle* handle, Info info, ...) {                \
    va_list values;                                            \
    va_start(values, info);                                    \
    void* answer = va_arg(values, void*);                      \
    va_end(values);                                            \
    return functions().name(handle, info, answer);             \
  }
#define TALVENOR_CURL_FORWARD(kind, ...) TALVENOR_CURL_FORWARD_##kind(__VA_ARGS__)

extern "C" {
TALVENOR_CURL_FUNCTIONS(TALVENOR_CURL_FORWARD)
}  // extern "C"
