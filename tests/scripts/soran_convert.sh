#!/usr/bin/env bash
# soran-convert from the command line: books written, pages shown, and every failure told in
# one line on standard error with exit status 1, leaving no half-written book behind.
# Usage: soran_convert.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
build=$(cd "$1" && pwd)
tool="$build/tools/soran-convert"
sample="$(cd "$(dirname "$0")/../.." && pwd)/data/demo/SAMPLE.TXT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Runs the tool expecting failure: status 1, one line on stderr, no scratch file left.
expect_failure() {
  local what=$1; shift
  "$tool" "$@" >out.txt 2>err.txt
  local status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$what: $(wc -l <err.txt) lines on stderr: $(cat err.txt)"
  grep -q '^soran-convert: ' err.txt || fail "$what: message does not name the tool: $(cat err.txt)"
  ls | grep -q '\.\$\$\$$' && fail "$what: a scratch file was left: $(ls)"
  rm -f ./*.'$$$'
}

# --help
"$tool" --help >help.txt 2>&1 || fail "--help exits non-zero"
grep -q '^Usage: soran-convert SOURCE' help.txt || fail "--help does not show the usage"

# A book from the sample, by explicit name: four pages of 22 lines of 75 bytes.
"$tool" "$sample" BOOK.SRN >out.txt 2>err.txt || fail "conversion failed: $(cat err.txt)"
[ "$(cat out.txt)" = "BOOK.SRN: 4 pages" ] || fail "summary line: $(cat out.txt)"
[ "$(stat -c %s BOOK.SRN)" -eq $((4 * 22 * 75)) ] || fail "book size $(stat -c %s BOOK.SRN)"
[ "$(head -c 75 BOOK.SRN | tail -c 2 | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "lines do not end in CR LF"
grep -a -c '<<< Page   4 >>>' BOOK.SRN | grep -qx 1 || fail "no separator of page 4"
[ "$(stat -c %a BOOK.SRN)" = "$(umask -S >/dev/null; printf '%o' $((0666 & ~$(umask))))" ] ||
  fail "book permissions $(stat -c %a BOOK.SRN)"

# The default name: the source's base name with .SRN, in the current folder.
mkdir sub && (cd sub && "$tool" "$sample" >/dev/null) || fail "conversion by default name failed"
cmp -s sub/SAMPLE.SRN BOOK.SRN || fail "the default book differs or is missing"

# A book converted again gets the annotation file of its new text: none for a plain text, so
# an old one goes, and a link in its place goes without its target.
printf 'R 1 71 0 0 a\r\n' >OLD.RBY
"$tool" "$sample" OLD.SRN >/dev/null 2>err.txt || fail "conversion over an old annotation file failed: $(cat err.txt)"
[ -e OLD.RBY ] && fail "the old annotation file was kept with a book that has none"
echo "mine" >MINE.TXT && ln -s MINE.TXT OLD.RBY
"$tool" "$sample" OLD.SRN >/dev/null 2>err.txt || fail "conversion over a link at the annotation file failed"
[ -L OLD.RBY ] && fail "the link at the annotation file was kept"
[ "$(cat MINE.TXT)" = "mine" ] || fail "the target of the link was touched"
rm -f OLD.SRN MINE.TXT

# A page shown as vertical text in UTF-8, columns from the right, marks in vertical forms.
"$tool" --show-page 1 BOOK.SRN >page.txt 2>err.txt || fail "--show-page failed: $(cat err.txt)"
[ "$(wc -l <page.txt)" -eq 21 ] || fail "--show-page printed $(wc -l <page.txt) lines"
head -1 page.txt | grep -q '灯' || fail "the title does not start the first column"
grep -q '﹁' page.txt || fail "no vertical corner bracket on page 1"
"$tool" --show-page=4 BOOK.SRN | grep -q '︶' || fail "page 4 does not end the story"

# The settings change the book.
"$tool" --full-width --kanji-numerals --skip-leading-spaces --rule B "$sample" WIDE.SRN >/dev/null ||
  fail "conversion with every option failed"
cmp -s WIDE.SRN BOOK.SRN && fail "the options made no difference"
"$tool" --show-page 1 WIDE.SRN | grep -q '〇' || fail "no kanji numerals with --kanji-numerals"
"$tool" --rule=b "$sample" RULEB.SRN >/dev/null || fail "--rule=b refused"
cmp -s RULEB.SRN BOOK.SRN && fail "--rule B made no difference"

# A text of the public-domain library's convention: tidied unless told otherwise, and said so.
dashes=-------------------------------------------------------
printf '%s\r\n' "題名" "著者" "" "$dashes" "【テキスト中に現れる記号について】" "《》：ルビ" "$dashes" "" \
  "本文の漢字《かんじ》です。［＃「漢字」に傍点］" "［＃改ページ］" "次の頁" | iconv -f UTF-8 -t CP932 >NOTE.TXT
"$tool" NOTE.TXT AUTO.SRN >/dev/null 2>err.txt || fail "conversion of a noted text failed: $(cat err.txt)"
grep -q "notation" err.txt || fail "no line on stderr says the notation was tidied: $(cat err.txt)"
"$tool" --tidy-notation NOTE.TXT TIDY.SRN >/dev/null 2>err.txt || fail "--tidy-notation failed"
[ -s err.txt ] && fail "--tidy-notation still explains itself: $(cat err.txt)"
"$tool" --keep-notation NOTE.TXT KEEP.SRN >/dev/null 2>err.txt || fail "--keep-notation failed"
[ -s err.txt ] && fail "--keep-notation still explains itself: $(cat err.txt)"
cmp -s AUTO.SRN TIDY.SRN || fail "the recognised text was not tidied as --tidy-notation tidies it"
cmp -s KEEP.SRN TIDY.SRN && fail "--keep-notation made no difference"
# The tidied book has its readings and marks beside it, in NAME.RBY; the kept one has none, and
# a book made again without them loses the old file.
[ -f TIDY.RBY ] || fail "no annotation file beside the tidied book"
head -1 TIDY.RBY | grep -q '^; soran annotations 1'$'\r''$' || fail "TIDY.RBY does not begin with its header line"
iconv -f CP932 -t UTF-8 TIDY.RBY | grep -q '^R 1 [0-9]* [0-9]* [0-9]* かんじ'$'\r''$' || fail "no reading in TIDY.RBY: $(cat TIDY.RBY)"
grep -q '^E 1 [0-9]* [0-9]* [0-9]* 0'$'\r''$' TIDY.RBY || fail "no emphasis marks in TIDY.RBY: $(cat TIDY.RBY)"
cmp -s AUTO.RBY TIDY.RBY || fail "the recognised text got other annotations than --tidy-notation gives"
[ -e KEEP.RBY ] && fail "a book of the text as it stands has an annotation file"
cp TIDY.RBY AGAIN.RBY
"$tool" --keep-notation NOTE.TXT AGAIN.SRN >/dev/null 2>&1 || fail "converting again failed"
[ -e AGAIN.RBY ] && fail "the old annotation file stayed with a book made without annotations"
rm -f AGAIN.SRN
# An annotation file that cannot take its name (a folder stands there): the new book takes its
# own all the same, the old book's annotations are gone, and the run says what is missing.
printf 'old book\r\n' >FOLD.SRN && mkdir FOLD.RBY
expect_failure "a folder at the annotation file" --tidy-notation NOTE.TXT FOLD.SRN
grep -q "FOLD.SRN' is made, but its readings and marks are not" err.txt || fail "the missing annotations are not told: $(cat err.txt)"
cmp -s FOLD.SRN TIDY.SRN || fail "the new book did not take its name beside a folder at its annotation file"
[ -d FOLD.RBY ] || fail "the folder at the annotation file was touched"
rm -rf FOLD.SRN FOLD.RBY
# A book named through . and .. has its annotation file beside it all the same.
"$tool" --tidy-notation NOTE.TXT ./sub/../DOT.SRN >/dev/null 2>err.txt || fail "a book named through . and .. failed: $(cat err.txt)"
cmp -s DOT.RBY TIDY.RBY || fail "no annotation file beside a book named through . and .."
rm -f DOT.SRN DOT.RBY
# On the page 《 and ［ stand in their vertical forms ︽ and ﹇.
"$tool" --show-page 1 TIDY.SRN | grep -q '︽\|﹇\|記' && fail "notation is left in the tidied book"
"$tool" --show-page 1 KEEP.SRN | grep -q '︽' || fail "the readings are not in the kept book"
"$tool" --show-page 1 KEEP.SRN | grep -q '記' || fail "the legend is not in the kept book"
"$tool" --show-page 1 TIDY.SRN | grep -q '次' || fail "the text after the page break is lost"
"$tool" "$sample" PLAIN.SRN >/dev/null 2>err.txt && [ ! -s err.txt ] || fail "a plain text was said to be tidied"
cmp -s PLAIN.SRN BOOK.SRN || fail "a plain text was changed"
grep -q 'tidy-notation' help.txt && grep -q '改ページ' help.txt || fail "--help does not tell the notation options"

# Shift-JIS half-width katakana that happen to be valid UTF-8 (C8 BA) stay Shift-JIS.
printf 'Neko: \xC8\xBA\r\n' >NEKO.TXT
"$tool" NEKO.TXT NEKO.SRN >/dev/null 2>err.txt || fail "conversion of NEKO.TXT failed: $(cat err.txt)"
"$tool" --show-page 1 NEKO.SRN >page.txt || fail "--show-page of NEKO.SRN failed"
grep -q 'ﾈ' page.txt && grep -q 'ｺ' page.txt || fail "the katakana of NEKO.TXT were lost: $(tr -d ' \n' <page.txt)"
grep -q '〓' page.txt && fail "NEKO.TXT was read as UTF-8"

# A large UTF-8 source converts as a stream: memory stays flat, far below the size of the file.
{ printf '\xEF\xBB\xBF'; yes '吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。' | head -c 120000000; } >BIGUTF8.TXT
(ulimit -v 200000; TMPDIR="$work" exec "$tool" BIGUTF8.TXT BIGUTF8.SRN >out.txt 2>err.txt) ||
  fail "a UTF-8 source of 120 MB in 200 MB of memory: $(cat err.txt)"
grep -q '^BIGUTF8.SRN: [0-9]* pages$' out.txt || fail "no summary for BIGUTF8.SRN: $(cat out.txt)"
rm -f BIGUTF8.TXT BIGUTF8.SRN

# Many sources into one folder in one run: the same books as one run per source, one line for
# each failure while the others go on, and exit status 1 when any failed.
mkdir into other
cp "$sample" other/SAMPLE.TXT
"$tool" --into into "$sample" NEKO.TXT >out.txt 2>err.txt || fail "--into failed: $(cat err.txt)"
cmp -s into/SAMPLE.SRN BOOK.SRN || fail "--into made another book of the sample"
cmp -s into/NEKO.SRN NEKO.SRN || fail "--into made another book of NEKO.TXT"
[ "$(sort out.txt)" = "$(printf 'into/NEKO.SRN: 1 page\ninto/SAMPLE.SRN: 4 pages')" ] || fail "--into summary: $(cat out.txt)"
rm -f into/*
"$tool" --into into --rule B none.txt "$sample" other/SAMPLE.TXT NEKO.TXT >out.txt 2>err.txt
[ $? -eq 1 ] || fail "--into with failures did not exit with 1"
[ "$(wc -l <err.txt)" -eq 2 ] || fail "--into: $(wc -l <err.txt) failure lines: $(cat err.txt)"
grep -q "none.txt" err.txt || fail "--into: the missing source is not told"
grep -q "other/SAMPLE.TXT" err.txt || fail "--into: the second source of SAMPLE.SRN is not told"
cmp -s into/SAMPLE.SRN RULEB.SRN || fail "--into did not pass the options on"
[ -f into/NEKO.SRN ] || fail "--into stopped at a failure"
ls into | grep -q '\.SRN\.' && fail "--into left a scratch file: $(ls into)"
expect_failure "--into a missing folder" --into no-such-folder "$sample"
expect_failure "--into without sources" --into into

# Tidied texts converted together: each book and each annotation file as one run per text makes
# it, although the threads write their annotation files into the same folder at once.
corpus_sample="$(cd "$(dirname "$0")/../corpus/sample" && pwd)"
mkdir together alone
"$tool" --into together --tidy-notation "$corpus_sample"/*.txt >out.txt 2>err.txt ||
  fail "--into of tidied texts failed: $(cat err.txt)"
for text in "$corpus_sample"/*.txt; do
  "$tool" --into alone --tidy-notation "$text" >/dev/null 2>err.txt || fail "$text alone: $(cat err.txt)"
done
ls alone | grep -q '\.RBY$' || fail "no tidied text of the sample has annotations"
diff -r alone together >diff.txt || fail "--into of tidied texts: $(head -5 diff.txt)"

# A book that is the person's (clippings or phrases beside it, a record in the history of the
# current folder, where the program started there keeps it) is never replaced by another text:
# under the default name the new book takes the first free name and standard error says which;
# under a name given, or with --into, nothing is replaced. The same text converted again leaves
# its book as it was.
mkdir kept kept/other && cd kept
cp ../NEKO.TXT other/SAMPLE.TXT
"$tool" "$sample" >/dev/null 2>&1 || fail "kept: the first conversion failed"
cp SAMPLE.SRN ORIGINAL.SRN
printf 'x\r\n' >SAMPLE.CUT
"$tool" "$sample" >out.txt 2>err.txt || fail "kept: the same text again failed: $(cat err.txt)"
[ -s err.txt ] && fail "kept: the same text again said: $(cat err.txt)"
[ -e SAMPLE1.SRN ] && fail "kept: the same text again made SAMPLE1.SRN"
"$tool" other/SAMPLE.TXT >out.txt 2>err.txt || fail "kept: another text of the name failed: $(cat err.txt)"
[ "$(cat out.txt)" = "SAMPLE1.SRN: 1 page" ] || fail "kept: summary '$(cat out.txt)'"
[ "$(wc -l <err.txt)" -eq 1 ] && grep -q "'SAMPLE1.SRN'" err.txt || fail "kept: standard error: $(cat err.txt)"
cmp -s SAMPLE1.SRN ../NEKO.SRN || fail "kept: SAMPLE1.SRN is not the other text's book"
expect_failure "kept: a book named on the command line" other/SAMPLE.TXT SAMPLE.SRN
grep -q "not replaced" err.txt || fail "kept: the refusal does not say why: $(cat err.txt)"
expect_failure "kept: --into" --into . other/SAMPLE.TXT
cmp -s SAMPLE.SRN ORIGINAL.SRN || fail "kept: SAMPLE.SRN was changed"
rm SAMPLE.CUT
{ printf -- '-\r\n-\r\n-\r\n-\r\n'; printf '  2,  4,SAMPLE.SRN,x\r\n'; } >SORAN.DAT
expect_failure "kept by its record" other/SAMPLE.TXT SAMPLE.SRN
rm SORAN.DAT
"$tool" other/SAMPLE.TXT SAMPLE.SRN >/dev/null 2>err.txt || fail "kept: a book with nothing of its own was not replaced"
cmp -s SAMPLE.SRN ../NEKO.SRN || fail "kept: the book with nothing of its own is not the new one"
[ -e SORAN.DAT ] && fail "kept: looking for a record made SORAN.DAT"
cd ..

# Failures.
expect_failure "both notation options" --tidy-notation --keep-notation NOTE.TXT
expect_failure "no source" 
expect_failure "unknown option" --bogus "$sample"
expect_failure "bad rule" --rule C "$sample"
expect_failure "rule without value" "$sample" --rule
expect_failure "too many files" "$sample" A.SRN B.SRN
expect_failure "missing source" no-such-file.txt
expect_failure "source is a folder" sub
expect_failure "book in a missing folder" "$sample" no/such/folder/BOOK.SRN
expect_failure "book is a folder" "$sample" sub
cp "$sample" SELF.SRN
expect_failure "book replacing its source" SELF.SRN
cmp -s SELF.SRN "$sample" || fail "the source was touched"
expect_failure "page beyond the book" --show-page 5 BOOK.SRN
expect_failure "page zero" --show-page 0 BOOK.SRN
expect_failure "page not a number" --show-page x BOOK.SRN
expect_failure "page of a missing book" --show-page 1 none.SRN

# Sources and books that are not regular files are refused at once: a pipe nobody writes to,
# a device that never ends. `timeout` keeps a regression from hanging the suite.
mkfifo PIPE.TXT
ln -s /dev/zero ZERO.TXT
for hostile in PIPE.TXT ZERO.TXT; do
  for args in "$hostile" "--show-page 1 $hostile"; do
    # shellcheck disable=SC2086
    timeout 10 "$tool" $args >out.txt 2>err.txt
    status=$?
    [ "$status" -eq 124 ] && fail "soran-convert $args hangs"
    [ "$status" -eq 1 ] || fail "soran-convert $args: exit status $status, not 1"
    grep -q "cannot read '$hostile': not a regular file" err.txt || fail "soran-convert $args: $(cat err.txt)"
  done
done
ls | grep -q '\.\$\$\$$' && fail "a scratch file was left by a hostile source: $(ls)"
rm -f PIPE.TXT ZERO.TXT PIPE.SRN ZERO.SRN

# A write that fails part way (a file size limit, as on a full disk) keeps the earlier book.
for i in $(seq 60); do cat "$sample"; done >BIG.TXT
cp BOOK.SRN KEEP.SRN
(failures=0; ulimit -f 16; expect_failure "a full disk" BIG.TXT KEEP.SRN; exit $failures)
failures=$((failures + $?))
cmp -s KEEP.SRN BOOK.SRN || fail "the earlier book was damaged by a failed conversion"

# The scratch file: beside the book, under a name of its own (SR, six letters or digits, $$$), as
# the program names it. A run stopped by a signal removes it and leaves the earlier book as it
# was; a stale one left by a run killed outright stays where it is, and so does every file at a
# name that an older scratch file had (a person's file, a link, the source itself).
for i in $(seq 250); do cat "$sample"; done >CHUNK.TXT
for i in $(seq 100); do cat CHUNK.TXT; done >HUGE.TXT  # about 100 MB: time to stop the run
rm -f CHUNK.TXT
scratch_now() { ls | grep -E '^SR[0-9A-Z]{6}\.\$\$\$$' | head -1; }
for signal in INT TERM HUP; do
  cp BOOK.SRN HUGE.SRN
  "$tool" HUGE.TXT HUGE.SRN >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 2000); do s=$(scratch_now); [ -n "$s" ] && [ -s "$s" ] && break; sleep 0.005; done
  [ -n "$(scratch_now)" ] || fail "SIG$signal: the run made no scratch file to stop in"
  kill -s "$signal" "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  [ "$status" -gt 128 ] || fail "SIG$signal: the run ended with status $status, not by the signal"
  [ -n "$(scratch_now)" ] && fail "SIG$signal: the scratch file was left behind"
  cmp -s HUGE.SRN BOOK.SRN || fail "SIG$signal: the earlier book was touched"
done
head -c 5000 BOOK.SRN >'SR000000.$$$'  # what a run killed outright leaves
echo "my own notes" >'MINE.$$$'
cp BOOK.SRN TARGET.TXT
ln -s TARGET.TXT 'LINK.$$$'
cp BOOK.SRN 'NOTE.$$$'  # a source named as an older scratch name of its book
for book in STALE MINE LINK; do
  "$tool" "$sample" "$book.SRN" >/dev/null 2>err.txt || fail "$book: a file at a scratch name stopped the run: $(cat err.txt)"
  cmp -s "$book.SRN" BOOK.SRN || fail "$book: the book differs"
done
"$tool" 'NOTE.$$$' >/dev/null 2>err.txt || fail "a source named NOTE.\$\$\$ was not converted: $(cat err.txt)"
[ -s NOTE.SRN ] || fail "the book of NOTE.\$\$\$ was not written"
cmp -s 'NOTE.$$$' BOOK.SRN || fail "the source named as a scratch file was touched"
[ "$(head -c 5000 BOOK.SRN)" = "$(cat 'SR000000.$$$')" ] || fail "the stale scratch file was touched"
[ "$(cat 'MINE.$$$')" = "my own notes" ] || fail "a person's file at a scratch name was touched"
[ -L 'LINK.$$$' ] || fail "the link at a scratch name was removed"
cmp -s TARGET.TXT BOOK.SRN || fail "the target of a link at a scratch name was touched"
[ "$(ls | grep -c '\.\$\$\$$')" -eq 4 ] || fail "scratch files were left: $(ls)"
rm -f 'SR000000.$$$' 'MINE.$$$' 'LINK.$$$' 'NOTE.$$$' TARGET.TXT STALE.SRN MINE.SRN LINK.SRN NOTE.SRN
cp BOOK.SRN 'OLD.$$$'  # a book may have any name, that of an older scratch file too
"$tool" "$sample" 'OLD.$$$' >/dev/null 2>err.txt || fail "a book named OLD.\$\$\$ was not written: $(cat err.txt)"
cmp -s 'OLD.$$$' BOOK.SRN || fail "the book named OLD.\$\$\$ differs"
rm -f 'OLD.$$$'

# The book is on the disk before it takes its name: its scratch file is flushed, then renamed.
# (The leak checker of a sanitizer build cannot work under a tracer.)
if ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=fsync,fdatasync,rename,renameat,renameat2 -o trace.txt \
    "$tool" "$sample" SYNCED.SRN >/dev/null 2>&1; then
  renamed=$(grep -n -E 'rename.*SR[0-9A-Z]{6}\.\$\$\$".*SYNCED\.SRN' trace.txt | head -1)
  scratch=$(printf '%s' "$renamed" | grep -o -E 'SR[0-9A-Z]{6}\.\$\$\$' | head -1)
  renamed=${renamed%%:*}
  synced=
  [ -n "$scratch" ] && synced=$(grep -n -F "/$scratch>" trace.txt | grep -E 'f(data)?sync\(' | head -1 | cut -d: -f1)
  [ -n "$synced" ] || fail "the book was never flushed to the disk: $(cat trace.txt)"
  [ -n "$renamed" ] || fail "no rename of the scratch file seen: $(cat trace.txt)"
  [ -n "$synced" ] && [ -n "$renamed" ] && [ "$synced" -lt "$renamed" ] ||
    fail "the book was renamed before it was on the disk"
  # The same text again leaves its book as it is, and puts nothing on the disk for it.
  before=$(stat -c %i SYNCED.SRN)
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=fsync,fdatasync,rename,renameat,renameat2 -o again.txt \
    "$tool" "$sample" SYNCED.SRN >/dev/null 2>&1 || fail "the same text again failed"
  [ "$(stat -c %i SYNCED.SRN)" = "$before" ] || fail "the same text again replaced its book"
  # (A scratch file flushed is one renamed into place, as an annotation file is, not the book's.)
  [ "$(grep -c -E 'f(data)?sync\(.*\.\$\$\$>' again.txt)" -le "$(grep -c -E 'rename.*\.\$\$\$"' again.txt)" ] ||
    fail "the same text again flushed its scratch book: $(cat again.txt)"
  grep -q -E 'rename.*SYNCED\.SRN' again.txt && fail "the same text again renamed its book: $(cat again.txt)"
  rm -f again.txt
else
  echo "strace cannot trace here: the flush before the rename is not checked"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "soran-convert: all checks passed"
