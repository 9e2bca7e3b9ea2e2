#!/usr/bin/env python3
"""Compiler launcher that stores the game's text as Shift-JIS (code page 932).

The sources are UTF-8 and the program holds its narrow string literals as
CP932 bytes. GCC converts them itself (-fexec-charset=CP932); clang knows no
execution character set but UTF-8, so for clang CMake runs every compile
through this script:

  cp932_compile.py COMPILER ARGS... -o OBJECT -c SOURCE

1. the compiler preprocesses SOURCE (-E) and writes the dependency file as
   the ordinary compile would (-MD/-MT/-MF go to this step);
2. a translation unit whose preprocessed text has no literal to convert
   compiles from SOURCE as it is;
3. otherwise, in the preprocessed text, every ordinary narrow literal ("..."
   or '...', no u8/u/U/L prefix) gets its non-ASCII characters and universal
   character names (\u300C) as octal escapes of their CP932 bytes, and the
   compiler compiles that text. A plain piece joined to a prefixed one
   (u8"a" "b", "a" L"b") is of the prefixed one's encoding and stays as it is.
   This is what -fexec-charset=CP932 stores, down to the literals macros
   make (a test assertion's text); the line markers keep __FILE__, __LINE__,
   the debug information and the diagnostics on the original files.

Where the clang build cannot store what GCC stores, the launcher stops with
the file and line: a raw string with non-ASCII text, non-ASCII text in
asm(...) or an attribute, a name with a non-ASCII character (its __func__).

Run on its own, `cp932_compile.py --convert FILE` prints FILE converted, and
`cp932_compile.py --check-iconv` says whether iconv converts to CP932 (CMake
asks at configure time). The bytes come from iconv, the C library's
converter that GCC uses too; a character CP932 has no code for stops the
build, as it stops GCC's.
"""

import os
import re
import subprocess
import sys

# The tokens that decide where a literal starts: directive lines (line markers,
# #pragma), comments, raw strings (the delimiter may hold a quote: R""(a)""),
# numbers with digit separators (1'000), then string and character literals
# with their encoding prefix and user-defined suffix; a quote left alone (an
# apostrophe in an #error line) is skipped. A prefix is a prefix only when no
# identifier character comes before it (xu8"a" is the name xu8 and a plain
# literal); the quote itself may follow one (return"a", operator""_x). Then
# what tells where asm(...) and attributes are (their keywords, [[, brackets)
# and a non-ASCII character or character name outside every literal, which
# is part of a name.
TOKEN = re.compile(r"""
    (?P<directive>^[ \t]*\#(?:\\\n|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|[^\n])*)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?<![\w$])(?P<raw>(?P<raw_prefix>u8|u|U|L)?R"(?P<delimiter>[^()\\\s]{0,16})\(.*?\)(?P=delimiter)")
    (?P<raw_suffix>[^\W\d]\w*)?
  | (?<![A-Za-z0-9_.])(?P<number>\.?[0-9](?:[A-Za-z0-9_.]|'(?=[A-Za-z0-9_]))*)
  | (?:(?<![\w$])(?P<prefix>u8|u|U|L))?(?P<literal>"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')
    (?P<suffix>[^\W\d]\w*)?
  | (?<![\w$])(?P<keyword>asm|__asm|__asm__|__attribute|__attribute__|__declspec)(?![\w$])
  | (?P<open>\[[ \t\n]*\[|[(\[])
  | (?P<close>[)\]])
  | (?P<name>[^\x00-\x7f]|\\[uU])
""", re.S | re.X | re.M)


class ConvertError(Exception):
    """A stop: its message and, when it is at a place in the text, where."""
    def __init__(self, message, pos=None):
        super().__init__(message)
        self.message = message
        self.pos = pos


def pieces(body):
    """The literal's body as (text, None) runs kept as they are and
    (source, character) for each non-ASCII character or universal character
    name (\u30A2, \U000030A2, \u000A). Every other escape stays as it is."""
    i = 0
    while i < len(body):
        ch = body[i]
        if ch == "\\" and body[i + 1:i + 2] in ("u", "U"):
            digits = 4 if body[i + 1] == "u" else 8
            code = body[i + 2:i + 2 + digits]
            if (len(code) == digits and all(c in "0123456789abcdefABCDEF" for c in code)
                    and int(code, 16) <= 0x10FFFF and not 0xD800 <= int(code, 16) <= 0xDFFF):
                yield body[i:i + 2 + digits], chr(int(code, 16))
                i += 2 + digits
            else:
                yield body[i:i + 2], None  # not a character name: the compiler says so
                i += 2
        elif ch == "\\":
            yield body[i:i + 2], None
            i += 2
        elif ord(ch) >= 0x80:
            yield ch, ch
            i += 1
        else:
            yield ch, None
            i += 1


def not_utf8(text):
    """The byte that read_text kept as the character text where it is no
    UTF-8, or None."""
    return ord(text) - 0xDC00 if len(text) == 1 and 0xDC80 <= ord(text) <= 0xDCFF else None


def run_iconv(data):
    try:
        return subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=data, capture_output=True)
    except OSError as e:
        raise ConvertError("cannot run iconv, which converts the text to Shift-JIS (CP932): %s "
                           "(it is the C library's program; Debian: libc-bin)" % e.strerror)


def check_iconv():
    """Stops unless iconv converts to CP932: U+30A2 is 83 41 there."""
    done = run_iconv("\u30a2".encode("utf-8"))
    if done.returncode != 0 or done.stdout != b"\x83\x41":
        said = done.stderr.decode("utf-8", errors="replace").strip()
        raise ConvertError("iconv does not convert UTF-8 to CP932 (Shift-JIS): %s"
                           % (said or "U+30A2 came out as %s, not 83 41" % done.stdout.hex(" ")))


def iconv_cp932(characters):
    """Each non-ASCII character's CP932 bytes, converted by iconv (the C
    library's converter, the one GCC's -fexec-charset uses), or None without
    a code."""
    def run(chars):
        done = run_iconv("\n".join(chars).encode("utf-8", errors="surrogatepass"))
        return done.stdout.split(b"\n") if done.returncode == 0 else None
    chars = sorted(characters)
    codes = run(chars) if chars else []
    if codes is not None and len(codes) == len(chars):
        return dict(zip(chars, codes))  # 0x0A is never a byte of a CP932 character
    check_iconv()
    table = {}
    for ch in chars:
        one = run([ch])
        table[ch] = one[0] if one is not None and len(one) == 1 else None
    return table


def needs_converting(token):
    return not token.isascii() or "\\u" in token or "\\U" in token


# How a token's last group names its kind.
KIND = {"raw_suffix": "raw", "suffix": "literal"}


def literal_runs(text, start=0, end=None, directive=False):
    """The string and character literals of text[start:end] as the compiler
    takes them, as (matches, guarded) pairs: string literals with nothing but
    white space, comments and directive lines (line markers, #pragma) between
    them are the pieces of one literal; a character literal stands alone. The
    literals of a directive line are runs of that line. guarded: the run
    stands in asm(...) or an attribute ([[...]], __attribute__((...)),
    __declspec(...)). A name with a non-ASCII character stops."""
    run = []
    last = start
    depth = 0  # brackets and parentheses open
    guard = None  # the depth at which the asm(...) or attribute we are in ends
    keyword = False  # asm or an attribute keyword waits for its parenthesis
    for m in TOKEN.finditer(text, start, len(text) if end is None else end):
        kind = KIND.get(m.lastgroup, m.lastgroup)
        if kind == "literal" and m.group("literal")[0] == "'":
            kind = "character"
        if run and (text[last:m.start()].strip() or kind not in ("directive", "comment", "raw", "literal")):
            yield run, guard is not None
            run = []
        last = m.end()
        if kind == "directive":
            yield from literal_runs(text, text.index("#", m.start()) + 1, m.end(), True)
        elif kind in ("raw", "literal", "character"):
            if not (m.group("suffix") or m.group("raw_suffix") or "").isascii() and not directive:
                raise ConvertError(NON_ASCII_NAME, m.start())
            if kind == "character":
                yield [m], guard is not None
            else:
                run.append(m)
        elif kind == "keyword":
            keyword = True
        elif kind == "open":
            if guard is None and ((keyword and m.group(0) == "(") or len(m.group(0)) > 1):
                guard = depth
            keyword = keyword and m.group(0) != "("
            depth += 2 if len(m.group(0)) > 1 else 1
        elif kind == "close":
            depth -= 1
            if guard is not None and depth <= guard:
                guard = None
        elif kind == "name" and not directive:
            byte = not_utf8(m.group(0))
            raise ConvertError(NON_ASCII_NAME if byte is None else NOT_UTF8 % byte, m.start())
    if run:
        yield run, guard is not None


NON_ASCII_NAME = ("a name with a non-ASCII character: GCC stores the __func__ of such a name as "
                  "CP932 and the clang build cannot; use an ASCII name")
NOT_UTF8 = "byte 0x%02x is not UTF-8 (the sources are UTF-8)"


def encoding_prefix(m):
    return m.group("raw_prefix") if m.group("raw") is not None else m.group("prefix")


def ordinary_literals(text):
    """The ordinary narrow literals that need converting, as matches. A plain
    piece joined to a u8, u, U or L piece is of that piece's encoding and
    stays as it is (pieces of two prefixes are the compiler's own error); raw
    strings with non-ASCII text stop the build, and so does non-ASCII text in
    asm(...) or an attribute: GCC keeps it as UTF-8 in some of those places
    (asm, __attribute__((section))) and converts it in others ([[gnu::section]])."""
    for run, guarded in literal_runs(text):
        if any(encoding_prefix(m) for m in run):
            continue
        for m in run:
            if m.group("raw") is not None:
                if not m.group("raw").isascii():
                    raise ConvertError("a raw string with non-ASCII text; write it as an ordinary literal",
                                       m.start())
            elif needs_converting(m.group("literal")):
                characters = [ch for _, ch in pieces(m.group("literal")[1:-1]) if ch is not None]
                if guarded and not "".join(characters).isascii():
                    raise ConvertError("non-ASCII text in asm(...) or an attribute, which GCC does not "
                                       "store alike everywhere; write it in ASCII", m.start())
                yield m


LINE_MARKER = re.compile(r'^#(?: line)? (\d+) "((?:[^"\\]|\\.)*)"', re.M)


def where(text, pos, name):
    """file:line of pos, by the last line marker of the preprocessed text, or
    in the file name when the text has none."""
    marker = None
    for marker in LINE_MARKER.finditer(text, 0, pos):
        pass
    if marker is None:
        return "%s:%d" % (name, text.count("\n", 0, pos) + 1)
    line = int(marker.group(1)) + text.count("\n", marker.end(), pos) - 1
    return "%s:%d" % (marker.group(2), line)


def convert(text, name):
    """text (read from the file name) with the non-ASCII characters and
    character names of its ordinary narrow literals as octal escapes of their
    CP932 bytes (three digits, so that they never run on into the characters
    after them); u8, u, U and L literals keep their own encoding. A stop
    names the file and line."""
    try:
        return converted(text)
    except ConvertError as e:
        if e.pos is None:
            raise
        raise ConvertError("%s: %s" % (where(text, e.pos, name), e.message)) from None


def converted(text):
    if not needs_converting(text):
        return text
    literals = sorted(ordinary_literals(text), key=lambda m: m.start())
    first_use = {}
    for m in literals:
        for source, ch in pieces(m.group("literal")[1:-1]):
            if ch is not None and source == ch and not_utf8(ch) is not None:
                raise ConvertError(NOT_UTF8 % not_utf8(ch), m.start())
            if ch is not None:
                first_use.setdefault(ch, m.start())
    # CP932's first 128 codes are ASCII's: a character name of one (\u000A) is that byte.
    table = iconv_cp932(ch for ch in first_use if ord(ch) >= 0x80)
    table.update((ch, bytes([ord(ch)])) for ch in first_use if ord(ch) < 0x80)
    for ch, pos in sorted(first_use.items(), key=lambda item: item[1]):
        if table[ch] is None:
            raise ConvertError("U+%04X has no Shift-JIS (CP932) code" % ord(ch), pos)
    out = []
    last = 0
    for m in literals:
        token = m.group("literal")
        body = "".join(source if ch is None else "".join("\\%03o" % b for b in table[ch])
                       for source, ch in pieces(token[1:-1]))
        out += [text[last:m.start("literal")], token[0], body, token[0]]
        last = m.end("literal")
    out.append(text[last:])
    return "".join(out)


def split_command(args):
    """(the compile without its output, source and dependency options,
    the dependency options, the object, the source)."""
    rest, deps = [], []
    obj = source = None
    i = 0
    while i < len(args):
        a = args[i]
        if a == "-o":
            obj = args[i + 1]
            i += 2
        elif a == "-c" and i + 1 < len(args):
            source = args[i + 1]
            i += 2
        elif a in ("-MT", "-MF", "-MQ"):
            deps += args[i:i + 2]
            i += 2
        elif a in ("-MD", "-MMD"):
            deps.append(a)
            i += 1
        else:
            rest.append(a)
            i += 1
    return rest, deps, obj, source


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", errors="surrogateescape")


def compile_converted(args):
    rest, deps, obj, source = split_command(args)
    if obj is None or source is None:
        return subprocess.call(args)  # not a compile of one source: run it as it is
    preprocessed = obj + ".cp932.ii"
    try:
        status = subprocess.call(rest + deps + ["-E", "-o", preprocessed, source])
        if status != 0:
            return status
        text = read_text(preprocessed)
        try:
            converted = convert(text, source)
        except ConvertError as e:
            sys.stderr.write("error: %s\n" % e)
            return 1
        if converted == text:
            return subprocess.call(rest + ["-o", obj, "-c", source])
        with open(preprocessed, "wb") as f:
            f.write(converted.encode("utf-8", errors="surrogateescape"))
        # The include and macro options have done their work in the first step.
        return subprocess.call(rest + ["-Wno-unused-command-line-argument", "-o", obj, "-c", preprocessed])
    finally:
        if os.path.exists(preprocessed):
            os.remove(preprocessed)


def main():
    args = sys.argv[1:]
    if args == ["--check-iconv"] or (len(args) == 2 and args[0] == "--convert"):
        try:
            if args[0] == "--check-iconv":
                check_iconv()
            else:
                text = convert(read_text(args[1]), args[1])
                sys.stdout.buffer.write(text.encode("utf-8", errors="surrogateescape"))
        except ConvertError as e:
            sys.stderr.write("error: %s\n" % e)
            return 1
        return 0
    if not args:
        sys.stderr.write(__doc__)
        return 2
    return compile_converted(args)


if __name__ == "__main__":
    sys.exit(main())
