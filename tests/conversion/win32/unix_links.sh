#!/usr/bin/env bash
# Makes, afresh, a folder with Unix symbolic links under output names for the Windows
# tests under Wine, which cannot make one itself (its CreateSymbolicLinkW makes nothing):
#   BUILD/unix-links/folder/OUT.BIN  -> ../outside/victim (holding "precious")
#   BUILD/unix-links/folder/GONE.BIN -> ../outside/none   (a link to nowhere)
# and an output tree with links to folders planted in it:
#   BUILD/unix-links/tree/away   -> ../outside (a folder outside the tree)
#   BUILD/unix-links/tree/beside -> real       (a folder of the tree itself)
#   BUILD/unix-links/tree/nowhere -> ../outside/gone (a link to no folder)
# and output folders for pellam-convert's runs with -r -C, each with a link planted in the
# tree that a run mirrors there, and a tree of two folders whose names differ in letter
# case alone:
#   BUILD/unix-links/runs/away/game        -> ../../beyond/away  (a folder outside)
#   BUILD/unix-links/runs/below/game/sub   -> ../../../beyond/below
#   BUILD/unix-links/runs/nowhere/game     -> ../../beyond/gone  (no folder)
#   BUILD/unix-links/runs/cases/Sub/, BUILD/unix-links/runs/cases/SUB/
#   BUILD/unix-links/tree/real/
#   unix_links.sh BUILD
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD}")
links=$build/unix-links
rm -rf "$links"
mkdir -p "$links/folder" "$links/outside"
printf precious >"$links/outside/victim"
ln -s ../outside/victim "$links/folder/OUT.BIN"
ln -s ../outside/none "$links/folder/GONE.BIN"
mkdir -p "$links/tree/real"
ln -s ../outside "$links/tree/away"
ln -s real "$links/tree/beside"
ln -s ../outside/gone "$links/tree/nowhere"
mkdir -p "$links/beyond/away" "$links/beyond/below" "$links/runs/away" "$links/runs/below/game" \
  "$links/runs/nowhere" "$links/runs/cases/Sub" "$links/runs/cases/SUB"
ln -s ../../beyond/away "$links/runs/away/game"
ln -s ../../../beyond/below "$links/runs/below/game/sub"
ln -s ../../beyond/gone "$links/runs/nowhere/game"
