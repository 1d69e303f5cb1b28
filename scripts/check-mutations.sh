#!/usr/bin/env bash
# Puts each small fault kept in scripts/mutations/ into a scratch copy of the sources, one at
# a time, builds the tests that cover it and runs them. A fault no test catches shows a test
# that cannot fail for it: every such survivor is named and the exit status is 1.
#
#   scripts/check-mutations.sh [NAME...]    all of scripts/mutations/*.patch, or those named
#
# A mutation file says what breaks ("Fault:"), which tests should see it ("Tests: unit", or
# "Tests: e2e <gtest filter>" for a fault only the real backend shows), then holds the
# change as made by `git diff` in the source tree. The developer's tree is never written:
# its sources as they are on disk (tracked and untracked files that git does not ignore) are
# copied into a scratch directory with one build directory that every mutation reuses, so
# each build recompiles only the mutated file.
#
# Environment: MUTATION_JOBS (parallel build jobs, default 2); MUTATION_SCRATCH (a directory
# outside any git work tree to use and keep, so that the next run rebuilds only what changed;
# default: a temporary directory removed at the end).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
mutations_dir="$root/scripts/mutations"
jobs="${MUTATION_JOBS:-2}"
started=$SECONDS

die() { echo "check-mutations: $*" >&2; exit 2; }

# Which mutations.
declare -a files=()
if (($# == 0)); then
    files=("$mutations_dir"/*.patch)
else
    for name in "$@"; do
        [[ -f "$mutations_dir/$name.patch" ]] || die "no mutation named $name in $mutations_dir"
        files+=("$mutations_dir/$name.patch")
    done
fi
[[ -f "${files[0]}" ]] || die "no mutation in $mutations_dir"

header() {  # header FILE FIELD: the value of a "Field:" line before the patch
    sed -n "/^diff --git /q; s/^$2: *//p" "$1" | head -n 1
}
for file in "${files[@]}"; do
    [[ -n "$(header "$file" Fault)" && -n "$(header "$file" Tests)" ]] ||
        die "$(basename "$file") needs a Fault: and a Tests: line"
done

# The scratch copy.
if [[ -n "${MUTATION_SCRATCH:-}" ]]; then
    scratch="$(mkdir -p "$MUTATION_SCRATCH" && cd "$MUTATION_SCRATCH" && pwd)"
    if git -C "$scratch" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        die "MUTATION_SCRATCH must lie outside any git work tree: $scratch"
    fi
else
    scratch="$(mktemp -d "${TMPDIR:-/tmp}/varnholt-mutations.XXXXXX")"
    trap 'rm -rf "$scratch"' EXIT
fi
src="$scratch/src"
build="$scratch/build"
logs="$scratch/logs"
# Set while the build directory may hold objects of a mutated file: the copy below gives each
# file back its original time, older than those objects, so nothing would rebuild them.
marker="$scratch/mutated-build"
if [[ -e "$marker" ]]; then
    echo "an earlier run stopped with $(cat "$marker") built: starting the build afresh"
    rm -rf "$build" "$marker"
fi
rm -rf "$src" "$logs"
mkdir -p "$src" "$logs"
# Files keep their times, so a kept build directory rebuilds only what changed since.
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' path; do [[ -e "$path" ]] && printf '%s\0' "$path"; done |
    tar --null -T - -cf -) | tar -C "$src" -xf -
echo "scratch copy: $scratch"

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$logs/configure.log" 2>&1 ||
    die "configuring the scratch copy failed, see $logs/configure.log"

build_targets() {  # build_targets LOG TARGET...
    local log="$1"
    shift
    cmake --build "$build" -j "$jobs" --target "$@" >"$log" 2>&1
}

# run_tests KIND FILTER LOG: 0 when every selected test passes.
run_tests() {
    local kind="$1" filter="$2" log="$3"
    if [[ "$kind" == unit ]]; then
        timeout 600 "$build/tests/unit/orvex_unit_tests" --gtest_brief=1 >"$log" 2>&1
    else
        timeout 1800 "$build/tests/e2e/e2e_client_tests" --gtest_brief=1 --gtest_filter="$filter" >"$log" 2>&1
    fi
}

targets_for() {  # targets_for KIND
    if [[ "$1" == unit ]]; then echo orvex_unit_tests; else echo orvex-client e2e_client_tests; fi
}

# The unmutated copy must build and pass whatever a mutation will run, or a failure would
# be taken for a caught fault.
declare -A baseline_done=()
baseline() {  # baseline KIND FILTER
    local key="$1 $2" log="$logs/baseline-${1}.log"
    [[ -n "${baseline_done[$key]:-}" ]] && return 0
    # shellcheck disable=SC2046
    build_targets "$log" $(targets_for "$1") || die "the unmutated copy does not build, see $log"
    run_tests "$1" "$2" "$log" || die "the unmutated copy fails its $key tests, see $log"
    baseline_done[$key]=1
}

patch_in() { patch -d "$src" -p1 --batch --fuzz=0 --no-backup-if-mismatch --quiet "$@"; }

declare -a survived=() broken=()
declare -A kinds_mutated=()
for file in "${files[@]}"; do
    name="$(basename "$file" .patch)"
    fault="$(header "$file" Fault)"
    read -r kind filter <<<"$(header "$file" Tests)"
    case "$kind" in
        unit) filter="*" ;;
        e2e) [[ -n "$filter" ]] || die "$name: an e2e mutation names its test filter" ;;
        *) die "$name: Tests: must be unit or e2e <filter>" ;;
    esac
    baseline "$kind" "$filter"
    log="$logs/$name.log"
    mutation_started=$SECONDS

    if ! patch_in --dry-run <"$file" >"$log" 2>&1; then
        broken+=("$name (no longer applies: the code it changes has moved)")
        printf '%-8s %s\n' STALE "$name"
        continue
    fi
    echo "$name" >"$marker"
    kinds_mutated[$kind]=1
    patch_in <"$file"
    # shellcheck disable=SC2046
    if ! build_targets "$log" $(targets_for "$kind"); then
        outcome=BROKEN
        broken+=("$name (does not build, see the log)")
    elif run_tests "$kind" "$filter" "$log"; then
        outcome=SURVIVED
        survived+=("$name: $fault")
    else
        outcome=caught
    fi
    patch_in -R <"$file"

    detail=""
    if [[ "$outcome" == caught ]]; then
        failing="$(grep -c '^\[  FAILED  \]' "$log" || true)"
        if grep -q '^\[==========\] .* ran\.' "$log"; then
            detail=" ($failing failing)"
        else
            detail=" (the tests crashed or timed out)"
        fi
    fi
    printf '%-8s %s%s, %ds\n' "$outcome" "$name" "$detail" $((SECONDS - mutation_started))
done

# Leave a build of the unmutated sources behind: each file put back is newer than its mutated
# object, so this recompiles just those.
if [[ -e "$marker" ]]; then
    for kind in "${!kinds_mutated[@]}"; do
        # shellcheck disable=SC2046
        build_targets "$logs/rebuild.log" $(targets_for "$kind") || die "rebuilding the unmutated copy failed"
    done
    rm -f "$marker"
fi

echo
echo "${#files[@]} mutations in $((SECONDS - started)) s: ${#survived[@]} survived, ${#broken[@]} not checked"
for line in "${survived[@]}"; do echo "  survived: $line"; done
for line in "${broken[@]}"; do echo "  not checked: $line"; done
if [[ -n "${MUTATION_SCRATCH:-}" ]]; then
    echo "logs: $logs"
fi
((${#survived[@]} == 0 && ${#broken[@]} == 0))
