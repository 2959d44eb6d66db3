#!/usr/bin/env bash
# Fetches and unpacks a Debian source package with an apt configuration of
# its own, so that the machine's apt sources, lists and caches stay as they
# are. The deb-src lines name the same mirrors and suites as the machine's own
# deb lines for this release. Everything is kept under the state folder; once a
# package is unpacked, asking for it again downloads nothing.
#   debian-source.sh [--refresh] PACKAGE[=VERSION] DESTDIR
# Prints the folder of the unpacked tree (DESTDIR/SOURCE-VERSION) on stdout.
# When a version cannot be fetched whole, the next lower one is tried; when
# none can, the highest whose upstream tarball came is unpacked alone, into
# DESTDIR/SOURCE-VERSION-upstream, with a warning.
#   --refresh           update the private source lists even if they exist
#   VARKELO_APT_STATE   where the private configuration lives
#                       (default: DESTDIR/../apt)
set -euo pipefail

refresh=
if [[ ${1:-} == --refresh ]]; then
  refresh=1
  shift
fi
if (($# != 2)); then
  echo "usage: $0 [--refresh] PACKAGE[=VERSION] DESTDIR" >&2
  exit 2
fi
request=$1
mkdir -p "$2"
dest=$(cd "$2" && pwd)
state=${VARKELO_APT_STATE:-$(dirname "$dest")/apt}
mkdir -p "$state"
state=$(cd "$state" && pwd)

need() {
  command -v "$1" >/dev/null || {
    echo "$0: needs $1 (Debian package $2)" >&2
    exit 1
  }
}
need apt-get apt
need dpkg-source dpkg-dev

# One builder at a time per state folder: the web and Windows builds may ask
# for the same package at once.
exec 9>"$state/lock"
flock 9

# --- The private sources list: deb-src beside each of the machine's deb entries
# for this release (one-line .list files and deb822 .sources files alike).
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || {
  echo "$0: cannot tell this system's release from /etc/os-release" >&2
  exit 1
}

machine_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    # deb [options] URI SUITE COMPONENT...
    awk '$1 == "deb" {
           options = ""
           i = 2
           if ($2 ~ /^\[/) {
             while (i <= NF) { options = options " " $i; if ($i ~ /\]$/) break; i++ }
             i++
             sub(/^ /, "", options)
           }
           uri = $i; suite = $(i + 1); components = ""
           for (j = i + 2; j <= NF; j++) { if ($j ~ /^#/) break; components = components " " $j }
           print options "\t" uri "\t" suite "\t" components
         }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    # Stanzas of "Field: value" lines; a line starting with a space continues
    # the field before it (an embedded key, which is dropped: the archive keys
    # apt trusts anyway then apply).
    awk -v RS= '{
           n = split($0, lines, "\n")
           types = ""; uris = ""; suites = ""; components = ""; signed = ""; enabled = "yes"
           field = ""
           for (k = 1; k <= n; k++) {
             line = lines[k]
             if (line ~ /^#/) continue
             if (line ~ /^[ \t]/) { if (field == "signed-by") signed = "embedded"; continue }
             field = tolower(line); sub(/:.*/, "", field)
             value = line; sub(/^[^:]*:[ \t]*/, "", value)
             if (field == "types") types = value
             else if (field == "uris") uris = value
             else if (field == "suites") suites = value
             else if (field == "components") components = value
             else if (field == "enabled") enabled = tolower(value)
             else if (field == "signed-by") signed = value
           }
           if (enabled == "no" || (" " types " ") !~ / deb /) next
           options = (signed != "" && signed != "embedded") ? "[signed-by=" signed "]" : ""
           nu = split(uris, u, /[ \t]+/); ns = split(suites, s, /[ \t]+/)
           for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++)
             if (u[a] != "" && s[b] != "") print options "\t" u[a] "\t" s[b] "\t " components
         }' "$file"
  done
}

list=$state/sources.list
{
  echo "# Made by debian-source.sh from this machine's apt sources; source packages only."
  machine_sources | awk -F'\t' -v release="$codename" \
    '$3 == release || index($3, release "-") == 1 {
       print "deb-src" ($1 == "" ? "" : " " $1) " " $2 " " $3 $4
     }' | sort -u
} >"$list.new"
if ! grep -q '^deb-src' "$list.new"; then
  echo "$0: found no Debian entries for $codename in the machine's apt sources" >&2
  exit 1
fi
if cmp -s "$list.new" "$list"; then
  rm "$list.new"
else
  mv "$list.new" "$list"
  rm -f "$state/updated"
fi

mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial"
apt_options=(
  -o "Dir::Etc::SourceList=$list"
  -o "Dir::Etc::SourceParts=$state/parts"
  -o "Dir::State=$state"
  -o "Dir::State::Lists=$state/lists"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "Dir::Cache=$state/cache"
  -o "Acquire::Languages=none"
  -o "APT::Get::List-Cleanup=true"
)
if [[ $(id -u) -eq 0 ]]; then
  # The download helper runs as this user instead of apt's own, which could
  # not write into a build folder owned by someone else.
  apt_options+=(-o "APT::Sandbox::User=root")
fi

update_lists() {
  echo "debian-source: updating the private source lists in $state" >&2
  apt-get "${apt_options[@]}" -q update >&2
  date -u +%FT%TZ >"$state/updated"
}
if [[ -n $refresh || ! -f $state/updated ]]; then
  update_lists
fi

# --- Which source package and version: the candidate, or the version asked for.
package=${request%%=*}
version=
[[ $request == *=* ]] && version=${request#*=}

versions() {
  # Every version any suite has (or only the one asked for), highest first in
  # dpkg's order, each after the source package's name, which may differ from
  # a binary package's name asked for.
  local name candidate lines=() i j swap
  while read -r name candidate; do
    [[ -n $version && $candidate != "$version" ]] && continue
    lines+=("$name $candidate")
  done < <(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
    awk '/^Package: / { p = $2 } /^Version: / { print p, $2 }' | sort -u)
  for ((i = 0; i < ${#lines[@]}; i++)); do
    for ((j = i + 1; j < ${#lines[@]}; j++)); do
      if dpkg --compare-versions "${lines[j]#* }" gt "${lines[i]#* }"; then
        swap=${lines[i]}
        lines[i]=${lines[j]}
        lines[j]=$swap
      fi
    done
  done
  ((${#lines[@]} > 0)) && printf '%s\n' "${lines[@]}"
}
mapfile -t candidates < <(versions || true)
if ((${#candidates[@]} == 0)) && [[ -z $refresh ]]; then
  # A version that came out since the lists were fetched.
  update_lists
  mapfile -t candidates < <(versions || true)
fi
if ((${#candidates[@]} == 0)); then
  echo "$0: no source package $request in $(grep -c '^deb-src' "$list") deb-src entries" >&2
  exit 1
fi

downloads=$dest/downloads
mkdir -p "$downloads"
# apt checks the files already there against the index's hashes and fetches
# only what is missing or damaged. It takes them from the first suite that
# lists the version, whose pool may lack a file that only the suite the
# version came from has (a security update's upstream signature), so on a
# failure each suite with that same version is tried in turn.
fetch() {
  (cd "$downloads" && apt-get "${apt_options[@]}" -q source --download-only "$1" >&2)
}
fetch_version() { # fetch_version SOURCE VERSION
  local source=$1 source_version=$2 plain_version=${2#*:} suite uris
  echo "debian-source: fetching $source $source_version" >&2
  fetch "$source=$source_version" && return 0
  # shellcheck disable=SC2013  # the suites are words
  for suite in $(awk '$1 == "deb-src" { print $(NF - 1) }' "$list" | sort -u); do
    # Lists the files still to fetch and says which ones are already here.
    uris=$(cd "$downloads" && apt-get "${apt_options[@]}" -q source --print-uris "$source/$suite" 2>&1) || continue
    grep -qF "${source}_$plain_version.dsc" <<<"$uris" || continue
    echo "debian-source: fetching $source $source_version from $suite" >&2
    fetch "$source/$suite" && return 0
  done
  return 1
}
# True when the .dsc and every upstream tarball it names are here with the
# hashes the .dsc gives (the .dsc itself was checked by apt).
upstream_here() { # upstream_here DSC
  local hash file found=
  while read -r hash _ file; do
    [[ $file == *.orig.tar.* || $file == *.orig-*.tar.* ]] || continue
    [[ $file == *.asc ]] && continue
    [[ -f $downloads/$file ]] || return 1
    [[ $(sha256sum "$downloads/$file" | cut -d ' ' -f 1) == "$hash" ]] || return 1
    found=1
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$1")
  [[ -n $found ]]
}

# The highest version that can be fetched whole. When the mirror has none
# whole, the highest whose upstream tarball came, unpacked without Debian's
# changes (said on stderr).
chosen=
upstream_only=
for candidate in "${candidates[@]}"; do
  read -r source source_version <<<"$candidate"
  plain_version=${source_version#*:} # the file names drop the epoch
  if [[ -f $dest/$source-$plain_version/.debian-source-unpacked ]]; then
    chosen=$candidate
    break
  fi
  if fetch_version "$source" "$source_version" &&
    [[ -f $downloads/${source}_$plain_version.dsc ]]; then
    chosen=$candidate
    break
  fi
  echo "debian-source: could not fetch $source $source_version whole" >&2
done
if [[ -z $chosen ]]; then
  for candidate in "${candidates[@]}"; do
    read -r source source_version <<<"$candidate"
    plain_version=${source_version#*:}
    dsc=$downloads/${source}_$plain_version.dsc
    if [[ -f $dsc ]] && upstream_here "$dsc"; then
      chosen=$candidate
      upstream_only=1
      echo "debian-source: WARNING: Debian's changes to $source $source_version could not be" \
        "fetched; unpacking its upstream tarball alone" >&2
      break
    fi
  done
fi
[[ -n $chosen ]] || {
  echo "$0: could not fetch any version of $package from any suite" >&2
  exit 1
}
read -r source source_version <<<"$chosen"
plain_version=${source_version#*:}
tree=$dest/$source-$plain_version
[[ -n $upstream_only ]] && tree=$tree-upstream
stamp=$tree/.debian-source-unpacked
dsc=$downloads/${source}_$plain_version.dsc

if [[ -f $stamp ]]; then
  echo "debian-source: $source $source_version already unpacked in $tree" >&2
  echo "$tree"
  exit 0
fi
rm -rf "$tree"
if [[ -n $upstream_only ]]; then
  mkdir -p "$tree"
  upstream=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc" | awk '$3 ~ /\.orig\.tar\./ && $3 !~ /\.asc$/ { print $3 }')
  tar -xf "$downloads/$upstream" -C "$tree" --strip-components=1
  echo "$source $source_version (upstream only)" >"$stamp"
  echo "$tree"
  exit 0
fi
# The hashes were checked by apt against the signed index; dpkg-source checks
# them again against the .dsc and applies Debian's patches.
dpkg-source --no-copy -x "$dsc" "$tree" >&2
echo "$source $source_version" >"$stamp"
echo "$tree"
