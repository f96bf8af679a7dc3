#!/usr/bin/env bash
# Compile time of a translation unit that includes only platform/runtime/object.h against one that
# includes only the common standard headers, -O2, alternating, 5 runs each; prints the medians.
set -euo pipefail
root=${1:-.}
tmp=$(mktemp -d)
printf '#include "platform/runtime/object.h"\n' > "$tmp/object.cpp"
printf '#include <vector>\n#include <string>\n#include <memory>\n#include <functional>\n#include <unordered_map>\n#include <map>\n#include <algorithm>\n' > "$tmp/std.cpp"
cxx=${CXX:-c++}
t() { local s e; s=$(date +%s.%N); $cxx -std=c++20 -O2 -g -I"$root/src" -c "$1" -o "$tmp/out.o"; e=$(date +%s.%N); echo "$e - $s" | bc; }
a=(); b=()
for i in 1 2 3 4 5; do a+=("$(t "$tmp/object.cpp")"); b+=("$(t "$tmp/std.cpp")"); done
med() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
ma=$(med "${a[@]}"); mb=$(med "${b[@]}")
echo "object.h: ${a[*]} -> median $ma s"
echo "std:      ${b[*]} -> median $mb s"
echo "ratio $(echo "scale=2; $ma / $mb" | bc)"
echo "preprocessed lines: object.h $($cxx -std=c++20 -I"$root/src" -E "$tmp/object.cpp" | wc -l), std $($cxx -std=c++20 -E "$tmp/std.cpp" | wc -l)"
uptime
rm -rf "$tmp"
