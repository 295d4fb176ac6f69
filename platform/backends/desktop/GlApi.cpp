/*
 * Expands one function list twice: to define each OpenGL entry point as a null pointer, then to
 * fill it through the caller's lookup.
 */
#include "platform/backends/desktop/GlApi.h"

namespace Platform::Gl {

#define TB_GL_DEFINE(type, name, symbol) type name = nullptr;
TB_GL_FUNCTIONS(TB_GL_DEFINE)
#undef TB_GL_DEFINE

namespace {
bool s_loaded = false;
}

bool Load(void* (*lookUp)(const char* name), std::string* missing) {
    std::string absent;
// A failed lookup does not stop the rest, so every absent symbol gets listed, comma-separated.
#define TB_GL_LOAD(type, name, symbol)                                  \
    name = reinterpret_cast<type>(lookUp(#symbol));                     \
    if (!name) absent += (absent.empty() ? "" : ", ") + std::string(#symbol);
    TB_GL_FUNCTIONS(TB_GL_LOAD)
#undef TB_GL_LOAD
    s_loaded = absent.empty();
    // Also written on success, emptying the caller's string.
    if (missing) *missing = absent;
    return s_loaded;
}

bool Loaded() {
    return s_loaded;
}

}  // namespace Platform::Gl
