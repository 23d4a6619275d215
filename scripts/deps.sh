#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-charts-dev qt6-qpa-plugins libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qttest qml6-module-qtmultimedia qml6-module-qtcharts
  qml6-module-qtqml qml6-module-qtqml-models
  qcoro-qt6-dev qtkeychain-qt6-dev libcpp-httplib-dev nlohmann-json3-dev
  libxlsxwriter-dev libqrencode-dev libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libzip-dev libpoppler-cpp-dev poppler-utils
  qt6-webengine-dev qml6-module-qtwebengine
  xvfb xauth fonts-noto-core fonts-dejavu-core
  fonts-material-design-icons-iconfont fonts-noto-color-emoji
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
