#!/usr/bin/env bash
# Runs a test program with a temporary folder of its own and fails when the
# program leaves a certificate folder behind. With --expect-failure first, the
# run must fail (a test that fails on purpose and names its folder).
set -uo pipefail
expect_failure=0
if [[ "${1:-}" == --expect-failure ]]; then
  expect_failure=1
  shift
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
TMPDIR="$tmp" "$@" 2>&1 | tee "$tmp/output"
rc=${PIPESTATUS[0]}

left=$(find "$tmp" -mindepth 1 -maxdepth 1 -name 'rv-certs-*')
[[ -z "$left" ]] || { echo "FAIL: certificates left behind: $left" >&2; exit 1; }
if (( expect_failure )); then
  (( rc != 0 )) || { echo "FAIL: the run was meant to fail" >&2; exit 1; }
  named=$(sed -n 's/.*certificates in \(.*\)$/\1/p' "$tmp/output" | head -n1)
  [[ -n "$named" ]] || { echo "FAIL: the failing test named no certificate folder" >&2; exit 1; }
  [[ "$named" == "$tmp"/* ]] || { echo "FAIL: certificates made in $named, outside TMPDIR" >&2; exit 1; }
  [[ ! -e "$named" ]] || { echo "FAIL: certificates left behind: $named" >&2; exit 1; }
  exit 0
fi
exit "$rc"
