#include "engine/platform/window.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <fstream>
#endif

namespace engine {
namespace {

Window* g_current = nullptr;

// The display and GL libraries keep a few allocations for the life of the process (D-Bus, the
// driver loaded at context creation); sanitizer builds are told they are not the game's leaks.
// The GL driver's own threads keep theirs too; the driver stays loaded to the end, so the leak
// report can name it (and the debug preset's suppressions leave it out).
struct SystemAllocations {
#if defined(__SANITIZE_ADDRESS__)
  SystemAllocations() {
    __lsan_disable();
  }
  ~SystemAllocations() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
      auto at = line.find('/');
      if (at == std::string::npos || line.find("_dri.so") == std::string::npos) continue;
      (void)dlopen(line.substr(at).c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    __lsan_enable();
  }
#endif
};

// SDL falls back to drivers that draw nowhere when there is no display; a game window there
// would be invisible, so those count as "no display" unless asked for by name.
bool IsInvisibleDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

}  // namespace

namespace {

// A wrong-sized icon is left out: the window keeps the desktop's default picture.
void SetIcon(SDL_Window* window, const WindowIcon& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
    return;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  if (g_current != nullptr) {
    error = "a window is already open";
    return nullptr;
  }
  SystemAllocations systemAllocations;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || ((asked == nullptr || *asked == '\0') && IsInvisibleDriver(driver))) {
    error = std::string("no display (video driver ") + (driver ? driver : "none") + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  std::unique_ptr<Window> window(new Window());
  window->window_ =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       settings.width, settings.height, flags);
  if (window->window_ == nullptr) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  SetIcon(window->window_, settings.icon);
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (window->context_ == nullptr) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    error = "no OpenGL 3.3: the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(glGetString(name));
    return std::string(value ? value : "?");
  };
  window->glDescription_ = text(GL_VERSION) + " | " + text(GL_RENDERER);
  window->SetVsync(settings.vsync);
  g_current = window.get();
  return window;
}

Window* Window::current() {
  return g_current;
}

Window::~Window() {
  if (g_current == this) g_current = nullptr;
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closeRequested_ = true;
    }
    // A listener may add or remove listeners: walk a copy.
    std::vector<Listener> current = listeners_;
    for (const Listener& listener : current) listener.call(event);
  }
  return !closeRequested_;
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
}

bool Window::SetVsync(bool on) {
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    return vsync_ = false;
  }
  // Adaptive vsync first (a late frame is shown at once), then plain vsync.
  return vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::Resize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::CaptureMouse(bool captured) {
  if (captured == mouseCaptured_) return;
  // Refused by some systems; the flag says what the window asked for.
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
  mouseCaptured_ = captured;
}

PixelSize Window::drawableSize() const {
  PixelSize size;
  SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
  return size;
}

int Window::AddEventListener(EventListener listener) {
  int id = nextListenerId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Window::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
