#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree differs from what the committed
# .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
  mapfile -d '' files < <(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0)
fi

# One clang-format run over all files; each difference it reports starts with "file:line:".
report=$(printf '%s\0' "${files[@]}" | xargs -0 clang-format --dry-run 2>&1 || true)
if [ -n "$report" ]; then
  echo "Not formatted with .clang-format (run clang-format -i on them):" >&2
  grep -o '^[^:]*\.\(cpp\|h\):[0-9]*:[0-9]*: warning' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  exit 1
fi
