#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need; does nothing when all are
# present.
#   scripts/deps.sh           installs what is missing, then checks
#   scripts/deps.sh --check   installs nothing; names what is missing and fails if anything is
#
# The check also follows the QML imports of our QML files through the modules' qmldir files
# (their import lines, which the engine loads with them): every module they reach must be on this machine, and must belong to a
# package on the list below or to one of its dependencies. A module that is here only because
# something else happened to install it would be missing on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."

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
  xvfb xauth libxtst-dev fonts-noto-core fonts-dejavu-core
  fonts-material-design-icons-iconfont fonts-noto-color-emoji
)

QML_DIR=/usr/lib/x86_64-linux-gnu/qt6/qml
[ -d "$QML_DIR" ] || QML_DIR=$(qtpaths6 --query QT_INSTALL_QML 2>/dev/null || echo "$QML_DIR")

missing_packages() {
  local -A installed=()
  local p
  while read -r p; do installed[$p]=1; done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null | awk '$1 == "ii" { print $2 }')
  for p in "${PACKAGES[@]}"; do
    [ -n "${installed[$p]:-}" ] || echo "$p"
  done
}

# The installed packages that the list brings in: the list and, recursively, what they depend on
# (the first installed alternative, virtual packages through their providers).
package_closure() {
  dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}|${Depends}, ${Pre-Depends}\n' |
    awk -F'|' -v roots="${PACKAGES[*]}" '
      $1 ~ /^ii/ {
        installed[$2] = 1; deps[$2] = $4
        n = split($3, pv, /, */)
        for (i = 1; i <= n; i++) { sub(/ .*/, "", pv[i]); if (pv[i] != "") provider[pv[i]] = provider[pv[i]] " " $2 }
      }
      END {
        n = split(roots, queue, " "); head = 1
        while (head <= n) {
          p = queue[head++]
          if (p in seen) continue
          seen[p] = 1
          if (!(p in installed)) {
            if (p in provider) { m = split(provider[p], pr, " "); for (i = 1; i <= m; i++) queue[++n] = pr[i] }
            continue
          }
          print p
          c = split(deps[p], groups, /, */)
          for (g = 1; g <= c; g++) {
            a = split(groups[g], alts, / *\| */)
            for (i = 1; i <= a; i++) {
              name = alts[i]; sub(/^ +/, "", name); sub(/[ :].*/, "", name)
              if (name == "") continue
              if ((name in installed) || (name in provider)) { queue[++n] = name; break }
            }
          }
        }
      }'
}

# The QML modules our QML files import, and everything their qmldir files import. A qmldir's
# "depends" lines are left out: they are hints for tools (the web engine names QtWebChannel, which
# Debian does not ship with it and a page without channels never loads).
qml_modules() {
  local -A seen=()
  local queue=() module dir
  mapfile -t queue < <(grep -rhoE '^\s*import\s+Qt[A-Za-z0-9.]*' src tests --include='*.qml' | awk '{print $2}' | sort -u)
  # The style the app sets in C++.
  queue+=(QtQuick.Controls.Material)
  while [ ${#queue[@]} -gt 0 ]; do
    module=${queue[0]}
    queue=("${queue[@]:1}")
    [ -n "${seen[$module]:-}" ] && continue
    seen[$module]=1
    echo "$module"
    dir="$QML_DIR/${module//.//}"
    [ -f "$dir/qmldir" ] || continue
    while read -r dep; do queue+=("$dep"); done < <(awk '$1 == "import" { print $2 }' "$dir/qmldir")
  done
}

# Debian names a QML module's package after the module: QtQml.Models is qml6-module-qtqml-models.
package_of_module() { local m=${1,,}; echo "qml6-module-${m//./-}"; }

check() {
  local problems=() module file owner
  mapfile -t missing < <(missing_packages)
  for p in "${missing[@]}"; do problems+=("package $p is not installed"); done
  local -A closure=()
  while read -r p; do closure[$p]=1; done < <(package_closure)
  local present=()
  while read -r module; do
    file="$QML_DIR/${module//.//}/qmldir"
    if [ -f "$file" ]; then
      present+=("$file")
    else
      problems+=("QML module $module is not installed (Debian package $(package_of_module "$module"))")
    fi
  done < <(qml_modules)
  if [ ${#present[@]} -gt 0 ]; then
    while read -r owner file; do
      owner=${owner%%[:,]*}
      module=${file#"$QML_DIR/"}
      module=${module%/qmldir}
      [ -n "${closure[$owner]:-}" ] || problems+=("QML module ${module//\//.} comes from $owner, which scripts/deps.sh does not install")
    done < <(dpkg-query -S "${present[@]}" 2>/dev/null | sed 's/: /\t/' | tr '\t' ' ')
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    echo "Missing for the build, the tests or the app:" >&2
    printf '  %s\n' "${problems[@]}" >&2
    return 1
  fi
}

if [ "${1:-}" = "--check" ]; then
  check
  exit
fi

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
check
