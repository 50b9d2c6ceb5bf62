#include "platform/foundation/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The functions below are the definitions; the header's type-checking macros
// would stand in their way.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace {

// Every libcurl function the code may call. A new one needs its line here
// and its forwarder below.
#define TALVENOR_CURL_FUNCTIONS(X) \
  X(curl_easy_cleanup)             \
  X(curl_easy_duphandle)           \
  X(curl_easy_escape)              \
  X(curl_easy_getinfo)             \
  X(curl_easy_init)                \
  X(curl_easy_pause)               \
  X(curl_easy_perform)             \
  X(curl_easy_recv)                \
  X(curl_easy_reset)               \
  X(curl_easy_send)                \
  X(curl_easy_setopt)              \
  X(curl_easy_strerror)            \
  X(curl_easy_unescape)            \
  X(curl_free)                     \
  X(curl_getdate)                  \
  X(curl_global_cleanup)           \
  X(curl_global_init)              \
  X(curl_multi_add_handle)         \
  X(curl_multi_assign)             \
  X(curl_multi_cleanup)            \
  X(curl_multi_fdset)              \
  X(curl_multi_info_read)          \
  X(curl_multi_init)               \
  X(curl_multi_perform)            \
  X(curl_multi_poll)               \
  X(curl_multi_remove_handle)      \
  X(curl_multi_setopt)             \
  X(curl_multi_socket_action)      \
  X(curl_multi_strerror)           \
  X(curl_multi_timeout)            \
  X(curl_multi_wait)               \
  X(curl_multi_wakeup)             \
  X(curl_slist_append)             \
  X(curl_slist_free_all)           \
  X(curl_url)                      \
  X(curl_url_cleanup)              \
  X(curl_url_dup)                  \
  X(curl_url_get)                  \
  X(curl_url_set)                  \
  X(curl_url_strerror)             \
  X(curl_version)                  \
  X(curl_version_info)

struct Functions {
#define TALVENOR_CURL_POINTER(name) decltype(&::name) name = nullptr;
  TALVENOR_CURL_FUNCTIONS(TALVENOR_CURL_POINTER)
#undef TALVENOR_CURL_POINTER
};

[[noreturn]] void cannotLoad(const char* what) {
  std::fprintf(stderr, "talvenor: cannot load libcurl: %s\n", what);
  std::abort();
}

Functions openLibrary() {
  // The soname of the libcurl the program was built against.
  void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) cannotLoad(::dlerror());
  Functions loaded;
#define TALVENOR_CURL_LOOK_UP(name)                                               \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(library, #name)); \
  if (!loaded.name) cannotLoad(#name " is missing");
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

extern "C" {

void curl_easy_cleanup(CURL* curl) {
  functions().curl_easy_cleanup(curl);
}

CURL* curl_easy_duphandle(CURL* curl) {
  return functions().curl_easy_duphandle(curl);
}

char* curl_easy_escape(CURL* handle, const char* string, int length) {
  return functions().curl_easy_escape(handle, string, length);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  va_list values;
  va_start(values, info);
  void* answer = va_arg(values, void*);
  va_end(values);
  return functions().curl_easy_getinfo(curl, info, answer);
}

CURL* curl_easy_init(void) {
  return functions().curl_easy_init();
}

CURLcode curl_easy_pause(CURL* handle, int bitmask) {
  return functions().curl_easy_pause(handle, bitmask);
}

CURLcode curl_easy_perform(CURL* curl) {
  return functions().curl_easy_perform(curl);
}

CURLcode curl_easy_recv(CURL* curl, void* buffer, size_t buflen, size_t* n) {
  return functions().curl_easy_recv(curl, buffer, buflen, n);
}

void curl_easy_reset(CURL* curl) {
  functions().curl_easy_reset(curl);
}

CURLcode curl_easy_send(CURL* curl, const void* buffer, size_t buflen, size_t* n) {
  return functions().curl_easy_send(curl, buffer, buflen, n);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  va_list values;
  va_start(values, option);
  const auto code = forwardOption(functions().curl_easy_setopt, curl, option, values);
  va_end(values);
  return code;
}

const char* curl_easy_strerror(CURLcode a0) {
  return functions().curl_easy_strerror(a0);
}

char* curl_easy_unescape(CURL* handle, const char* string, int length, int* outlength) {
  return functions().curl_easy_unescape(handle, string, length, outlength);
}

void curl_free(void* p) {
  functions().curl_free(p);
}

time_t curl_getdate(const char* p, const time_t* unused) {
  return functions().curl_getdate(p, unused);
}

void curl_global_cleanup(void) {
  functions().curl_global_cleanup();
}

CURLcode curl_global_init(long flags) {
  return functions().curl_global_init(flags);
}

CURLMcode curl_multi_add_handle(CURLM* multi_handle, CURL* curl_handle) {
  return functions().curl_multi_add_handle(multi_handle, curl_handle);
}

CURLMcode curl_multi_assign(CURLM* multi_handle, curl_socket_t sockfd, void* sockp) {
  return functions().curl_multi_assign(multi_handle, sockfd, sockp);
}

CURLMcode curl_multi_cleanup(CURLM* multi_handle) {
  return functions().curl_multi_cleanup(multi_handle);
}

CURLMcode curl_multi_fdset(CURLM* multi_handle, fd_set* read_fd_set, fd_set* write_fd_set,
                           fd_set* exc_fd_set, int* max_fd) {
  return functions().curl_multi_fdset(multi_handle, read_fd_set, write_fd_set, exc_fd_set, max_fd);
}

CURLMsg* curl_multi_info_read(CURLM* multi_handle, int* msgs_in_queue) {
  return functions().curl_multi_info_read(multi_handle, msgs_in_queue);
}

CURLM* curl_multi_init(void) {
  return functions().curl_multi_init();
}

CURLMcode curl_multi_perform(CURLM* multi_handle, int* running_handles) {
  return functions().curl_multi_perform(multi_handle, running_handles);
}

CURLMcode curl_multi_poll(CURLM* multi_handle, struct curl_waitfd extra_fds[],
                          unsigned int extra_nfds, int timeout_ms, int* ret) {
  return functions().curl_multi_poll(multi_handle, extra_fds, extra_nfds, timeout_ms, ret);
}

CURLMcode curl_multi_remove_handle(CURLM* multi_handle, CURL* curl_handle) {
  return functions().curl_multi_remove_handle(multi_handle, curl_handle);
}

CURLMcode curl_multi_setopt(CURLM* multi_handle, CURLMoption option, ...) {
  va_list values;
  va_start(values, option);
  const auto code = forwardOption(functions().curl_multi_setopt, multi_handle, option, values);
  va_end(values);
  return code;
}

CURLMcode curl_multi_socket_action(CURLM* multi_handle, curl_socket_t s, int ev_bitmask,
                                   int* running_handles) {
  return functions().curl_multi_socket_action(multi_handle, s, ev_bitmask, running_handles);
}

const char* curl_multi_strerror(CURLMcode a0) {
  return functions().curl_multi_strerror(a0);
}

CURLMcode curl_multi_timeout(CURLM* multi_handle, long* milliseconds) {
  return functions().curl_multi_timeout(multi_handle, milliseconds);
}

CURLMcode curl_multi_wait(CURLM* multi_handle, struct curl_waitfd extra_fds[],
                          unsigned int extra_nfds, int timeout_ms, int* ret) {
  return functions().curl_multi_wait(multi_handle, extra_fds, extra_nfds, timeout_ms, ret);
}

CURLMcode curl_multi_wakeup(CURLM* multi_handle) {
  return functions().curl_multi_wakeup(multi_handle);
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* data) {
  return functions().curl_slist_append(list, data);
}

void curl_slist_free_all(struct curl_slist* list) {
  functions().curl_slist_free_all(list);
}

CURLU* curl_url(void) {
  return functions().curl_url();
}

void curl_url_cleanup(CURLU* handle) {
  functions().curl_url_cleanup(handle);
}

CURLU* curl_url_dup(CURLU* in) {
  return functions().curl_url_dup(in);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
  return functions().curl_url_get(handle, what, part, flags);
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  return functions().curl_url_set(handle, what, part, flags);
}

const char* curl_url_strerror(CURLUcode a0) {
  return functions().curl_url_strerror(a0);
}

char* curl_version(void) {
  return functions().curl_version();
}

curl_version_info_data* curl_version_info(CURLversion a0) {
  return functions().curl_version_info(a0);
}

}  // extern "C"
