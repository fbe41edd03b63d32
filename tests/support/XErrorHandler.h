#pragma once

#include <dlfcn.h>

// JUCE installs an X error handler only in stand-alone applications; a plug-in inherits its host's.
// Our test programs are the host here, and Xlib's default handler ends the process on any error,
// even the harmless ones a virtual display without a window manager gives (an atom only a window
// manager would have made). Install a handler that ignores them, as JUCE's own does.
namespace Thudvane::Testing
{
inline void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    if (library == nullptr)
        return;

    if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (library, "XSetErrorHandler")))
        setHandler ([] (void*, void*) { return 0; });
}
} // namespace Thudvane::Testing
