# shellcheck shell=bash
# Shell functions for the package checks (sourced): how a program is
# linked, and piped sessions of a package's programs compared byte for byte
# with those of a build.

# linked_static PROGRAM: ON when the ELF program has no program interpreter
# (PT_INTERP), OFF when it has one.
linked_static() {
  if readelf -lW "$1" | grep -q 'Requesting program interpreter'; then echo OFF; else echo ON; fi
}

# The sessions: the program, then its standard input.  They reach the
# root, the singularity, the "Divide by 0" fault (status 3 and standard
# error) and the input that runs out (status 1).
korven_sessions=(
  'KORVEN1|18\n1\nn\n20\n21\n0.0001\nx\n'
  'KORVEN1|18\n0.5\ns\n21\n0.1\nn\n21\n22\n21.3\n21.5\n0\nx\n'
  'KORVEN1|18\n1\nno\n'
  'KORVEN|2.5\n0.5\nn\n1\n4\n0.001\nx\n'
  'KORVEN|0\n1\n'
)

# add_program_sessions PROGRAM...: a session for each program besides,
# the tabulation of f from 0 by 1 until input runs out, so that every
# program of the list is run.
add_program_sessions() {
  local program entry
  for program in "$@"; do
    entry="$program|0\n1\n"
    [[ " ${korven_sessions[*]} " == *" $entry "* ]] || korven_sessions+=("$entry")
  done
}

# run_session DIR NAME INPUT COMMAND...: runs COMMAND with INPUT (with
# backslash escapes, as printf %b reads them) on standard input;
# DIR/NAME.out, .err and .status hold what it wrote and its exit status.
run_session() {
  local dir=$1 name=$2 input=$3
  shift 3
  local status=0
  printf %b "$input" | "$@" >"$dir/$name.out" 2>"$dir/$name.err" || status=$?
  echo "$status" >"$dir/$name.status"
}

# same_sessions REFERENCE_DIR CANDIDATE_DIR SUFFIX [RUNNER...]: every session
# of the programs in CANDIDATE_DIR (names ending in SUFFIX, started through
# RUNNER, e.g. an emulator) against those in REFERENCE_DIR.  Says which
# differ and returns 1 if any does.
same_sessions() {
  local reference=$1 candidate=$2 suffix=$3
  shift 3
  local work bad=0 i=0 entry program input part
  work=$(mktemp -d "${TMPDIR:-/tmp}/korven-sessions-XXXXXX")
  for entry in "${korven_sessions[@]}"; do
    program=${entry%%|*} input=${entry#*|} i=$((i + 1))
    run_session "$work" "want$i" "$input" "$reference/$program"
    run_session "$work" "got$i" "$input" "$@" "$candidate/$program$suffix"
    for part in out err status; do
      if ! cmp -s "$work/want$i.$part" "$work/got$i.$part"; then
        echo "FAIL: $candidate/$program$suffix, session $i ($input): standard ${part/status/exit status} differs:"
        cmp "$work/want$i.$part" "$work/got$i.$part" | head -1
        diff <(od -c "$work/want$i.$part") <(od -c "$work/got$i.$part") | head -6
        bad=1
      fi
    done
  done
  rm -rf "$work"
  [ "$bad" -eq 0 ] && echo "ok: ${#korven_sessions[@]} sessions of $candidate the same as $reference's"
  return "$bad"
}
