#pragma once
/// Content files read and parsed on a thread of their own while the program
/// opens its window and its first scene, so that the loads that follow (the
/// game scene with its prefabs and every level it lists) find their
/// documents parsed. Nothing else changes: a load still reads its file, and
/// takes the document parsed ahead only when it was parsed from exactly that
/// text; a file the thread has not begun is parsed by the load itself, one it
/// is parsing is waited for, one that failed (not JSON, nested too deep) is
/// parsed again by the load, which reports it as always.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/json_fields.h"

namespace content {
/// The document of a content file's text; throws ContentError naming `rel`
/// when the text nests too deep or is not JSON.
Json ParseText(const std::string& rel, const std::string& text);
}  // namespace content

class ParseAhead {
 public:
  /// Begins on `files` (relative to `root`, in that order); one at a time.
  ParseAhead(std::filesystem::path root, std::vector<std::string> files);
  /// Stops after the file in hand and joins.
  ~ParseAhead();
  ParseAhead(const ParseAhead&) = delete;
  ParseAhead& operator=(const ParseAhead&) = delete;

  /// Returns once every file is parsed or taken over by a load (tests).
  void WaitDone();

  /// The JSON files of a content root's scenes, prefabs and levels, in that
  /// order (the order a start loads them in), by name within each.
  static std::vector<std::string> ContentFiles(const std::filesystem::path& root);

  /// The document parsed ahead for `rel` under `root` from exactly `text`,
  /// once (a second load parses again); none when there is nothing running,
  /// the file is not one of its files, or it parsed otherwise or failed.
  static std::optional<Json> Take(const std::filesystem::path& root, const std::string& rel, const std::string& text);

  /// A document a load is done with. While a thread runs it frees the
  /// document (a level's takes a tenth of its load to free, on the thread
  /// that loads); otherwise it is freed here.
  static void Discard(Json&& doc);

 private:
  enum class State { Waiting, Parsing, Parsed, Given };
  struct File {
    std::string rel, text;
    std::optional<Json> doc;
    State state = State::Waiting;
  };
  void Work(std::stop_token stop);
  std::optional<Json> TakeOwn(const std::filesystem::path& root, const std::string& rel, const std::string& text);

  std::filesystem::path root_;
  std::vector<File> files_;
  std::mutex mutex_;
  std::condition_variable parsed_;
  std::vector<Json> discarded_;  // to free, under mutex_
  std::condition_variable_any discardedMore_;
  std::jthread thread_;
};
