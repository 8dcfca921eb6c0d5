#!/bin/bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent: packages already present are left alone. Must run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  libcurl4-openssl-dev zlib1g-dev libjpeg-dev libwmf-dev
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35 adwaita-icon-theme
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  unrtf poppler-utils python3-docx python3-aiosmtpd
  libreoffice-writer-nogui
  qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run this script as root (it installs them with apt-get)." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# The Firebird server package asks for a SYSDBA password; answer it up front.
echo "firebird3.0-server shared/firebird/enabled boolean false" | debconf-set-selections || true
echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" | debconf-set-selections || true
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
