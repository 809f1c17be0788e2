/*
 * Stands in for the C library's allocation functions: each wrapper gets its memory from a __libc_
 * twin and then tells Note the size asked for. Note sorts the call by thread and, with sampling
 * on, stores its raw call stack in a fixed buffer. Open prepares that buffer and must come before
 * sampling can store a stack; Close ends the window and returns the totals. PrintSites belongs
 * after Close, since it allocates freely itself; only there are the stored addresses turned into
 * names, by running addr2line, and equal stacks grouped.
 */
#include "alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern "C" {
// The wrappers below must call these glibc entry points: calling malloc from the replaced malloc
// would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

constexpr int kDepth = 28;
// Past this many samples (65536) calls are still counted, but their stacks are not kept.
constexpr std::size_t kMaxSamples = 1 << 16;

// One raw stack, innermost frame first; only the first depth entries are filled.
struct Sample {
  std::array<void*, kDepth> frames;
  int depth;
};

std::atomic<bool> gOpen{false};
std::atomic<std::uint64_t> gOther{0};
std::uint64_t gCalls = 0, gBytes = 0;  // touched by the window's thread only
bool gSampling = false;
Sample* gSamples = nullptr;  // allocated before any window opens
std::size_t gSampleCount = 0;

thread_local bool tWindowThread = false;
// Set while backtrace runs: should it allocate, the nested call would otherwise be counted and
// sample itself again.
thread_local bool tInside = false;

void Note(std::size_t n) {
  if (!gOpen.load(std::memory_order_relaxed)) return;
  if (!tWindowThread) {
    gOther.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (tInside) return;  // the sampler's own work
  ++gCalls;
  gBytes += n;
  if (gSampling && gSamples && gSampleCount < kMaxSamples) {
    tInside = true;
    Sample& s = gSamples[gSampleCount++];
    s.depth = backtrace(s.frames.data(), kDepth);
    tInside = false;
  }
}

std::string Run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

/// "function at file:line" for each address, through addr2line per object file.
std::map<void*, std::string> Symbolise(const std::vector<void*>& addrs) {
  std::map<std::string, std::vector<std::pair<void*, std::uintptr_t>>> byFile;
  std::map<void*, std::string> names;
  for (void* a : addrs) {
    Dl_info info{};
    if (dladdr(a, &info) && info.dli_fname) {
      // backtrace gives return addresses, which point just past the call. One byte less falls
      // inside the call instruction, so addr2line names the calling line and not the one after it.
      auto off = reinterpret_cast<std::uintptr_t>(a) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
      byFile[info.dli_fname].emplace_back(a, off);
    } else {
      names[a] = "??";
    }
  }
  for (auto& [file, list] : byFile) {
    std::string cmd = "addr2line -C -f -i -p -e '" + file + "'";
    char hex[32];
    for (auto& [a, off] : list) {
      std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<std::size_t>(off));
      cmd += hex;
    }
    std::string out = Run(cmd);
    // One line per address, then a line per function inlined into it
    // (" (inlined by) ..."): a frame shows its whole inline chain.
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < out.size();) {
      std::size_t nl = out.find('\n', pos);
      if (nl == std::string::npos) nl = out.size();
      std::string line = out.substr(pos, nl - pos);
      pos = nl + 1;
      // Cuts the directories from the path: "f at /src/a/b.cpp:12" becomes "f at b.cpp:12".
      if (auto at = line.find(" at "); at != std::string::npos)
        if (auto slash = line.rfind('/'); slash != std::string::npos && slash > at)
          line = line.substr(0, at + 4) + line.substr(slash + 1);
      lines.push_back(line);
    }
    std::size_t li = 0;
    for (auto& [a, off] : list) {
      std::string name = li < lines.size() ? lines[li++] : "??";
      while (li < lines.size() && lines[li].rfind(" (inlined by)", 0) == 0) name += "\n" + lines[li++].substr(1);
      names[a] = name;
    }
  }
  return names;
}

/// Frames of the allocator and the standard library, skipped at the top of
/// a stack so that a site reads as the code that asked.
bool IsAllocatorFrame(const std::string& line) {
  std::string fn = line.substr(0, line.find(" at "));
  if (fn.rfind("(inlined by) ", 0) == 0) fn = fn.substr(13);
  static const char* const starts[] = {"std::", "__", "operator new", "malloc", "calloc", "realloc", "memalign",
                                       "(anonymous namespace)::Note", "btAligned", "void std::", "??"};
  for (const char* k : starts)
    if (fn.rfind(k, 0) == 0) return true;
  // Template functions print their return type first, as in "int& std::get<0>(...)". The match
  // must come before the first parenthesis, so a std:: type among the parameters does not count.
  for (const char* k : {"> std::", "& std::", "* std::"})
    if (fn.find(k) != std::string::npos && fn.find('(') > fn.find(k)) return true;
  return false;
}

/// The logical frames of a sample, innermost first, inlined calls included.
std::vector<std::string> LogicalFrames(const Sample& s, std::map<void*, std::string>& names) {
  std::vector<std::string> out;
  for (int f = 1; f < s.depth; ++f) {  // frame 0 is Note
    const std::string& chain = names[s.frames[f]];
    std::size_t pos = 0;
    // The <= lets an empty name still yield one empty frame.
    while (pos <= chain.size()) {
      std::size_t nl = chain.find('\n', pos);
      std::string line = chain.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      auto first = line.find_first_not_of(' ');
      out.push_back(first == std::string::npos ? line : line.substr(first));
      if (nl == std::string::npos) break;
      pos = nl + 1;
    }
  }
  return out;
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  void* p = __libc_malloc(n);
  Note(n);
  return p;
}
void* calloc(std::size_t c, std::size_t n) {
  void* p = __libc_calloc(c, n);
  Note(c * n);
  return p;
}
void* realloc(void* old, std::size_t n) {
  void* p = __libc_realloc(old, n);
  // Counts the whole new size, not the growth: going from 100 to 150 bytes adds 150. A size of
  // zero asks for no memory and is left out.
  if (n) Note(n);
  return p;
}
void* memalign(std::size_t a, std::size_t n) {
  void* p = __libc_memalign(a, n);
  Note(n);
  return p;
}
// Goes through memalign, which does the counting, so Note must not be called here as well.
void* aligned_alloc(std::size_t a, std::size_t n) { return memalign(a, n); }
int posix_memalign(void** out, std::size_t a, std::size_t n) {
  void* p = memalign(a, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace alloc_count {

void Open() {
  if (!gSamples) {
    // Taken straight from glibc so that it bypasses Note; it is kept for later windows.
    gSamples = static_cast<Sample*>(__libc_calloc(kMaxSamples, sizeof(Sample)));
    void* warm[4];
    backtrace(warm, 4);  // the unwinder loads itself on first use
  }
  tWindowThread = true;
  gCalls = gBytes = 0;
  gOther.store(0);
  // Opened last, once the counters are zero and the unwinder is warm. Samples are not cleared, so
  // they add up over windows.
  gOpen.store(true);
}

// Must run on the thread that called Open, because the flag it clears is thread-local.
Tally Close() {
  gOpen.store(false);
  tWindowThread = false;
  return {gCalls, gBytes, gOther.load()};
}

void SetSampling(bool on) { gSampling = on; }

void PrintSites(std::FILE* out, int maxSites, int maxFrames) {
  if (!gSampleCount) {
    std::fprintf(out, "no allocation sampled\n");
    return;
  }
  std::vector<void*> all;
  for (std::size_t i = 0; i < gSampleCount; ++i)
    for (int f = 0; f < gSamples[i].depth; ++f) all.push_back(gSamples[i].frames[f]);
  // Sorted and made unique so that each address is looked up once, however many stacks share it.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  auto names = Symbolise(all);
  std::map<std::string, std::size_t> stacks;
  for (std::size_t i = 0; i < gSampleCount; ++i) {
    const Sample& s = gSamples[i];
    std::vector<std::string> frames = LogicalFrames(s, names);
    std::size_t f = 0;
    // Setting this variable keeps the allocator and library frames at the top of each stack.
    if (!std::getenv("STILLSHOT_ALLOC_RAW"))
      while (f < frames.size() && IsAllocatorFrame(frames[f])) ++f;
    std::string key;
    // Only maxFrames frames enter the key, so stacks that differ further out are merged into one
    // site.
    for (int k = 0; k < maxFrames && f + k < frames.size(); ++k) key += "    " + frames[f + k] + "\n";
    ++stacks[key];
  }
  std::vector<std::pair<std::size_t, std::string>> sorted;
  for (auto& [k, n] : stacks) sorted.emplace_back(n, k);
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::fprintf(out, "%zu allocations sampled, %zu distinct call sites\n", gSampleCount, sorted.size());
  for (int i = 0; i < maxSites && i < static_cast<int>(sorted.size()); ++i)
    std::fprintf(out, "%6zu\n%s", sorted[i].first, sorted[i].second.c_str());
}

}  // namespace alloc_count
