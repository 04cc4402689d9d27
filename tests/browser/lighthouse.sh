#!/bin/sh
# Lighthouse on the built site: sh lighthouse.sh SITE OUTPUTS
#   SITE     the built site (sh scripts/web.sh --build-only makes build-web/wasm/site)
#   OUTPUTS  a folder for the reports (lighthouse-mobile.html, lighthouse-desktop.html)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then echo "usage: sh lighthouse.sh SITE OUTPUTS" >&2; exit 2; fi
if [ ! -f "$1/index.html" ]; then
  echo "lighthouse: no built site in $1 (sh scripts/web.sh --build-only builds it)" >&2
  exit 1
fi
command -v chromium >/dev/null 2>&1 || [ -n "${BRICKPLAY_CHROMIUM:-}" ] || {
  echo "lighthouse: no chromium (scripts/setup.sh installs it)" >&2; exit 1; }
sh "$here/setup.sh"
exec node "$here/lighthouse.mjs" "$1" "$2"
