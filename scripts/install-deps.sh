#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and benchmark.
# Qt 6 Widgets (its package brings the GL and Vulkan headers its CMake configuration needs)
# with its X11, offscreen and Wayland platforms (a session with only WAYLAND_DISPLAY starts),
# Xvfb for the screenshots on a real X server, xdotool for the whole-program check that
# types into the program's window there, libxcb's headers for the X client that sends the
# whole-program test's close requests, DejaVu fonts for offscreen text, the poppler
# tools (pdfinfo, pdftoppm) that check a grid printed to PDF, Python 3, which makes the
# test languages from the program's resource texts (scripts/make-test-language.py), and the
# desktop's tools that check the installed files: desktop-file-validate (desktop-file-utils),
# update-mime-database (shared-mime-info) and groff for the manual pages.
# Idempotent: packages already present are left alone. Also generates the locales
# the tests run under (C.UTF-8 is built in; tr_TR.UTF-8 is needed for the dotless-i case).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libboost-regex-dev libsqlite3-dev libssl-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  locales
  clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-qpa-plugins qt6-wayland
  xvfb xauth xdotool libxcb1-dev fonts-dejavu-core
  poppler-utils
  python3
  desktop-file-utils shared-mime-info groff-base
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf8$'; then
  if ! grep -q '^tr_TR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'tr_TR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
