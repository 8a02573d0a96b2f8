#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
# A real httpbin echo server runs on a free loopback port for the length of the run.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${BRINDLET_TEST_PRESET:-ci}
./scripts/install-deps.sh
./scripts/check-format.sh

cmake --preset "$preset"
cmake --build --preset "$preset"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
gunicorn --bind "127.0.0.1:$port" --workers 4 --log-level warning httpbin:app &
httpbin_pid=$!
trap 'kill $httpbin_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/get', timeout=1)" 2>/dev/null && break
  sleep 0.2
done
export BRINDLET_HTTPBIN_URL="http://127.0.0.1:$port"

ctest --preset "$preset" -j "$(nproc)"
