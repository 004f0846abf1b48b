#!/usr/bin/env bash
# The web stage of the test command: installs the page's npm packages when they are missing
# (npm ci), builds the page with the WebAssembly engine (build-wasm/ by default), and runs its
# tests: the page's rules under Node.js, then the page itself in Debian's headless Chromium.
#
#   web/run.sh [ENGINE_DIR]
set -uo pipefail
cd "$(dirname "$0")"
engine=${1:-../build-wasm}
missing=()
for tool in node npm chromium; do
  command -v "$tool" > /dev/null 2>&1 || missing+=("$tool")
done
if (( ${#missing[@]} )); then
  echo "FAIL web: not found: ${missing[*]} (Debian: nodejs npm chromium)"
  exit 1
fi
if ! npm ls > /dev/null 2>&1; then
  npm ci --no-audit --no-fund --loglevel=error || { echo "FAIL web: npm ci failed"; exit 1; }
fi
node build.mjs --engine "$engine" || { echo "FAIL web: the page did not build"; exit 1; }
node --test --test-concurrency=1 --test-reporter=tap test/*.test.mjs
