#pragma once
/// A linked GLSL program with its uniform locations looked up once.
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

#include "core/math.h"

class GlProgramCache;

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; on failure logs the driver's message and returns
  /// false. With a cache, a binary kept from an earlier run stands in for
  /// both when the driver takes it, and a fresh link is kept for next time.
  bool Build(const char* name, const char* vs, const char* fs, GlProgramCache* cache = nullptr);
  bool Ok() const { return id_ != 0; }
  void Use() const { glUseProgram(id_); }

  GLint Loc(const char* uniform);
  void Set(const char* u, float v) { glUniform1f(Loc(u), v); }
  void Set(const char* u, int v) { glUniform1i(Loc(u), v); }
  void Set(const char* u, Vec2 v) { glUniform2f(Loc(u), v.x, v.y); }
  void Set(const char* u, Vec3 v) { glUniform3f(Loc(u), v.x, v.y, v.z); }
  void Set(const char* u, Vec4 v) { glUniform4f(Loc(u), v.x, v.y, v.z, v.w); }
  void Set(const char* u, const glm::mat3& m) { glUniformMatrix3fv(Loc(u), 1, GL_FALSE, &m[0][0]); }
  void Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Loc(u), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locs_;
};
