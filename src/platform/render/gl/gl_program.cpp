/*
 * Obtains a linked program from the cache's kept binary or, failing that, by compiling and linking
 * the two sources, and then answers uniform lookups by name. A fresh link is offered to the cache
 * for later runs. The Set overloads go through Loc and write to the program in use, so Use must
 * come first.
 */
#include "platform/render/gl/gl_program.h"

#include <vector>

#include "platform/engine/log.h"
#include "platform/render/gl/gl_program_cache.h"

namespace {

// Returns 0 after logging and deleting a failed shader, so callers release nonzero names alone.
GLuint Compile(const char* name, GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // One zeroed byte at least keeps log.data() a terminated string when the driver reports no
    // log.
    std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::Error(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " +
               log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vs, const char* fs, GlProgramCache* cache) {
  const std::uint64_t key = cache ? GlProgramCache::Key(vs, fs) : 0;
  if (cache) {
    if (GLuint kept = cache->Load(key)) {
      id_ = kept;
      return true;
    }
  }
  // Both stages compile before either is checked, so one run logs the errors of both.
  GLuint v = Compile(name, GL_VERTEX_SHADER, vs);
  GLuint f = Compile(name, GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  GLuint p = glCreateProgram();
  // The hint takes effect at linking, so it must precede glLinkProgram.
  if (cache && cache->Enabled()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::Error(std::string("shader ") + name + " (link): " + log.data());
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  if (cache) cache->Keep(key, p);
  return true;
}

GLint GlProgram::Loc(const char* uniform) {
  auto it = locs_.find(uniform);
  if (it != locs_.end()) return it->second;
  // An unknown name yields -1, which is remembered too; glUniform calls ignore that location.
  GLint l = glGetUniformLocation(id_, uniform);
  locs_.emplace(uniform, l);
  return l;
}
