#include "backends/sdl/SharedWindowPixels.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef TD_SDL_HAVE_XSHM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace sdl {

#ifdef TD_SDL_HAVE_XSHM

struct SharedWindowPixels::X {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;

    X() { segment.shmid = -1; }
    ~X() {
        if (attached) {
            // The server lets the memory go, and has read it for the last time, before it goes here.
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (image) {
            image->data = nullptr;  // the segment's, not Xlib's to free
            XDestroyImage(image);
        }
        if (segment.shmaddr) shmdt(segment.shmaddr);
        if (gc) XFreeGC(display, gc);
    }
};

namespace {

bool attachRefused = false;
int noteRefusal(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// Whether the server could attach the segment: one that cannot reach this machine's memory
// answers with an error, caught here rather than by the handler that ends the process.
bool attach(Display* display, XShmSegmentInfo& segment) {
    XSync(display, False);
    attachRefused = false;
    XErrorHandler previous = XSetErrorHandler(noteRefusal);
    const bool sent = XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && !attachRefused;
}

}  // namespace

std::unique_ptr<SharedWindowPixels> SharedWindowPixels::open(SDL_Window* window, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto x = std::make_unique<X>();
    x->display = info.info.x11.display;
    x->window = info.info.x11.window;
    // Memory is shared only with a server on this machine, reached through a local socket
    // (":0", "unix:0"); one reached over a network (a forwarded "localhost:10", say) is not.
    const char* name = DisplayString(x->display);
    if (!name || !(name[0] == ':' || std::strncmp(name, "unix:", 5) == 0)) return nullptr;
    if (!XShmQueryExtension(x->display)) return nullptr;
    XWindowAttributes attributes;
    // Pixels with a field per colour (SDL takes a DirectColor visual where there is one, for
    // its colour ramps), as SDL's own window surface has them.
    if (!XGetWindowAttributes(x->display, x->window, &attributes) || !attributes.visual ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
        return nullptr;
    const Visual& visual = *attributes.visual;
    x->image = XShmCreateImage(x->display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr, &x->segment,
                               unsigned(width), unsigned(height));
    if (!x->image || x->image->bits_per_pixel != 32 || x->image->byte_order != LSBFirst) return nullptr;
    const Uint32 format = SDL_MasksToPixelFormatEnum(32, Uint32(visual.red_mask), Uint32(visual.green_mask),
                                                     Uint32(visual.blue_mask), 0);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4) return nullptr;

    const int pitch = x->image->bytes_per_line;
    x->segment.shmid = shmget(IPC_PRIVATE, std::size_t(pitch) * std::size_t(height), IPC_CREAT | 0600);
    if (x->segment.shmid < 0) return nullptr;
    void* memory = shmat(x->segment.shmid, nullptr, 0);
    if (reinterpret_cast<std::intptr_t>(memory) != -1) {  // shmat answers (void*)-1 when it fails
        x->segment.shmaddr = static_cast<char*>(memory);
        x->segment.readOnly = True;  // the server only reads from it
        x->attached = attach(x->display, x->segment);
    }
    // Marked for removal at once: it goes when both sides have let it go, even after a crash.
    shmctl(x->segment.shmid, IPC_RMID, nullptr);
    if (!x->attached) return nullptr;
    x->image->data = x->segment.shmaddr;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    if (!x->gc) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(x->segment.shmaddr, width, height, 32, pitch, format);
    if (!surface) return nullptr;
    return std::unique_ptr<SharedWindowPixels>(new SharedWindowPixels(std::move(x), surface));
}

void SharedWindowPixels::show(const SDL_Rect* rects, int count) {
    // Nothing waits here for the server to have read a part before it is painted again. If
    // it reads one late, it finds the next frame's pixels there, and that frame sends the
    // part again: the window always ends on the last frame painted.
    const int w = surface_->w, h = surface_->h;
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max(rects[i].x, 0), y0 = std::max(rects[i].y, 0);
        const int x1 = std::min(rects[i].x + rects[i].w, w), y1 = std::min(rects[i].y + rects[i].h, h);
        if (x0 >= x1 || y0 >= y1) continue;
        XShmPutImage(x_->display, x_->window, x_->gc, x_->image, x0, y0, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0),
                     False);
    }
    XFlush(x_->display);
}

#else

struct SharedWindowPixels::X {};

std::unique_ptr<SharedWindowPixels> SharedWindowPixels::open(SDL_Window*, int, int) { return nullptr; }

void SharedWindowPixels::show(const SDL_Rect*, int) {}

#endif

SharedWindowPixels::SharedWindowPixels(std::unique_ptr<X> x, SDL_Surface* surface)
    : x_(std::move(x)), surface_(surface) {}

SharedWindowPixels::~SharedWindowPixels() {
    SDL_FreeSurface(surface_);
    x_.reset();
}

}  // namespace sdl
