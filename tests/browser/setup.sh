#!/bin/sh
# Installs what the browser tests need beyond Debian's lists: npm when the
# machine's nodejs has none, and the npm packages playwright-core, lighthouse
# and axe-core into tests/browser/node_modules, from package-lock.json. The
# first two drive the Chromium that is already installed; neither downloads
# one (no install scripts run). package.json pins the one package that
# lighthouse's trace engine asks for as "latest", which would otherwise leave
# the lock file out of date, and npm ci failing, whenever a new version came out.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v npm >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  echo "browser tests: installing npm" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends npm
fi
stamp="$here/node_modules/.brickplay-lock"
if [ -f "$stamp" ] && cmp -s "$stamp" "$here/package-lock.json"; then exit 0; fi
echo "browser tests: installing playwright-core, lighthouse and axe-core" >&2
(cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
cp "$here/package-lock.json" "$stamp"
