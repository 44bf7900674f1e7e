#!/usr/bin/env bash
# The shells' completions of pellam-convert and of the window program pellam, installed
# into a scratch prefix where each shell looks for those of a system's packages, and driven
# as a user's shell drives them: bash through bash-completion's own loader and helpers,
# zsh's completion system in a pseudo-terminal (zpty), fish through its "complete -C". Each
# completes the options under their names, FILE as names ending in ".fx" and folders,
# -C's value as folders, and after pellam's --extract-here and --repack-here the files alone.
# A shell that is not installed is skipped, and said so.
# Usage: completions_test.sh CMAKE BUILD-DIR
set -euo pipefail

cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
# An install from the build folder writes its installed entries there: one at a time.
flock "$build/install.lock" "$cmake" --install "$build" --prefix "$prefix" >/dev/null
bash_file=$prefix/share/bash-completion/completions/pellam-convert
zsh_file=$prefix/share/zsh/vendor-completions/_pellam-convert
fish_file=$prefix/share/fish/vendor_completions.d/pellam-convert.fish
for file in "$bash_file" "$zsh_file" "$fish_file" "${bash_file%-convert}" "${zsh_file%-convert}" \
  "${fish_file%-convert.fish}.fish"; do
  [[ -f $file ]] || fail "not installed: ${file#"$prefix"/}"
done

# The folder the completions look at: resource files, names that are not "*.fx" (DATA.FX
# among them), a name with a space, and a folder.
files=$work/files
mkdir -p "$files/game"
touch "$files/a.fx" "$files/DATA.FX" "$files/notes.txt" "$files/with space.fx"
cd "$files"

# Expects the lines of what a shell offered to be Expected, in any order.
expect_offers() {
  local shell=$1 line=$2 expected=$3 offered=$4
  [[ $(sort <<<"$offered") == $(sort <<<"$expected") ]] ||
    fail "$shell offers for \"$line\": $(tr '\n' '|' <<<"$offered") (expected: $(tr '\n' '|' <<<"$expected"))"
}

window_options='-h --help -v --version --extract-here --repack-here'
# The window's options after which only files follow.
files_alone='--extract-here --repack-here'
every_option='-t --list -k --keep-old-files -O --to-stdout -r --recursive -C --directory= -j --jobs= --lirra --repack --name= --backup --no-backup --json -v --verbose -q --quiet -h --help --version'

# ---- bash: bash-completion's loader finds the file, its function completes ----
# Words: the command line as bash splits it for completion ("=" is a word of its own);
# Line: as typed, cursor at its end.
bash_offers() {
  local line=$1
  shift
  XDG_DATA_DIRS=$prefix/share BASH_COMPLETION_USER_DIR=$work/none bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    program=$2
    __load_completion "$program" || { echo "not loaded" >&2; exit 3; }
    registered=$(complete -p "$program") || exit 4
    function=${registered#*-F }
    function=${function%% *}
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}"' bash "$line" "$@"
}
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  expect_offers bash "pellam-convert -" "$(tr ' ' '\n' <<<"$every_option")" "$(bash_offers 'pellam-convert -' pellam-convert -)"
  expect_offers bash "pellam-convert --k" "--keep-old-files" "$(bash_offers 'pellam-convert --k' pellam-convert --k)"
  expect_offers bash "pellam-convert --dir" "--directory=" "$(bash_offers 'pellam-convert --dir' pellam-convert --dir)"
  expect_offers bash "pellam-convert " $'a.fx\nwith space.fx\ngame' "$(bash_offers 'pellam-convert ' pellam-convert '')"
  expect_offers bash "pellam-convert -v w" "with space.fx" "$(bash_offers 'pellam-convert -v w' pellam-convert -v w)"
  expect_offers bash "pellam-convert -C " "game" "$(bash_offers 'pellam-convert -C ' pellam-convert -C '')"
  expect_offers bash "pellam-convert -j " "" "$(bash_offers 'pellam-convert -j ' pellam-convert -j '')"
  expect_offers bash "pellam-convert --directory=" "game" \
    "$(bash_offers 'pellam-convert --directory=' pellam-convert --directory = '')"
  expect_offers bash "pellam -" "$(tr ' ' '\n' <<<"$window_options")" "$(bash_offers 'pellam -' pellam -)"
  expect_offers bash "pellam --ex" "--extract-here" "$(bash_offers 'pellam --ex' pellam --ex)"
  expect_offers bash "pellam --rep" "--repack-here" "$(bash_offers 'pellam --rep' pellam --rep)"
  expect_offers bash "pellam " $'a.fx\nwith space.fx\ngame' "$(bash_offers 'pellam ' pellam '')"
  for option in $files_alone; do
    expect_offers bash "pellam $option " $'a.fx\nwith space.fx\ngame' \
      "$(bash_offers "pellam $option " pellam "$option" '')"
    expect_offers bash "pellam $option -" "" "$(bash_offers "pellam $option -" pellam "$option" -)"
  done
  expect_offers bash "pellam -- -" "" "$(bash_offers 'pellam -- -' pellam -- -)"
else
  echo "SKIPPED: bash completion: bash-completion is not installed"
fi

# ---- zsh: compinit finds the function in the vendor folder; completion in a terminal ----
# What zsh shows after Line and a Tab: the line as completed, and any list below it,
# with the terminal's escapes taken out. The line is cleared once each SHOWN has come on
# the terminal (with keys already waiting, zsh would not draw the list); a minute at most.
zsh_offers() { # LINE SHOWN...
  timeout 60 zsh -f -c '
    zmodload zsh/zpty
    zpty shell "zsh -f -i"
    zpty -w shell "PS1=\"> \"; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; zstyle \":completion:*\" menu no; LISTMAX=10000; print READY"
    zpty -r -m shell ready "*READY*"
    zpty -n -w shell "$2"$'"'"'\t'"'"'
    shown=
    for wanted in "${@:3}"; do
      until [[ $shown == *"$wanted"* ]]; do
        zpty -r -m shell chunk "*${(b)wanted[-1]}"
        shown+=$chunk
      done
    done
    zpty -n -w shell $'"'"'\C-u'"'"'
    zpty -w shell "print DONE"
    zpty -r -m shell said "*DONE*"
    print -r -- "$shown$said"
    zpty -d shell' zsh "$prefix/share/zsh/vendor-completions" "$@" |
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\r//g; s/.\x08//g'
}
if command -v zsh >/dev/null; then
  said=$(zsh_offers 'pellam-convert --k' old-files)
  grep -qF 'pellam-convert --keep-old-files' <<<"$said" || fail "zsh completes \"--k\" as: $said"
  said=$(zsh_offers 'pellam-convert ' a.fx 'space.fx' game)
  for offered in a.fx 'with\ space.fx' game/; do
    grep -qF -- "$offered" <<<"$said" || fail "zsh does not offer $offered: $said"
  done
  for refused in DATA.FX notes.txt; do
    if grep -qF -- "$refused" <<<"$said"; then fail "zsh offers $refused: $said"; fi
  done
  said=$(zsh_offers 'pellam-convert -C ' game)
  grep -qF 'pellam-convert -C game/' <<<"$said" || fail "zsh completes -C's folder as: $said"
  said=$(zsh_offers 'pellam-convert -' $(for option in $every_option; do echo "${option%=}"; done))
  for option in $every_option; do
    grep -qF -- "${option%=}" <<<"$said" || fail "zsh does not offer $option: $said"
  done
  said=$(zsh_offers 'pellam --ex' here)
  grep -qF 'pellam --extract-here' <<<"$said" || fail "zsh completes pellam's \"--ex\" as: $said"
  said=$(zsh_offers 'pellam --rep' here)
  grep -qF 'pellam --repack-here' <<<"$said" || fail "zsh completes pellam's \"--rep\" as: $said"
  for option in $files_alone; do
    said=$(zsh_offers "pellam $option " a.fx 'space.fx' game)
    for offered in a.fx 'with\ space.fx' game/; do
      grep -qF -- "$offered" <<<"$said" || fail "zsh does not offer $offered after $option: $said"
    done
    if grep -qF -- '--version' <<<"$said"; then fail "zsh offers options after $option: $said"; fi
  done
else
  echo "SKIPPED: zsh completion: zsh is not installed"
fi

# ---- fish: the vendor folder on its path, the program on PATH ----
fish_offers() {
  PATH=$prefix/bin:$PATH XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    fish -c "set -p fish_complete_path $prefix/share/fish/vendor_completions.d; complete -C '$1'" | cut -f 1
}
if command -v fish >/dev/null; then
  expect_offers fish "pellam-convert --k" "--keep-old-files" "$(fish_offers 'pellam-convert --k')"
  expect_offers fish "pellam-convert " $'a.fx\nwith space.fx\ngame/' "$(fish_offers 'pellam-convert ')"
  expect_offers fish "pellam-convert -C " "game/" "$(fish_offers 'pellam-convert -C ')"
  expect_offers fish "pellam-convert --directory=" "--directory=game/" "$(fish_offers 'pellam-convert --directory=')"
  expect_offers fish "pellam-convert -j " "" "$(fish_offers 'pellam-convert -j ')"
  offered=$(fish_offers 'pellam-convert -')
  for option in $every_option; do
    [[ $option == -? ]] && continue  # fish offers a short option once a long one is chosen
    grep -qx -- "${option%=}" <<<"$offered" || fail "fish does not offer $option: $(tr '\n' '|' <<<"$offered")"
  done
  expect_offers fish "pellam --ex" "--extract-here" "$(fish_offers 'pellam --ex')"
  expect_offers fish "pellam --rep" "--repack-here" "$(fish_offers 'pellam --rep')"
  expect_offers fish "pellam " $'a.fx\nwith space.fx\ngame/' "$(fish_offers 'pellam ')"
  for option in $files_alone; do
    expect_offers fish "pellam $option " $'a.fx\nwith space.fx\ngame/' "$(fish_offers "pellam $option ")"
    expect_offers fish "pellam $option -" "" "$(fish_offers "pellam $option -")"
  done
  offered=$(fish_offers 'pellam -')
  for option in $window_options; do
    [[ $option == -? ]] && continue
    grep -qx -- "$option" <<<"$offered" || fail "fish does not offer pellam's $option: $(tr '\n' '|' <<<"$offered")"
  done
else
  echo "SKIPPED: fish completion: fish is not installed"
fi
echo "completions test passed"
