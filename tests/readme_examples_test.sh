#!/usr/bin/env bash
# The examples that README.md and the man pages show are run as written, and print what
# they show. An example is a block whose first line is a command after a "$ " prompt: in
# README.md a fenced block, in a man page an .EX/.EE block (read as man shows it). Every
# line after "$ " is a command, every other line what the commands before it print, on
# standard output and standard error together. Each block runs in a fresh folder of its
# own that holds the files that README.md names before its examples, made here: title.fx
# and game.fx, notes.txt, and the tree game/.
# Usage: readme_examples_test.sh SOURCE-FOLDER PELLAM-CONVERT MAKE-RESOURCE
set -uo pipefail

source_dir=$1
program_dir=$(cd "$(dirname "$2")" && pwd)
make_resource=$3
fail() { echo "FAIL: $*" >&2; failed=1; }
failed=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The files of the examples, into folder $1.
make_fixture() {
  local folder=$1
  mkdir -p "$folder/game/stage1" "$scratch/carried"
  local carried=$scratch/carried
  for ((line = 0; line < 13; ++line)); do printf 'Sorvath title line %02d..\n' "$line"; done >"$carried/title"
  head -c 5000 /dev/zero | tr '\0' 'G' >"$carried/game"
  printf 'intro.....' >"$carried/intro"
  head -c 5000 /dev/zero | tr '\0' 'M' >"$carried/map"
  "$make_resource" "$folder/title.fx" TITLE.TXT "$carried/title" &&
    "$make_resource" "$folder/game.fx" GAME.BIN "$carried/game" &&
    "$make_resource" "$folder/game/intro.fx" INTRO.TXT "$carried/intro" &&
    "$make_resource" "$folder/game/stage1/map.fx" MAP.BIN "$carried/map" || {
    echo "FAIL: cannot make the examples' files" >&2
    exit 1
  }
  printf 'notes on the game\n' >"$folder/notes.txt"
}

# The blocks of README.md that open with a prompt, each as its lines, a NUL after each block.
readme_blocks() {
  awk '
    /^```/ { if (inside) { if (runnable) printf "%c", 0; inside = 0 } else { inside = 1; first = 1; runnable = 0 } next }
    inside { if (first) { runnable = ($0 ~ /^\$ /); first = 0 } if (runnable) print }
  ' "$source_dir/README.md"
}

# The .EX blocks of a man page that open with a prompt, as man shows their text.
man_blocks() {
  awk '
    /^\.EX$/ { inside = 1; first = 1; runnable = 0; next }
    /^\.EE$/ { if (inside && runnable) printf "%c", 0; inside = 0; next }
    inside { if (first) { runnable = ($0 ~ /^\$ /); first = 0 } if (runnable) print }
  ' "$1" | sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e 's/\\(aq/'"'"'/g'
}

blocks_run=0
# Runs one block ($2, its lines) from where $1 names, in a fresh folder.
run_block() {
  local where=$1 block=${2%$'\n'}
  local folder=$scratch/run$blocks_run
  ((++blocks_run))
  make_fixture "$folder"
  local commands=() expected='' line
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      commands+=("${line#'$ '}")
    else
      expected+=$line$'\n'
    fi
  done <<<"$block"
  local script
  script=$(printf '%s\n' "${commands[@]}")
  local printed
  printed=$(cd "$folder" && PATH="$program_dir:$PATH" bash -c "$script" 2>&1 </dev/null; printf x)
  printed=${printed%x}
  if [[ $printed != "$expected" ]]; then
    fail "$where: the example"$'\n'"$script"$'\n'"printed:"$'\n'"$printed"$'\n'"where it shows:"$'\n'"$expected"
  fi
}

while IFS= read -r -d '' block; do
  run_block README.md "$block"
done < <(readme_blocks)
((blocks_run >= 1)) || fail "README.md has no example to run"
readme_run=$blocks_run
for page in "$source_dir"/packaging/debian/man/*.1; do
  while IFS= read -r -d '' block; do
    run_block "$(basename "$page")" "$block"
  done < <(man_blocks "$page")
done
((blocks_run > readme_run)) || fail "the man pages have no example to run"

((failed == 0)) || exit 1
echo "readme examples test passed: $blocks_run examples"
