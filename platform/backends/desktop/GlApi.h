/*
 * One macro list drives the whole table: a row carries the pointer type, the name callers use and
 * the name the driver exports, and whoever expands the list decides what a row turns into. Here
 * the rows become extern declarations, so the header gives the names and types but no storage.
 * Load fills the pointers through the lookup function it is handed, which keeps SDL out of this
 * header. The pointers are globals shared by all callers, not kept per context. Shader building in
 * GlShaders.cpp calls straight through them, so a context must be current and Load must have
 * succeeded first.
 */
#pragma once

// The OpenGL entry points the desktop renderer uses, looked up once a context is current (the
// core profile has no link-time entry points beyond the oldest ones, and OpenGL ES drivers
// export them differently again): a table of function pointers, called as Gl::DrawArrays(...).
// Types and constants come from the core-profile header, which declares no functions.

#include <GL/glcorearb.h>

#include <string>

// X(pointer type, name in the table, name the driver exports)
#define TB_GL_FUNCTIONS(X)                                                               \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                        \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                  \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                           \
    X(PFNGLCLEARPROC, Clear, glClear)                                                    \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                     \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                           \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                 \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                              \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)                \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                        \
    X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                           \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                        \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                        \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                              \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                            \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                  \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                     \
    X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                                     \
    X(PFNGLFINISHPROC, Finish, glFinish)                                                 \
    X(PFNGLFLUSHPROC, Flush, glFlush)                                                    \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                  \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                  \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                            \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                     \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D, glTexSubImage2D)                            \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                            \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                     \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                               \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                               \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                            \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                  \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                   \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                               \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                            \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                               \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                  \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                            \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)             \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                        \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                        \
    X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                                        \
    X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                        \
    X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                        \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv, glUniform4fv)                                     \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, glUniformMatrix3fv)                   \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                   \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                      \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                      \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                     \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                            \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                     \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                     \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                            \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray, glDisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)          \
    X(PFNGLVERTEXATTRIB3FPROC, VertexAttrib3f, glVertexAttrib3f)                         \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f, glVertexAttrib4f)                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                      \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                      \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus) \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)                   \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers)          \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)                   \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, glRenderbufferStorage)          \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample, glRenderbufferStorageMultisample) \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)                      \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)

namespace Platform::Gl {

// Turns one row into a declaration: X(PFNGLCLEARPROC, Clear, glClear) becomes "extern
// PFNGLCLEARPROC Clear;", and a call to Gl::Clear(mask) then goes through that pointer. The third
// argument is not used here; it is in the row for an expansion that needs the driver's spelling,
// since the table name has lost its gl prefix. Being extern, a pointer needs exactly one
// definition in some source file, with the same type and within the same namespace, or the program
// does not link. Expanding the same list for the definitions keeps the two in step.
#define TB_GL_DECLARE(type, name, symbol) extern type name;
// The expansion has to stand inside Platform::Gl, because short names such as Enable, Clear or
// Finish would easily clash in a wider scope. The helper macro is dropped straight afterwards so
// it does not leak into files that include this one, while TB_GL_FUNCTIONS stays defined and can
// be expanded again with another X. To add an entry point, add one row to the list: a row that is
// followed by another must end in a backslash with nothing after it, and the last row has none, so
// appending means giving the old last row its backslash.
TB_GL_FUNCTIONS(TB_GL_DECLARE)
#undef TB_GL_DECLARE

// Looks every entry point up through the context's loader (SDL_GL_GetProcAddress); false, with
// the names that are missing, when the driver lacks one. Needs a current context.
bool Load(void* (*lookUp)(const char* name), std::string* missing);
// Takes neither a lookup function nor an error string, so it can be asked without repeating the
// lookup. The question matters because a call through a pointer that is still null is undefined
// behaviour, not a GL error that GetError could report. BuildProgram, for one, reaches
// Gl::CreateShader without asking, so its caller has to make sure that Load came first. On some
// platforms, Windows among them, looked-up addresses are tied to the context they came from, so an
// earlier successful load does not by itself vouch for a different context.
bool Loaded();

}  // namespace Platform::Gl
