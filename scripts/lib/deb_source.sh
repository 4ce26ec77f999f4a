# Sourced by common.sh. Debian's source packages, for what the scripts build or fetch
# from them (libjpeg-turbo, libwebp, the camera test images).

# Makes the registry's source packages visible to apt: a deb-src entry for every deb
# entry of the Debian sources already configured, in a file of our own.
orvane_enable_deb_src() {
  local list=/etc/apt/sources.list.d/orvane-deb-src.sources
  local legacy=/etc/apt/sources.list.d/orvane-deb-src.list
  [ -f "$list" ] || [ -f "$legacy" ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  local f added=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q 'debian' "$f" || continue
    # deb822: the same stanzas, as source entries.
    sed -e 's/^Types:.*$/Types: deb-src/' "$f" | $sudo tee -a "$list" >/dev/null
    echo | $sudo tee -a "$list" >/dev/null
    added=1
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
    grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee "$legacy" >/dev/null
    added=1
  fi
  [ $added -eq 1 ] || { echo "no Debian package source found in /etc/apt to add source entries for" >&2; return 1; }
  $sudo apt-get update -qq
}

# Unpacks the source package (name=version, or the newest without a version) into the
# empty folder work and prints the folder of its sources (and nothing else on standard
# output). Fails with a message.
orvane_fetch_source() {
  local package=$1 work=$2
  orvane_enable_deb_src >&2 || return 1
  ( cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1 ) ||
    ( cd "$work" && apt-get source "$package" >&2 ) ||
    { echo "apt-get source $package failed" >&2; return 1; }
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "${package%%=*}-*" | head -n1)
  [ -n "$src" ] || { echo "${package%%=*} sources not unpacked in $work" >&2; return 1; }
  echo "$src"
}
