#include "platform/gl_library.h"

#include <atomic>
#include <mutex>
#include <type_traits>

namespace win {

namespace {

// Set once, by the first pixel-format request; read by every OpenGL call of any thread.
std::atomic<const GlLibrary*> loaded{nullptr};

// An entry point that does nothing and gives 0: OpenGL without a current context.
template <typename F> struct Idle;
template <typename R, typename... A> struct Idle<R (*)(A...)> {
    static R call(A...) {
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

// Until the libraries are loaded, and when they cannot be, every call does nothing.
const GlLibrary& idleLibrary() {
    static const GlLibrary idle = [] {
        GlLibrary library;
#define KALVOT_GL_IDLE(name) library.name##_ = &Idle<decltype(&::name)>::call;
        KALVOT_GL_ENTRY_POINTS(KALVOT_GL_IDLE)
#undef KALVOT_GL_IDLE
        return library;
    }();
    return idle;
}

const GlLibrary* load() {
    // Mesa's renderer first: its entry points are the OpenGL the contexts draw with. GLU's
    // tessellator issues no OpenGL call of its own.
    return KALVOT_LOAD_ENTRY_POINTS(GlLibrary, KALVOT_GL_ENTRY_POINTS, "libOSMesa.so.8",
                                    "libGLU.so.1");
}

} // namespace

const GlLibrary* loadGlLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { loaded.store(load(), std::memory_order_release); });
    return loaded.load(std::memory_order_acquire);
}

const GlLibrary& glLibrary() {
    const GlLibrary* library = loaded.load(std::memory_order_acquire);
    return library != nullptr ? *library : idleLibrary();
}

} // namespace win
