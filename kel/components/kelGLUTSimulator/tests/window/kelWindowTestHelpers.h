// Window test helpers: a window of the test's own, GLUT's events, and X events sent to the window.
#ifndef _kelWindowTestHelpers_h
#define _kelWindowTestHelpers_h

#include <osaGLUTWorldWindow.h>
#include <osaSleep.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A world window opened with the test program's name as its only argument.
inline std::unique_ptr<osaGLUTWorldWindow> kelOpenWindow()
{
    static char name[] = "kelGLUTSimulatorWindowTests";
    static char * argv[] = {name, nullptr};
    int argc = 1;
    return std::unique_ptr<osaGLUTWorldWindow>(new osaGLUTWorldWindow(argc, argv));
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

#endif // _kelWindowTestHelpers_h
