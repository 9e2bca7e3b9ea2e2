#!/usr/bin/env python3
"""Checks the clang build's text launcher (tools/cp932_compile.py) without
clang: its --convert on the cases of cp932_cases.inc gives the bytes each
case names (read from the converted text as clang reads it: a character
stays UTF-8, an escape is its value); the places where the clang build
cannot store what GCC stores stop with the file and line; without an iconv
that converts to CP932 it says so.

  cp932_compile_test.py [--gcc COMPILER]

With --gcc, COMPILER (GCC, with -fexec-charset=CP932) compiles the cases
too and its bytes must be the cases' bytes as well.
"""

import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest
import unittest.mock

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = os.path.join(HERE, "..", "..", "tools", "cp932_compile.py")
CASES = os.path.join(HERE, "cp932_cases.inc")
spec = importlib.util.spec_from_file_location("cp932_compile", LAUNCHER)
launcher = importlib.util.module_from_spec(spec)
spec.loader.exec_module(launcher)
GCC = None

SIMPLE_ESCAPES = {"'": 0x27, '"': 0x22, "?": 0x3F, "\\": 0x5C, "a": 0x07, "b": 0x08,
                  "f": 0x0C, "n": 0x0A, "r": 0x0D, "t": 0x09, "v": 0x0B}


def utf8(text):
    return text.encode("utf-8", errors="surrogateescape")


def ordinary_bytes(body):
    """An ordinary literal's body as clang stores it: escapes by their value,
    character names and characters as UTF-8."""
    out = bytearray()
    i = 0
    while i < len(body):
        if body[i] != "\\":
            out += utf8(body[i])
            i += 1
            continue
        esc = body[i + 1]
        if esc in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[esc])
            i += 2
        elif esc in "uU":
            digits = 4 if esc == "u" else 8
            out += utf8(chr(int(body[i + 2:i + 2 + digits], 16)))
            i += 2 + digits
        elif esc == "x":
            hex_digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:]).group(0)
            out.append(int(hex_digits, 16))
            i += 2 + len(hex_digits)
        else:
            octal = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            out.append(int(octal, 8))
            i += 1 + len(octal)
    return bytes(out)


LITERAL_START = re.compile(r'(u8|u|U|L)?(R?)"')
NAME = re.compile(r"[A-Za-z_]\w*")


def case_arguments(text, i):
    """The arguments of the CASE( whose parenthesis ends at text[i], up to
    its closing parenthesis: (argument texts, the bytes of each argument's
    string literals)."""
    args, values = [], []
    start, value, depth = i, bytearray(), 0
    while True:
        ch = text[i]
        literal = LITERAL_START.match(text, i)
        name = NAME.match(text, i)
        if text.startswith("//", i):
            i = text.index("\n", i)
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
        elif literal and literal.group(1) in ("u", "U", "L"):
            raise ValueError("a u, U or L literal in a case: %s" % text[i:i + 20])
        elif literal:
            if literal.group(2):
                delimiter = text[literal.end():text.index("(", literal.end())]
                body_start = literal.end() + len(delimiter) + 1
                body_end = text.index(")" + delimiter + '"', body_start)
                value += utf8(text[body_start:body_end])
                i = body_end + len(delimiter) + 2
            else:
                end = re.compile(r'"(?:[^"\\\n]|\\.)*"').match(text, literal.end() - 1).end()
                value += ordinary_bytes(text[literal.end():end - 1])
                i = end
        elif name:
            i = name.end()
        elif ch in "([{":
            depth += 1
            i += 1
        elif ch in ")]}" and depth > 0:
            depth -= 1
            i += 1
        elif (ch == "," and depth == 0) or ch == ")":
            args.append(text[start:i].strip())
            values.append(bytes(value))
            start, value = i + 1, bytearray()
            i += 1
            if ch == ")":
                return args, values
        else:
            i += 1


def cases_in(text):
    """{name: (expected bytes, bytes of the literals)} of the CASE lines."""
    cases = {}
    for m in re.finditer(r"^CASE\(", text, re.M):
        args, values = case_arguments(text, m.end())
        cases[args[0]] = (bytes.fromhex(values[1].decode("ascii")), values[2])
    return cases


def run_launcher(args, path=None):
    env = dict(os.environ)
    if path is not None:
        env["PATH"] = path
    return subprocess.run([sys.executable, LAUNCHER] + args, capture_output=True, env=env)


class ConvertedCases(unittest.TestCase):
    def assert_bytes_named(self, got):
        """got ({case: bytes}) holds every case of the file, each with the bytes it names."""
        expected = cases_in(launcher.read_text(CASES))
        self.assertEqual(sorted(got), sorted(expected))
        for name, (bytes_named, _) in expected.items():
            with self.subTest(name):
                self.assertEqual(got[name].hex(" "), bytes_named.hex(" "))

    def test_cases_hold_their_bytes(self):
        done = run_launcher(["--convert", CASES])
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        converted = cases_in(done.stdout.decode("utf-8", errors="surrogateescape"))
        self.assert_bytes_named({name: values[1] for name, values in converted.items()})

    def test_gcc_stores_the_same_bytes(self):
        if GCC is None:
            self.skipTest("no --gcc COMPILER given")
        harness = """
            #include <cstddef>
            #include <cstdio>
            #include <string_view>
            static void Print(const char *name, const void *data, std::size_t size) {
              std::printf("CASE(%s, \\"", name);
              for (std::size_t i = 0; i < size; ++i)
                std::printf(i ? " %02x" : "%02x", static_cast<const unsigned char *>(data)[i]);
              std::printf("\\", \\"\\")\\n");
            }
            template <class C, std::size_t N> void Put(const char *name, const C (&text)[N]) {
              Print(name, text, (N - 1) * sizeof(C));
            }
            void Put(const char *name, std::string_view text) { Print(name, text.data(), text.size()); }
            #define CASE(name, bytes, ...) Put(#name, __VA_ARGS__);
            int main() {
            #include "cp932_cases.inc"
            }
            """
        with tempfile.TemporaryDirectory() as tmp:
            source = os.path.join(tmp, "harness.cpp")
            with open(source, "w") as f:
                f.write(harness)
            program = os.path.join(tmp, "harness")
            subprocess.run([GCC, "-std=c++20", "-fexec-charset=CP932", "-w", "-I", HERE, source,
                            "-o", program], check=True)
            printed = subprocess.run([program], capture_output=True, check=True).stdout.decode("ascii")
        self.assert_bytes_named({name: values[0] for name, values in cases_in(printed).items()})


# Sources the clang build cannot store as GCC does: each stops with the file
# and line (the third line of each file) and says why.
STOPS = [
    ("raw_string", 'const char *s = R"(ア)";', "a raw string with non-ASCII text"),
    ("raw_delimiter_quote", 'const char *s = R""(ア)"";', "a raw string with non-ASCII text"),
    ("asm_statement", 'void f() { asm volatile("# ア" ::: "memory"); }', "non-ASCII text in asm(...)"),
    ("asm_label", 'extern int k asm("エ");', "non-ASCII text in asm(...)"),
    ("gnu_attribute", '__attribute__((section(".text.ア"))) void f() {}', "or an attribute"),
    ("attribute", '[[deprecated("ア")]] void f();', "or an attribute"),
    ("attribute_spaced", '[ [deprecated("\\u30A2")] ] void f();', "or an attribute"),
    ("name", "int ア = 0;", "a name with a non-ASCII character"),
    ("name_by_character_name", "int \\u30A2 = 0;", "a name with a non-ASCII character"),
    ("suffix", 'int operator""_ア(const char *, decltype(sizeof 0));', "a name with a non-ASCII character"),
    ("not_utf8", b'const char *s = "\xff";', "byte 0xff is not UTF-8"),
    ("no_cp932_code", 'const char *s = "\\u0080";', "U+0080 has no Shift-JIS (CP932) code"),
]


class Stops(unittest.TestCase):
    def stop_of(self, source, name="game.cpp"):
        """What the launcher says where source stops it: one process per
        case would take seconds, so they run here."""
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, name)
            with open(path, "wb") as f:
                f.write(source if isinstance(source, bytes) else source.encode("utf-8"))
            text = launcher.read_text(path)
        with self.assertRaises(launcher.ConvertError) as stop:
            launcher.convert(text, name)
        return str(stop.exception)

    def test_each_stop_names_file_and_line(self):
        for name, line, message in STOPS:
            with self.subTest(name):
                head = b"// one\n// two\n"
                said = self.stop_of(head + (line if isinstance(line, bytes) else line.encode("utf-8")))
                self.assertTrue(said.startswith("game.cpp:3: "), said)
                self.assertIn(message, said)

    def test_stop_in_preprocessed_text_names_the_source_line(self):
        said = self.stop_of('# 10 "stage/stage.cpp"\nint a;\nint ア;\n')
        self.assertTrue(said.startswith("stage/stage.cpp:11: a name"), said)

    def iconv_stop(self, path, source=None):
        """What the launcher says with PATH path when it checks iconv, or
        when it converts source."""
        with unittest.mock.patch.dict(os.environ, {"PATH": path}):
            if source is None:
                with self.assertRaises(launcher.ConvertError) as stop:
                    launcher.check_iconv()
                return str(stop.exception)
            return self.stop_of(source)

    def test_without_iconv_it_says_so(self):
        with tempfile.TemporaryDirectory() as empty:
            self.assertIn("cannot run iconv", self.iconv_stop(empty))
            self.assertIn("cannot run iconv", self.iconv_stop(empty, 'const char *s = "ア";'))
            # As a command: a plain message, no Python traceback.
            done = run_launcher(["--convert", CASES], empty)
            said = done.stderr.decode("utf-8", errors="replace")
            self.assertEqual(done.returncode, 1, said)
            self.assertTrue(said.startswith("error: cannot run iconv"), said)

    def test_iconv_without_cp932_says_so(self):
        with tempfile.TemporaryDirectory() as tmp:
            fake = os.path.join(tmp, "iconv")
            with open(fake, "w") as f:
                f.write("#!/bin/sh\necho \"iconv: conversion to 'CP932' is not supported\" >&2\nexit 1\n")
            os.chmod(fake, 0o755)
            said = ("iconv does not convert UTF-8 to CP932 (Shift-JIS): "
                    "iconv: conversion to 'CP932' is not supported")
            self.assertIn(said, self.iconv_stop(tmp))
            self.assertIn(said, self.iconv_stop(tmp, 'const char *s = "ア";'))
        launcher.check_iconv()  # the real one does


if __name__ == "__main__":
    if sys.argv[1:2] == ["--gcc"]:
        GCC = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
