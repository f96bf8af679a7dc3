#!/usr/bin/env bash
# Compile time of a translation unit that includes only platform/runtime/object.h against one that
# includes only the common standard headers, -O2, alternating, 5 runs each; prints the medians of
# the wall time and of the compiler's CPU time (user + system; steadier on a loaded machine).
set -euo pipefail
root=${1:-.}
tmp=$(mktemp -d)
printf '#include "platform/runtime/object.h"\n' > "$tmp/object.cpp"
printf '#include <vector>\n#include <string>\n#include <memory>\n#include <functional>\n#include <unordered_map>\n#include <map>\n#include <algorithm>\n' > "$tmp/std.cpp"
cxx=${CXX:-c++}
# Prints "wall cpu" in seconds for one compile.
t() { /usr/bin/time -f '%e %U %S' $cxx -std=c++20 -O2 -g -I"$root/src" -c "$1" -o "$tmp/out.o" 2>&1 | awk '{print $1, $2 + $3}'; }
aw=(); ac=(); bw=(); bc_=()
for i in 1 2 3 4 5; do
  read -r w c < <(t "$tmp/object.cpp"); aw+=("$w"); ac+=("$c")
  read -r w c < <(t "$tmp/std.cpp"); bw+=("$w"); bc_+=("$c")
done
med() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
for kind in wall cpu; do
  if [ $kind = wall ]; then x=("${aw[@]}"); y=("${bw[@]}"); else x=("${ac[@]}"); y=("${bc_[@]}"); fi
  mx=$(med "${x[@]}"); my=$(med "${y[@]}")
  echo "$kind: object.h ${x[*]} -> median $mx s; std ${y[*]} -> median $my s; ratio $(echo "scale=2; $mx / $my" | bc)"
done
echo "preprocessed lines: object.h $($cxx -std=c++20 -I"$root/src" -E "$tmp/object.cpp" | wc -l), std $($cxx -std=c++20 -E "$tmp/std.cpp" | wc -l)"
uptime
rm -rf "$tmp"
