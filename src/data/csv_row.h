#pragma once
// One row of the simple table dialect: column name -> cell text.
#include <map>
#include <string>
#include <vector>

using CSVRow = std::map<std::string, std::string>;
using CSVTable = std::vector<CSVRow>;
