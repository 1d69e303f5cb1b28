#!/usr/bin/env bash
# Puts each small fault kept in scripts/mutations/ into a scratch copy of the sources, one at
# a time, builds the tests that cover it and runs them. A fault no test catches shows a test
# that cannot fail for it: every such survivor is named and the exit status is 1.
#
#   scripts/check-mutations.sh [NAME...]    all of scripts/mutations/*.txt, or those named
#
# A mutation file says what breaks, which tests should see it ("unit", "e2e <gtest filter>"
# for a fault only the real backend shows, "glib <gtest filter>" for one on the backend's
# GLib side that its tests without a display see, or "harness <gtest filter>" for one in the
# end-to-end harness's pieces that need no display) and where; then, after a "Replace:" line,
# the text to change (it must occur exactly once in the file; it may span lines), and after
# a "With:" line what it becomes, to the end of the file:
#
#   Fault: the appended setting loses its leading line break
#   Tests: unit
#   File: src/app/AppSettings.cpp
#   Replace:
#   "\r\n" + key + "=" + value
#   With:
#   key + "=" + value
#
# A text rather than a patch, so that edits around it do not make it stale.
#
# A fault counts as caught only when the tests that failed on it fail again on a rerun of the
# same build; tests that failed once and passed on the rerun are flaky, named as such, and the
# run fails for them as for a fault that survived. The same goes for the unmutated copy.
#
# The developer's tree is never written: its sources as they are on disk (tracked and
# untracked files that git does not ignore) are copied into a scratch directory with one
# build directory that every mutation reuses, so each build recompiles only the mutated file.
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
    files=("$mutations_dir"/*.txt)
else
    for name in "$@"; do
        [[ -f "$mutations_dir/$name.txt" ]] || die "no mutation named $name in $mutations_dir"
        files+=("$mutations_dir/$name.txt")
    done
fi
[[ -f "${files[0]}" ]] || die "no mutation in $mutations_dir"

header() {  # header FILE FIELD: the value of a "Field:" line before the texts
    sed -n "/^Replace:\$/q; s/^$2: *//p" "$1" | head -n 1
}
for file in "${files[@]}"; do
    [[ -n "$(header "$file" Fault)" && -n "$(header "$file" Tests)" && -n "$(header "$file" File)" ]] ||
        die "$(basename "$file") needs a Fault:, a Tests: and a File: line"
done

# mutate MUTATION SOURCE: puts the fault into SOURCE; status 3 when its text is not found
# there exactly once.
mutate() {
    perl -e '
        my ($mutation, $source) = @ARGV;
        local $/;
        open(my $in, "<", $mutation) or die "$mutation: $!\n";
        my $text = <$in>;
        my ($from, $to) = $text =~ /^Replace:\n(.*?)\nWith:\n(.*?)\n?\z/ms
            or die "$mutation: no Replace: and With: texts\n";
        open(my $src, "<", $source) or exit 3;
        my $code = <$src>;
        my $at = index($code, $from);
        exit 3 if $at < 0 || index($code, $from, $at + 1) >= 0;
        substr($code, $at, length $from) = $to;
        open(my $out, ">", $source) or die "$source: $!\n";
        print $out $code;
    ' "$1" "$2"
}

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
previous="$scratch/previous-src"
rm -rf "$previous" "$logs"
[[ -d "$src" ]] && mv "$src" "$previous"
mkdir -p "$src" "$logs"
# Files keep their times, so a kept build directory rebuilds only what changed since.
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' path; do [[ -e "$path" ]] && printf '%s\0' "$path"; done |
    tar --null -T - -cf -) | tar -C "$src" -xf -
# A file edited since the last run may still be older than what that run built from its
# mutation (edited while the run went on): whatever differs from the last copy is made new.
if [[ -d "$previous" ]]; then
    (cd "$src" && find . -type f -print0) | while IFS= read -r -d '' path; do
        cmp -s "$src/$path" "$previous/$path" || touch "$src/$path"
    done
    rm -rf "$previous"
fi
echo "scratch copy: $scratch"

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$logs/configure.log" 2>&1 ||
    die "configuring the scratch copy failed, see $logs/configure.log"

build_targets() {  # build_targets LOG TARGET...
    local log="$1"
    shift
    cmake --build "$build" -j "$jobs" --target "$@" >"$log" 2>&1
}

# run_tests KIND FILTER LOG: 0 when every selected test passes.
run_tests() {  # end-to-end tests isolated as ctest runs them: loopback only, X sockets their own
    local kind="$1" filter="$2" log="$3"
    if [[ "$kind" == unit ]]; then
        timeout 600 "$build/tests/unit/orvex_unit_tests" --gtest_brief=1 --gtest_filter="$filter" >"$log" 2>&1
    elif [[ "$kind" == harness ]]; then
        timeout 600 "$build/tests/e2e/e2e_support_tests" --gtest_brief=1 --gtest_filter="$filter" >"$log" 2>&1
    elif [[ "$kind" == glib ]]; then
        timeout 600 "$build/tests/glib/orvex_glib_tests" --gtest_brief=1 --gtest_filter="$filter" >"$log" 2>&1
    else
        timeout 1800 "$src/tests/e2e/run-isolated.sh" "$build/tests/e2e/e2e_client_tests" --gtest_brief=1 --gtest_filter="$filter" >"$log" 2>&1
    fi
}

targets_for() {  # targets_for KIND
    case "$1" in
        unit) echo orvex_unit_tests ;;
        harness) echo e2e_support_tests ;;
        glib) echo orvex_glib_tests ;;
        *) echo orvex-client e2e_client_tests ;;
    esac
}

# failing_tests LOG: the tests a run's log names as failed, as one gtest filter; empty when the
# run ended before it said (a crash, a time-out).
failing_tests() {
    grep -q '^\[==========\] .* ran\.' "$1" || return 0
    sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$1" | grep -v '^[0-9]' | sort -u | paste -sd ':' -
}

# confirm KIND FILTER LOG: after a failing run, runs what failed once more, on the same code.
# 0 when it fails again (a catch); 1 when it all passes, and then FLAKY names those tests.
confirm() {
    local kind="$1" filter="$2" log="$3" again
    again="$(failing_tests "$log")"
    [[ -n "$again" ]] || again="$filter"
    if run_tests "$kind" "$again" "$log.rerun"; then
        FLAKY="$again"
        return 1
    fi
    return 0
}

# The unmutated copy must build and pass whatever a mutation will run, or a failure would
# be taken for a caught fault.
declare -A baseline_done=()
baseline() {  # baseline KIND FILTER
    local key="$1 $2" log="$logs/baseline-${1}.log"
    [[ -n "${baseline_done[$key]:-}" ]] && return 0
    # shellcheck disable=SC2046
    build_targets "$log" $(targets_for "$1") || die "the unmutated copy does not build, see $log"
    if ! run_tests "$1" "$2" "$log"; then
        FLAKY=""
        confirm "$1" "$2" "$log" || die "flaky tests: $FLAKY failed on the unmutated copy and passed on a rerun, see $log"
        die "the unmutated copy fails its $key tests, see $log"
    fi
    baseline_done[$key]=1
}

declare -a survived=() broken=() flaky=()
declare -A kinds_mutated=()
for file in "${files[@]}"; do
    name="$(basename "$file" .txt)"
    fault="$(header "$file" Fault)"
    target="$src/$(header "$file" File)"
    read -r kind filter <<<"$(header "$file" Tests)"
    case "$kind" in
        unit) filter="*" ;;
        e2e | harness | glib) [[ -n "$filter" ]] || die "$name: an $kind mutation names its test filter" ;;
        *) die "$name: Tests: must be unit, e2e <filter>, glib <filter> or harness <filter>" ;;
    esac
    baseline "$kind" "$filter"
    log="$logs/$name.log"
    mutation_started=$SECONDS

    [[ -f "$target" ]] && cp "$target" "$scratch/original"
    echo "$name" >"$marker"
    if ! mutate "$file" "$target"; then
        broken+=("$name (its text is not found exactly once in $(header "$file" File))")
        printf '%-8s %s\n' STALE "$name"
        continue
    fi
    kinds_mutated[$kind]=1
    # shellcheck disable=SC2046
    if ! build_targets "$log" $(targets_for "$kind"); then
        outcome=BROKEN
        broken+=("$name (does not build, see the log)")
    elif run_tests "$kind" "$filter" "$log"; then
        outcome=SURVIVED
        survived+=("$name: $fault")
    elif FLAKY="" && ! confirm "$kind" "$filter" "$log"; then
        # Failed once and passed on the rerun: a flaky test, not a catch.
        outcome=FLAKY
        flaky+=("$name: $FLAKY")
    else
        outcome=caught
    fi
    # A plain copy: the file put back is newer than the mutated object, so it rebuilds.
    cp "$scratch/original" "$target"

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
echo "${#files[@]} mutations in $((SECONDS - started)) s: ${#survived[@]} survived, ${#flaky[@]} flaky, ${#broken[@]} not checked"
for line in "${survived[@]}"; do echo "  survived: $line"; done
for line in "${flaky[@]}"; do echo "  flaky (failed, then passed on a rerun): $line"; done
for line in "${broken[@]}"; do echo "  not checked: $line"; done
if [[ -n "${MUTATION_SCRATCH:-}" ]]; then
    echo "logs: $logs"
fi
((${#survived[@]} == 0 && ${#flaky[@]} == 0 && ${#broken[@]} == 0))
