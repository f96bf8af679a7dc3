#pragma once
// The stand-ins' report files: one JSON object per line, appended to a file in the data folder.
#include <chrono>
#include <string>

#include "platform/runtime/reflection.h"

namespace engine::sdk::detail {

// "2024-05-01T10:20:30.123Z"
std::string UtcTimestamp(std::chrono::system_clock::time_point t);

// Appends `fields` after a "time" member of now to `fileName` in the data folder. A file that cannot
// be written is reported once per run and the report is dropped. Any thread.
void AppendJsonLine(const std::string& fileName, const Json& fields);

}  // namespace engine::sdk::detail
