// Window test helpers: a window of the test's own, GLUT's events, and X events sent to the window.
#pragma once

#include <osaGLUTWorldWindow.h>
#include <osaSleep.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Keeps the GL drivers loaded so far ("*_dri.so") in memory until the process ends. A driver keeps
// blocks of its own that it frees only with itself; unloaded before the leak check at exit, it
// would leave them behind under stacks of unnamed modules, where the check could not tell them
// from the project's (scripts/lsan.supp leaves out the driver's blocks by its library's name).
inline void kelKeepGLDriversLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr([](dl_phdr_info * info, size_t, void * found) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
            static_cast<std::vector<std::string> *>(found)->push_back(info->dlpi_name);
        }
        return 0;
    }, &drivers);
    for (const std::string & driver : drivers) {
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// A world window opened with the test program's name as its only argument.
inline std::unique_ptr<osaGLUTWorldWindow> kelOpenWindow()
{
    static char name[] = "kelGLUTSimulatorWindowTests";
    static char * argv[] = {name, nullptr};
    int argc = 1;
    std::unique_ptr<osaGLUTWorldWindow> window(new osaGLUTWorldWindow(argc, argv));
    kelKeepGLDriversLoaded();
    return window;
}

// Handles GLUT's pending events until the condition holds, for at most about two seconds;
// whether it holds.
inline bool kelProcessEventsUntil(const std::function<bool()> & condition)
{
    for (int pass = 0; pass < 200; ++pass) {
        glutMainLoopEvent();
        if (condition()) {
            return true;
        }
        osaSleep(0.01);
    }
    return condition();
}

// The X window of the current OpenGL context: the window GLUT opened last.
inline Window kelCurrentXWindow()
{
    return static_cast<Window>(glXGetCurrentDrawable());
}

// Sends an event to the window through a connection of its own, as another client would.
inline void kelSendToWindow(Window window, XEvent event, long mask)
{
    Display * display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    event.xany.display = display;
    event.xany.window = window;
    EXPECT_NE(0, XSendEvent(display, window, False, mask, &event));
    XFlush(display);
    XCloseDisplay(display);
}

// A key press of the key that types the symbol.
inline void kelPressKey(Window window, KeySym symbol)
{
    Display * display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    XEvent event = {};
    event.xkey.type = KeyPress;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    XCloseDisplay(display);
    kelSendToWindow(window, event, KeyPressMask);
}

// What a window manager sends when the user closes the window.
inline void kelCloseWindow(Window window)
{
    Display * display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XCloseDisplay(display);
    kelSendToWindow(window, event, NoEventMask);
}
