#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks, warnings
# as errors: CMakePresets.json's dev preset, in build/) and runs every test
# through CTest, the package test among them. Runs without a display: the
# window tests draw off screen. After the tests, each skipped test (and each
# skipped case of a test) is shown with why, and the last line counts them:
#   test.sh: tests passed N, failed M, skipped K
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
cmake --preset dev
cmake --build --preset dev
# CTest's report of the run (the test preset's JUnit file), with each test's
# output whole.
report=build/tests.xml
rm -f "$report"
status=0
ctest --preset dev -j "$(nproc)" || status=$?

if [ -f "$report" ]; then
  awk '
    function text(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
      gsub(/&amp;/, "\\&", s)
      return s
    }
    /^<testsuite/ { suite = 1 }
    suite && match($0, /^[ \t]*(tests|failures|skipped|disabled)="[0-9]+"/) {
      split($0, pair, "\""); key = $0; sub(/^[ \t]*/, "", key); sub(/=.*/, "", key); count[key] = pair[2]
    }
    suite && />[ \t]*$/ { suite = 0 }
    /<testcase / { match($0, /name="[^"]*"/); name = text(substr($0, RSTART + 6, RLENGTH - 7)); skipped = 0; out = "" }
    /<skipped/ { skipped = 1 }
    /<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
    inside {
      line = $0
      done = sub(/<\/system-out>.*/, "", line)
      out = out text(line) "\n"
      if (done) inside = 0
      next
    }
    /<\/testcase>/ {
      if (skipped) {
        sub(/\n+$/, "", out)
        gsub(/\n/, "\n  ", out)
        printf "test.sh: skipped %s:\n  %s\n", name, out
      }
      else {
        # QtTest tells a case it skips with SKIP and its place with Loc.
        n = split(out, lines, "\n")
        for (i = 1; i <= n; i++)
          if (lines[i] ~ /^SKIP   : /) printf "test.sh: in %s: %s\n", name, lines[i]
      }
    }
    END {
      failed = count["failures"] + 0
      skip = count["skipped"] + count["disabled"]
      printf "test.sh: tests passed %d, failed %d, skipped %d\n", count["tests"] - failed - skip, failed, skip
    }
  ' "$report"
fi
exit "$status"
