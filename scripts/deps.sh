#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Usage: scripts/deps.sh [extra package ...]
# Root installs them; another user through sudo where it may use it (sudo
# works without a password, or the user is in the group "sudo" and a
# terminal can ask for the password). Otherwise it stops, naming the
# packages and the command to run as root.
set -euo pipefail
pkgs=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev "$@")
missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 &&
        { sudo -n true 2>/dev/null || { id -nG | grep -qw sudo && [ -t 0 ]; }; }; then
        SUDO=(sudo)
    else
        {
            echo "These Debian packages are missing: ${missing[*]}"
            echo "Install them as root, then run this again:"
            echo "    su - -c \"apt-get install ${missing[*]}\""
            echo "or, where you may use sudo:"
            echo "    sudo apt-get install ${missing[*]}"
        } >&2
        exit 1
    fi
fi
echo "Installing: ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
