// platform::CurlLibrary: libcurl, opened when the program first needs it
// rather than by the loader at exec.
//
// libcurl brings about twenty shared libraries of its own (a second TLS
// stack, Kerberos, LDAP, SSH, HTTP/2, …); mapping and relocating them would
// sit on the main thread before the first frame. So no program of the app
// or its tests links libcurl: CurlLibrary.cpp defines the libcurl functions
// this code calls, made from one table there, each forwarding to the
// library opened with dlopen on the first call. A libcurl function that code starts to call
// gets its line in that table (the link fails until it has one).
//
// loadInBackground(), called at the top of main, opens the library on a
// thread of its own while the main thread goes on starting the app; a call
// that comes before it is done waits for it. Without it (tests, tools), the
// first call opens the library itself.
//
// A libcurl that cannot be opened, or that lacks one of the functions,
// ends the program as the loader would have refused to start it: one line
// on standard error naming the library and the loader's reason
// ("talvenor: cannot load libcurl.so.4: …"), and exit status 2.
//
// Ownership: main holds the returned thread, which ends once the library is
// open (joined when it goes). Thread: any.
#pragma once

#include <thread>

namespace platform::CurlLibrary {

std::jthread loadInBackground();

// Opens the library now, if no one has yet (what the first libcurl call does).
void load();

}  // namespace platform::CurlLibrary
