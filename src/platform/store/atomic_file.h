#pragma once
// Whole-file reads and crash-safe writes. A write goes to a temporary file in the same folder, is
// flushed to disk and then renamed over the target, so a reader sees either the old bytes or the new
// ones, never a mix; a crash mid-write leaves the old file in place.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `bytes`. False (and the reason in *error) when anything failed; the old file is
// then untouched and no temporary file is left behind.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Removes the temporary files that interrupted writes left in `folder` (".<name>.tmp.<pid>.<n>").
// Only for a folder no other process writes to (the caller holds its lock). Returns how many.
int RemoveInterruptedWrites(const std::filesystem::path& folder);

// Reads the whole file into `out`. False when it cannot be opened or read (reason in *error).
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

// Tests: called after the temporary file is written and flushed, before the rename. Returning false
// stops the write there, as a crash would: the temporary file stays and the target is not replaced.
using AtomicWriteHook = std::function<bool(const std::filesystem::path& temporary)>;
void SetAtomicWriteHookForTests(AtomicWriteHook hook);

}  // namespace engine
