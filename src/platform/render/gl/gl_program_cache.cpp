#include "platform/render/gl/gl_program_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/engine/log.h"

namespace {

std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

/// The driver's name for itself: a binary from any other is worthless.
std::string DriverIdentity() {
  return GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION) + "\n" +
         GlString(GL_SHADING_LANGUAGE_VERSION);
}

// Far more than any set of programs: a bigger file is not ours to read in.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Writes `bytes` to a temporary file beside `file`, flushes it to the disk
/// and renames it over `file`.
bool WriteWhole(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::string temp = file.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

GlProgramCache::GlProgramCache(std::filesystem::path file) : file_(std::move(file)) {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  stats_.supported = formats > 0;
  contents_.driver = DriverIdentity();
  if (!Enabled()) return;
  auto read = program_binary_file::Read(ReadAll(file_));
  if (read && read->driver == contents_.driver) {
    contents_.entries = std::move(read->entries);
    stats_.fileUsable = true;
  }
}

std::uint64_t GlProgramCache::Key(std::string_view vs, std::string_view fs) {
  using program_binary_file::Hash;
  // The length of the first keeps "ab"+"c" apart from "a"+"bc".
  return Hash(fs, Hash(vs, Hash(std::to_string(vs.size()))));
}

program_binary_file::Entry* GlProgramCache::Find(std::uint64_t key) {
  for (auto& e : contents_.entries)
    if (e.key == key) return &e;
  return nullptr;
}

GLuint GlProgramCache::Load(std::uint64_t key) {
  if (!Enabled()) return 0;
  used_.insert(key);
  program_binary_file::Entry* e = Find(key);
  if (!e || e->bytes.empty()) return 0;
  // A binary the driver rejects sets a GL error; it must not linger for the
  // next caller of glGetError to find.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint p = glCreateProgram();
  glProgramBinary(p, e->format, e->bytes.data(), static_cast<GLsizei>(e->bytes.size()));
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  while (glGetError() != GL_NO_ERROR) {
  }
  if (ok == GL_TRUE) {
    ++stats_.loaded;
    return p;
  }
  glDeleteProgram(p);
  ++stats_.refused;
  e->bytes.clear();  // dropped from the file unless it is kept again
  dirty_ = true;
  return 0;
}

void GlProgramCache::Keep(std::uint64_t key, GLuint program) {
  if (!Enabled()) return;
  used_.insert(key);
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  program_binary_file::Entry fresh;
  fresh.key = key;
  fresh.bytes.resize(static_cast<std::size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, fresh.bytes.data());
  if (written <= 0) return;
  fresh.bytes.resize(static_cast<std::size_t>(written));
  fresh.format = format;
  if (auto* e = Find(key))
    *e = std::move(fresh);
  else
    contents_.entries.push_back(std::move(fresh));
  ++stats_.kept;
  dirty_ = true;
}

void GlProgramCache::Save() {
  if (!Enabled() || !dirty_) return;
  std::erase_if(contents_.entries, [this](const auto& e) { return e.bytes.empty() || !used_.count(e.key); });
  stats_.written = WriteWhole(file_, program_binary_file::Write(contents_));
  if (!stats_.written) Log::Warning("renderer: cannot write the shader cache " + file_.string());
  dirty_ = false;
}
