/*
 * A compositor stand-in for the X11 backdrop tests. It talks Xlib directly and nothing else.
 *
 *   compositor_standin serve [--blur]   owns _NET_WM_CM_S<screen> until killed; with --blur it lists
 *                                       the blur-behind atom on the root window, without it removes it;
 *                                       prints "ready" once both are in place
 *   compositor_standin read WINDOW      prints the window's blur-behind property as a second client:
 *                                       "none", or "CARDINAL 32 x y w h ..." (type name, format, items)
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

const char blur_name[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";

static int serve(Display *display, int advertise_blur)
{
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    char selection[32];
    snprintf(selection, sizeof selection, "_NET_WM_CM_S%d", screen);
    Atom cm = XInternAtom(display, selection, False);
    Atom blur = XInternAtom(display, blur_name, False);
    Window owner = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, cm, owner, CurrentTime);
    if (XGetSelectionOwner(display, cm) != owner) {
        fprintf(stderr, "compositor_standin: could not own %s\n", selection);
        return 1;
    }
    if (advertise_blur) {
        long none = 0;
        XChangeProperty(display, root, blur, XA_CARDINAL, 32, PropModeReplace, (unsigned char *)&none, 0);
    } else {
        XDeleteProperty(display, root, blur);
    }
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;)
        pause();
    return 0;
}

static int read_back(Display *display, const char *window_text)
{
    Window window = Window(std::strtoul(window_text, nullptr, 0));
    Atom blur = XInternAtom(display, blur_name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = NULL;
    if (XGetWindowProperty(
            display, window, blur, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after, &data)
        != Success) {
        printf("error\n");
        return 1;
    }
    if (type == None) {
        printf("none\n");
    } else {
        char *name = XGetAtomName(display, type);
        printf("%s %d", name, format);
        XFree(name);
        const long *items = (const long *)data;
        for (unsigned long i = 0; format == 32 && i < count; ++i)
            printf(" %ld", items[i]);
        printf("\n");
    }
    if (data)
        XFree(data);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s serve [--blur] | read WINDOW\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "compositor_standin: no display\n");
        return 1;
    }
    int result = 2;
    if (strcmp(argv[1], "serve") == 0)
        result = serve(display, argc > 2 && strcmp(argv[2], "--blur") == 0);
    else if (strcmp(argv[1], "read") == 0 && argc > 2)
        result = read_back(display, argv[2]);
    XCloseDisplay(display);
    return result;
}
