#!/usr/bin/env bash
# scripts/play.sh in a clone whose build folder was configured elsewhere: the stale cache goes before
# CMake runs, a cache of this clone stays, and the game gets the arguments. CMake and the package
# check are stand-ins that record what they were asked.
set -euo pipefail
play=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# play.sh with a generous bound, so a run that hangs fails saying so.
play() {
  local out status=0
  out=$(PATH="$tmp/bin:$PATH" timeout 60 bash "$@") || status=$?
  [ "$status" -ne 124 ] || fail "play.sh did not end within 60 s: $out"
  [ "$status" -eq 0 ] || fail "play.sh ended with status $status: $out"
  printf '%s' "$out"
}

setup() {  # setup CLONE CONFIGURED_FOR
  mkdir -p "$1/scripts" "$1/build/default/CMakeFiles" "$tmp/bin"
  cp "$play" "$1/scripts/play.sh"
  echo 'exit 0' >"$1/scripts/deps.sh"
  printf '# cache\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$2" >"$1/build/default/CMakeCache.txt"
  cat >"$tmp/bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "$1" = "--preset" ]; then
  if [ -f build/default/CMakeCache.txt ]; then echo "configure: kept $(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' build/default/CMakeCache.txt)" >>log
  else echo "configure: fresh" >>log; fi
else
  mkdir -p build/default/src/app
  printf '#!/usr/bin/env bash\necho "game: $*" >>log\n' >build/default/src/app/inkbike
  chmod +x build/default/src/app/inkbike
fi
STUB
  chmod +x "$tmp/bin/cmake"
}

clone="$tmp/moved"
setup "$clone" /somewhere/else
out=$(play "$clone/scripts/play.sh" --headless --frames 5)
[[ "$out" == *"configured for /somewhere/else"* ]] || fail "no notice: $out"
grep -qx "configure: fresh" "$clone/log" || fail "stale cache was kept: $(cat "$clone/log")"
[ ! -d "$clone/build/default/CMakeFiles" ] || fail "stale CMakeFiles kept"
grep -qx "game: --headless --frames 5" "$clone/log" || fail "game not started with the arguments: $(cat "$clone/log")"

clone="$tmp/here"
mkdir -p "$clone"
setup "$clone" "$(cd "$clone" && pwd)"
out=$(play "$clone/scripts/play.sh")
[[ "$out" != *"configured for"* ]] || fail "this clone's cache was treated as stale: $out"
grep -q "configure: kept" "$clone/log" || fail "this clone's cache was removed: $(cat "$clone/log")"
echo "play.sh: ok"
