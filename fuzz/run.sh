#!/usr/bin/env bash
# Runs each libFuzzer program of BUILD for SECONDS, on a corpus seeded from the shipped assets,
# the test fixtures and the kept regression inputs. Findings land in BUILD/findings/TARGET/
# with the report beside each (NAME.log): move an input into tests/fuzz/TARGET/ once it is
# fixed (make test replays them), or into fuzz/findings/TARGET/ while it is open.
# FUZZ_TARGETS picks targets; FUZZ_UBSAN_SUPPRESSIONS names a suppressions file, to fuzz past
# an open finding.
set -euo pipefail

build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-60}
max_len=${FUZZ_MAX_LEN:-16384}
rss_mb=${FUZZ_RSS_MB:-2048}
timeout=${FUZZ_TIMEOUT:-20}
root=$(cd "$(dirname "$0")/.." && pwd)

ubsan=halt_on_error=1:print_stacktrace=1
[ -n "${FUZZ_UBSAN_SUPPRESSIONS:-}" ] && ubsan+=":suppressions=$(realpath "$FUZZ_UBSAN_SUPPRESSIONS")"
export UBSAN_OPTIONS=$ubsan
# The GL driver, loaded at run time, keeps what it allocated until exit; each input is still
# checked for leaks while fuzzing.
export ASAN_OPTIONS=leak_check_at_exit=0
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

seed() {  # seed TARGET FILE...
  local dir="$build/corpus/$1"
  shift
  mkdir -p "$dir"
  # Parallel runs (FUZZ_TARGETS) seed the same folders: a copy already there is no error.
  for f in "$@"; do [ -f "$f" ] && { cp -n "$f" "$dir/$(echo "$f" | tr / _)" 2>/dev/null || true; }; done
  return 0
}

cd "$root"
shopt -s nullglob globstar
scene_seeds=() template_seeds=()
for f in assets/scenes/*.json tests/fixtures/*.json; do
  if grep -q '"objects"' "$f"; then scene_seeds+=("$f"); else template_seeds+=("$f"); fi
done
seed scene "${scene_seeds[@]}" tests/fuzz/scene/*
seed template assets/templates/**/*.json "${template_seeds[@]}" tests/fuzz/template/*
seed script fuzz/seeds/script/* tests/fuzz/script/*
seed image fuzz/seeds/image/* tests/fuzz/image/*

total=0
for target in ${FUZZ_TARGETS:-scene template script image}; do
  dict=fuzz/json.dict
  [ "$target" = script ] && dict=fuzz/script.dict
  [ "$target" = image ] && dict=fuzz/image.dict
  out="$build/findings/$target"
  mkdir -p "$out"
  echo "== $target: ${seconds}s"
  # A finding ends a run; start again on the grown corpus until the time is spent.
  end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    log="$build/$target.log"
    rc=0
    "$build/${target}_fuzzer" "$build/corpus/$target" -dict="$dict" -max_len="$max_len" \
      -rss_limit_mb="$rss_mb" -timeout="$timeout" -max_total_time=$((end - SECONDS)) \
      -print_funcs=0 -artifact_prefix="$out/" >"$log" 2>&1 || rc=$?
    grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n 1 || true
    [ $rc -eq 0 ] && break
    artifact=$(grep -oE "Test unit written to [^ ]+" "$log" | tail -n 1 | sed 's/.* //') || true
    if [ -n "$artifact" ] && [ -f "$artifact" ]; then
      cp "$log" "$artifact.log"
      echo "   finding: $artifact"
      grep -m 1 -E 'ERROR|runtime error|SUMMARY' "$log" | cut -c1-200 || true
      total=$((total + 1))
    else
      echo "   $target fuzzer stopped ($rc) with no input kept; see $log"
      break
    fi
  done
done
echo "findings this run: $total"
