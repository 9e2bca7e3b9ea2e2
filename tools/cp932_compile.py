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

Run on its own, `cp932_compile.py --convert FILE` prints FILE converted.
The bytes come from iconv, the C library's converter that GCC uses too; a
character CP932 has no code for stops the build, as it stops GCC's.
"""

import os
import re
import subprocess
import sys

# The tokens that decide where a literal starts: directive lines (line markers,
# #pragma), comments, raw strings, numbers with digit separators (1'000), then
# string and character literals with their encoding prefix and user-defined
# suffix; a quote left alone (an apostrophe in an #error line) is skipped. A
# prefix is a prefix only when no identifier character comes before it (xu8"a"
# is the name xu8 and a plain literal); the quote itself may follow one
# (return"a", operator""_x).
TOKEN = re.compile(r"""
    (?P<directive>^[ \t]*\#(?:\\\n|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|[^\n])*)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?<![\w$])(?P<raw>(?P<raw_prefix>u8|u|U|L)?R"(?P<delimiter>[^()\\\s"]{0,16})\(.*?\)(?P=delimiter)")
    (?P<raw_suffix>[^\W\d]\w*)?
  | (?<![A-Za-z0-9_.])(?P<number>\.?[0-9](?:[A-Za-z0-9_.]|'(?=[A-Za-z0-9_]))*)
  | (?:(?<![\w$])(?P<prefix>u8|u|U|L))?(?P<literal>"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')
    (?P<suffix>[^\W\d]\w*)?
""", re.S | re.X | re.M)


class ConvertError(Exception):
    pass


def pieces(body):
    """The literal's body as (text, None) runs kept as they are and
    (source, character) for each non-ASCII character or universal character
    name (\u30A2, \U000030A2). Every other escape stays as it is."""
    i = 0
    while i < len(body):
        ch = body[i]
        if ch == "\\" and body[i + 1:i + 2] in ("u", "U"):
            digits = 4 if body[i + 1] == "u" else 8
            code = body[i + 2:i + 2 + digits]
            if (len(code) == digits and all(c in "0123456789abcdefABCDEF" for c in code)
                    and int(code, 16) <= 0x10FFFF):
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


def iconv_cp932(characters):
    """Each character's CP932 bytes, converted by iconv (the C library's
    converter, the one GCC's -fexec-charset uses), or None without a code."""
    def run(chars):
        data = "\n".join(chars).encode("utf-8", errors="surrogatepass")
        done = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=data, capture_output=True)
        return done.stdout.split(b"\n") if done.returncode == 0 else None
    chars = sorted(characters)
    codes = run(chars) if chars else []
    if codes is not None and len(codes) == len(chars):
        return dict(zip(chars, codes))  # 0x0A is never a byte of a CP932 character
    table = {}
    for ch in chars:
        one = run([ch])
        table[ch] = one[0] if one is not None and len(one) == 1 else None
    return table


def needs_converting(token):
    return not token.isascii() or "\\u" in token or "\\U" in token


def literal_runs(text, start=0, end=None):
    """The string and character literals of text[start:end] as the compiler
    takes them, as lists of matches: string literals with nothing but white
    space, comments and directive lines (line markers, #pragma) between them
    are the pieces of one literal; a character literal stands alone. The
    literals of a directive line are runs of that line."""
    run = []
    last = start
    for m in TOKEN.finditer(text, start, len(text) if end is None else end):
        if run and text[last:m.start()].strip():
            yield run
            run = []
        if m.group("directive") is not None:
            yield from literal_runs(text, text.index("#", m.start()) + 1, m.end())
        elif m.group("raw") is not None or (m.group("literal") or "'")[0] == '"':
            run.append(m)
        elif m.group("comment") is None:
            if run:
                yield run
                run = []
            if m.group("literal") is not None:
                yield [m]
        last = m.end()
    if run:
        yield run


def encoding_prefix(m):
    return m.group("raw_prefix") if m.group("raw") is not None else m.group("prefix")


def ordinary_literals(text):
    """The ordinary narrow literals that need converting, as matches. A plain
    piece joined to a u8, u, U or L piece is of that piece's encoding and
    stays as it is (pieces of two prefixes are the compiler's own error); raw
    strings with non-ASCII text stop the build."""
    for run in literal_runs(text):
        if any(encoding_prefix(m) for m in run):
            continue
        for m in run:
            if m.group("raw") is not None:
                if not m.group("raw").isascii():
                    raise ConvertError("%s: a raw string with non-ASCII text; write it as an ordinary "
                                       "literal" % where(text, m.start()))
            elif needs_converting(m.group("literal")):
                yield m


LINE_MARKER = re.compile(r'^#(?: line)? (\d+) "((?:[^"\\]|\\.)*)"', re.M)


def where(text, pos):
    """file:line of pos, by the last line marker of the preprocessed text."""
    marker = None
    for marker in LINE_MARKER.finditer(text, 0, pos):
        pass
    if marker is None:
        return "line %d" % (text.count("\n", 0, pos) + 1)
    line = int(marker.group(1)) + text.count("\n", marker.end(), pos) - 1
    return "%s:%d" % (marker.group(2), line)


def convert(text):
    """text with the non-ASCII characters of its ordinary narrow literals as
    octal escapes of their CP932 bytes (three digits, so that they never run
    on into the characters after them); u8, u, U and L literals keep their own
    encoding."""
    if not needs_converting(text):
        return text
    literals = sorted(ordinary_literals(text), key=lambda m: m.start())
    first_use = {}
    for m in literals:
        for _, ch in pieces(m.group("literal")[1:-1]):
            if ch is not None:
                first_use.setdefault(ch, m.start())
    table = iconv_cp932(first_use)
    for ch, pos in sorted(first_use.items(), key=lambda item: item[1]):
        if table[ch] is None:
            raise ConvertError("%s: U+%04X has no Shift-JIS (CP932) code" % (where(text, pos), ord(ch)))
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
            converted = convert(text)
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
    if len(sys.argv) == 3 and sys.argv[1] == "--convert":
        try:
            sys.stdout.write(convert(read_text(sys.argv[2])))
        except ConvertError as e:
            sys.stderr.write("error: %s\n" % e)
            return 1
        return 0
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    return compile_converted(sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
