#pragma once
// The "date" header of an HTTP response: exactly "ddd, dd MMM yyyy HH:mm:ss GMT" with English day and
// month names (in any case), as universal time.
#include <optional>
#include <string_view>

#include "core/date_time.h"

// nullopt unless the text matches the form exactly, names a real date-time and the day name fits it.
std::optional<DateTime> ParseHttpDate(std::string_view text);
