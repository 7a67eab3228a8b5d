#!/usr/bin/env bash
# The set-up command: installs what a fresh Debian 12 machine lacks to build
# Vendrel with its windows, builds the program alone (no tests, no
# benchmarks) with its windows' module, installs both and converts the
# bundled example.
#
#   bash tools/setup.sh [--prefix DIR] [--no-windows]
#
# The prefix is /usr/local for root and ~/.local for anybody else; the
# program goes to DIR/bin, its windows' module to DIR/lib/vendrel, the user
# guide to DIR/share/doc/vendrel.  The windows need wxWidgets 3.2 (Debian's
# libwxgtk3.2-dev to build them, libwxgtk3.2-1 to run them; librsvg2-common
# draws the icons of the toolkit's theme); --no-windows installs none of it
# and builds the command-line program alone.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: bash tools/setup.sh [--prefix DIR] [--no-windows]"
if [ "$(id -u)" -eq 0 ]; then prefix=/usr/local; else prefix="$HOME/.local"; fi
windows=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      prefix=$2; shift 2 ;;
    --prefix=*) prefix=${1#--prefix=}; shift ;;
    --no-windows) windows=no; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

packages=(g++ cmake make)
if [ "$windows" = yes ]; then
  packages+=(libwxgtk3.2-dev libwxgtk3.2-1 librsvg2-common)
  # Also after a set-up with --no-windows in the same build folder.
  configure=(-DCMAKE_DISABLE_FIND_PACKAGE_wxWidgets=OFF)
else
  # Left out even where wxWidgets is installed.
  configure=(-DCMAKE_DISABLE_FIND_PACKAGE_wxWidgets=ON)
fi
bash tools/install_packages.sh "${packages[@]}"

echo "=== building vendrel ==="
cmake -S . -B build/program -DCMAKE_BUILD_TYPE=Release -DVENDREL_TESTS=OFF -DVENDREL_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${configure[@]}" > /dev/null
cmake --build build/program -j "$(nproc)"
module=build/program/vendrel-windows.so
if [ "$windows" = yes ] && [ ! -s "$module" ]; then
  echo "The windows' module was not built: wxWidgets 3.2 was not found." >&2
  echo "Install libwxgtk3.2-dev, or run bash tools/setup.sh --no-windows for the command-line program alone." >&2
  exit 1
fi
echo "=== installing into $prefix ==="
cmake --install build/program
if [ "$windows" = no ]; then
  # A module an earlier set-up installed would still open the windows.
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' build/program/CMakeCache.txt)
  rm -f "$prefix/${libdir:-lib}/vendrel/vendrel-windows.so"
fi

echo "=== converting examples/quarterly_report.txt ==="
"$prefix/bin/vendrel" examples/quarterly_report.txt < /dev/null
echo "Written: $(pwd)/examples/quarterly_report.html"

if [ "$windows" = yes ]; then
  echo "Its windows open when it is started on a desktop without a file: vendrel"
else
  echo "Built without its windows (--no-windows): vendrel is the command-line program."
fi

case ":$PATH:" in
  *":$prefix/bin:"*) echo "vendrel is installed as $prefix/bin/vendrel" ;;
  *)
    echo "vendrel is installed as $prefix/bin/vendrel, but $prefix/bin is not on your PATH yet."
    echo "For this shell:"
    echo "  export PATH=\"$prefix/bin:\$PATH\""
    if [ "$prefix" = "$HOME/.local" ]; then
      echo "Debian's ~/.profile puts ~/.local/bin on the PATH from your next login on."
    else
      echo "For later logins:"
      echo "  echo 'export PATH=\"$prefix/bin:\$PATH\"' >> ~/.profile"
    fi
    ;;
esac
