#!/usr/bin/env python3
"""Fails when two test files of one folder define one name at file scope.

The test files of a folder are compiled several to a unit (tests/CMakeLists.txt,
HVT_TEST_UNITY), so whatever one file defines at file scope, in the global
namespace or an unnamed one, is seen by the files after it in its unit. Two
files that define one name then either stop compiling together or, worse,
compile with a call of one file reaching the other's helper (another overload,
or the same name found first), and which one it reaches depends on how the
files fall into units.

  file_scope_names.py [--self-test] [TESTS_DIR]

For each folder of TESTS_DIR (default: the folder above this script) it
reads every *_test.cpp and the test headers (under TESTS_DIR or tools/) that
they include, and fails, naming both files and the name, when
  - two test files define one name at file scope: a function, a variable, a
    type, an enumerator, a test fixture or test, an alias, a macro left
    defined; names inside a named namespace count with that namespace;
  - a test file defines a name that a test header included by a test file of
    its folder defines (a file that does not include the header meets the
    header's name only when it shares a unit with one that does), or one that
    such a header only declares (a function, an extern variable), unless the
    definition is that very function or variable's, at namespace scope with
    the declared parameters: a copy in an unnamed namespace or an overload
    takes the calls that another file of its unit means for the header's;
  - a test file has a using-directive in the global or an unnamed namespace
    (it reaches every later file of its unit).
A type or namespace alias repeated word for word, or a using-declaration of
the very thing the other name is (followed through the test headers), is no
collision.

It reads the files' declarations, not their meaning: a declaration it does
not take apart is left out rather than guessed at (a variable initialised
with parentheses reads as a function's declaration, which defines nothing).
--self-test first runs it on a small tree of its own with each kind of name.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOKEN = re.compile(r"""
    (?P<id>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[eEpP][+-]|[\w.]|'(?=\w))*)
  | (?P<punct>::|->|\.\.\.|<<=|>>=|<=>|<<|>>|<=|>=|==|!=|&&|\|\||\+\+|--|[-+*/%^&|!~=<>?:;,.(){}\[\]#])
""", re.VERBOSE)
RAW_STRING = re.compile(r"(?:u8|u|U|L)?R\"([^()\\\s]{0,16})\(")
WORD = re.compile(r"\w+")
CLASS_KEYS = {"class", "struct", "union", "enum"}
SKIPPED_WORDS = {"static", "inline", "constexpr", "consteval", "constinit", "const",
                 "volatile", "extern", "thread_local", "mutable", "unsigned", "signed",
                 "final", "override", "noexcept", "typename"}
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "FRIEND_TEST"}
INSTANTIATE_MACROS = {"INSTANTIATE_TEST_SUITE_P", "INSTANTIATE_TEST_CASE_P",
                      "INSTANTIATE_TYPED_TEST_SUITE_P", "TYPED_TEST_SUITE"}


def strip(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked (line breaks kept), and the file's macros: a list of
    (line, name, defined)."""
    out = []
    macros = []
    i, n = 0, len(text)
    line = 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            start = i
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 2
                    continue
                if text.startswith("/*", i):
                    end = text.find("*/", i + 2)
                    i = n if end < 0 else end + 2
                    continue
                if text.startswith("//", i):
                    while i < n and text[i] != "\n":
                        i += 1
                    break
                i += 1
            directive = text[start:i]
            m = re.match(r"#\s*(define|undef)\s+([A-Za-z_]\w*)", directive)
            if m:
                macros.append((line, m.group(2), m.group(1) == "define"))
            out.append(re.sub(r"[^\n]", " ", directive))
            line += directive.count("\n")
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            chunk = text[i:end]
            out.append(re.sub(r"[^\n]", " ", chunk))
            line += chunk.count("\n")
            i = end
            continue
        m = RAW_STRING.match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(1) + '"', m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            chunk = text[i:end]
            out.append('""' + re.sub(r"[^\n]", " ", chunk[2:]))
            line += chunk.count("\n")
            i = end
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            m = TOKEN.match(text, i)
            out.append(m.group(0))
            i = m.end()
            continue
        if c.isalpha() or c == "_":
            m = WORD.match(text, i)
            out.append(m.group(0))
            i = m.end()
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n - 1) - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out), macros


def tokenize(text):
    """(kind, value, line) for each token of stripped text."""
    result = []
    line = 1
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        if c in "\"'":
            j = text.find(c, i + 1)
            j = n - 1 if j < 0 else j
            result.append(("str", c * 2, line))
            i = j + 1
            continue
        m = TOKEN.match(text, i)
        if m is None:
            result.append(("punct", c, line))
            i += 1
            continue
        result.append((m.lastgroup, m.group(0), line))
        i = m.end()
    return result


class Definition:
    def __init__(self, name, line, kind, text=None, unnamed=False, params=None):
        self.name = name
        self.line = line
        # "name": a function, variable, type, enumerator or test of the file's
        # own; "alias": a type or namespace alias (text: what it names);
        # "using": a using-declaration (text: the name it brings in);
        # "macro"; "directive": a using-directive; "declared" (test headers
        # only): a function or an extern variable declared, not defined.
        self.kind = kind
        self.text = text
        self.unnamed = unnamed  # inside an unnamed namespace
        self.params = params    # a function's parameter types: "(double,int)"


def match_close(toks, i, open_, close):
    """Index of the token closing the bracket at toks[i]."""
    depth = 0
    while i < len(toks):
        v = toks[i][1]
        if v == open_:
            depth += 1
        elif v == close:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return len(toks) - 1


def declaration_end(toks, k, end):
    """Index of the `;` that ends the declaration going on at toks[k]."""
    depth = 0
    while k < end:
        v = toks[k][1]
        if toks[k][0] == "punct" and v in "([{":
            depth += 1
        elif toks[k][0] == "punct" and v in ")]}":
            depth -= 1
        elif v == ";" and depth == 0:
            break
        k += 1
    return k


def skip_template_header(stmt):
    """stmt without its leading `template <...>` headers."""
    while len(stmt) >= 2 and stmt[0][1] == "template" and stmt[1][1] == "<":
        depth = 0
        k = 1
        while k < len(stmt):
            v = stmt[k][1]
            if v == "<":
                depth += 1
            elif v == ">":
                depth -= 1
            elif v == ">>":
                depth -= 2
            elif v in "({[":
                k = match_close(stmt, k, v, {"(": ")", "{": "}", "[": "]"}[v])
            if depth <= 0 and v in (">", ">>"):
                break
            k += 1
        stmt = stmt[k + 1:]
    return stmt


def top_level(stmt):
    """Yield (index, value, bracket depth, angle depth) over the tokens of a
    declaration: a bracket itself at the depth outside it; angle brackets
    counted until the first top-level `=`."""
    depth = 0
    angle = 0
    seen_assign = False
    for k, (kind, v, _) in enumerate(stmt):
        if kind == "punct" and v in "([{":
            yield k, v, depth, angle
            depth += 1
            continue
        if kind == "punct" and v in ")]}":
            depth -= 1
            yield k, v, depth, angle
            continue
        if depth == 0 and not seen_assign and k > 0 and stmt[k - 1][1] != "operator":
            if v == "<":
                angle += 1
            elif v == ">" and angle > 0:
                angle -= 1
            elif v == ">>" and angle > 0:
                angle = max(0, angle - 2)
        if depth == 0 and angle == 0 and v == "=":
            seen_assign = True
        yield k, v, depth, angle


def qualified_name_before(stmt, k):
    """The possibly qualified name that ends just before stmt[k]."""
    parts = []
    j = k - 1
    while j >= 0:
        kind, v, _ = stmt[j]
        if kind == "id" and v not in SKIPPED_WORDS:
            parts.insert(0, v)
            j -= 1
            if j >= 0 and stmt[j][1] == "~":
                parts[0] = "~" + parts[0]
                j -= 1
            if j >= 0 and stmt[j][1] == "::":
                parts.insert(0, "::")
                j -= 1
                continue
            break
        if v == ">":
            # Foo<int>::Bar: step over the template arguments.
            depth = 0
            while j >= 0:
                if stmt[j][1] == ">":
                    depth += 1
                elif stmt[j][1] == "<":
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            j -= 1
            continue
        break
    name = "".join(parts).lstrip(":")
    return name or None


def declarators(stmt):
    """Names declared by a variable declaration's tokens (no body braces)."""
    names = []
    depth = 0
    angle = 0
    in_init = False
    for k, (kind, v, line) in enumerate(stmt):
        if kind == "punct" and v in "([{":
            if depth == 0 and not in_init and v in "[{":
                name = qualified_name_before(stmt, k)
                if name:
                    names.append((name, line))
                in_init = v == "{"
            depth += 1
            continue
        if kind == "punct" and v in ")]}":
            depth -= 1
            continue
        if depth:
            continue
        if not in_init:
            if v == "<":
                angle += 1
                continue
            if v == ">" and angle:
                angle -= 1
                continue
            if v == ">>" and angle:
                angle = max(0, angle - 2)
                continue
        if angle:
            continue
        if v == "=" and not in_init:
            name = qualified_name_before(stmt, k)
            if name:
                names.append((name, line))
            in_init = True
        elif v in (",", ";"):
            if not in_init:
                name = qualified_name_before(stmt, k)
                if name:
                    names.append((name, line))
            in_init = False
    seen = set()
    unique = []
    for name, line in names:
        if name not in seen:
            seen.add(name)
            unique.append((name, line))
    return unique


def parameter_types(stmt, k):
    """The parameter list's types at stmt[k] (`(`), names left out:
    `(std::ostream&,const Box&)`."""
    close = match_close(stmt, k, "(", ")")
    params = [[]]
    depth = 0
    for t in stmt[k + 1:close]:
        if t[1] in "([{<":
            depth += 1
        elif t[1] in ")]}>":
            depth -= 1
        if t[1] == "," and depth == 0:
            params.append([])
        else:
            params[-1].append(t)
    types = []
    for p in params:
        if len(p) > 1 and p[-1][0] == "id" and p[-1][1] not in SKIPPED_WORDS:
            p = p[:-1]
        types.append("".join(t[1] + (" " if t[0] == "id" else "") for t in p).strip())
    return "(" + ",".join(types) + ")"


class FileScope:
    """Walks a file's tokens, collecting what it defines at namespace scope."""

    def __init__(self, toks, declarations=False):
        self.toks = toks
        self.defs = []
        self.declarations = declarations  # collect declarations too

    def add(self, scope, name, line, kind="name", text=None, params=None):
        full = "::".join([s for s in scope if s] + [name])
        self.defs.append(Definition(full, line, kind, text, "" in scope, params))

    def declared(self, body, scope, line):
        """A declaration that defines nothing: its function or variables, as
        declared names."""
        if not self.declarations:
            return
        for k, v, depth, angle in top_level(body):
            if depth == 0 and angle == 0 and v == "=":
                break
            if depth == 0 and angle == 0 and v == "(":
                name = qualified_name_before(body, k)
                if name:
                    self.add(scope, name, line, "declared", params=parameter_types(body, k))
                return
        for name, nline in declarators(body + [("punct", ";", line)]):
            self.add(scope, name, nline, "declared")

    def run(self):
        self.block(0, len(self.toks), [])
        return self.defs

    def block(self, i, end, scope):
        """Declarations of a namespace body toks[i:end]."""
        toks = self.toks
        while i < end:
            start = i
            # Gather one declaration: up to `;` at depth 0, or a body.
            stmt_end = None
            k = i
            while k < end:
                v = toks[k][1]
                if toks[k][0] == "punct" and v in "([":
                    k = match_close(toks, k, v, ")" if v == "(" else "]") + 1
                    continue
                if v in (";", "{", "}"):
                    # `}`: a stray closing brace, skipped.
                    stmt_end = k
                    break
                k += 1
            if stmt_end is None:
                return
            stmt = toks[start:stmt_end]
            if toks[stmt_end][1] == "}":
                i = stmt_end + 1
                continue
            if toks[stmt_end][1] == ";":
                self.statement(stmt, scope)
                i = stmt_end + 1
                continue
            # A brace: a namespace, a type, a function, an initializer.
            i = self.braced(stmt, stmt_end, end, scope)

    def statement(self, stmt, scope):
        """A declaration ending in `;` with no braces before it."""
        if not stmt:
            return
        first = stmt[0][1]
        line = stmt[0][2]
        values = [t[1] for t in stmt]
        if first == "using":
            if len(stmt) > 1 and stmt[1][1] == "namespace":
                target = "".join(values[2:])
                if not any(scope):
                    self.add(scope, "using namespace " + target, line, "directive")
                return
            if "=" in values:
                eq = values.index("=")
                self.add(scope, values[eq - 1], line, "alias", " ".join(values[eq + 1:]))
                return
            self.add(scope, values[-1], line, "using", "".join(v for v in values[1:] if v != "typename"))
            return
        if first == "namespace" and "=" in values:
            eq = values.index("=")
            self.add(scope, values[eq - 1], line, "alias", "namespace " + " ".join(values[eq + 1:]))
            return
        if first == "typedef":
            name = None
            if "(" in values:
                k = values.index("(")
                for t in stmt[k + 1:]:
                    if t[0] == "id":
                        name = t[1]
                        break
            else:
                name = qualified_name_before(stmt, len(stmt))
            if name:
                self.add(scope, name, line, "alias", " ".join(values))
            return
        if first == "extern" and len(stmt) > 1 and stmt[1][0] == "id":
            self.declared(stmt[1:], scope, line)
            return
        if first in ("static_assert", "extern", "friend", "template", "asm"):
            return
        if stmt[0][0] == "id" and first in INSTANTIATE_MACROS and len(stmt) > 2:
            args = [t[1] for t in stmt[2:] if t[0] == "id"][:2]
            self.add(scope, first + "(" + ", ".join(args) + ")", line)
            return
        if stmt[0][0] == "id" and first.isupper() and len(stmt) > 1 and stmt[1][1] == "(":
            return  # another macro's use
        body = skip_template_header(stmt)
        if not body:
            return
        if body[0][1] in CLASS_KEYS:
            # A forward declaration, or `struct X x;` (rare): nothing defined
            # unless declarators follow the type's name.
            return
        # A function's declaration (a top-level paren before any `=`) defines
        # nothing; otherwise its declarators are variables.
        for k, v, depth, angle in top_level(body):
            if depth == 0 and angle == 0 and v == "=":
                break
            if depth == 0 and angle == 0 and v == "(":
                self.declared(body, scope, line)
                return
        for name, nline in declarators(body + [("punct", ";", line)]):
            self.add(scope, name, nline)

    def braced(self, stmt, brace, end, scope):
        """Handles a declaration whose next token toks[brace] is `{`; returns
        the index after it."""
        toks = self.toks
        close = match_close(toks, brace, "{", "}")
        values = [t[1] for t in stmt]
        line = stmt[0][2] if stmt else toks[brace][2]
        if stmt and values[0] == "namespace" or values[:2] == ["inline", "namespace"]:
            names = [v for t, v, _ in stmt if t == "id" and v not in ("namespace", "inline")]
            self.block(brace + 1, close, scope + ["::".join(names) if names else ""])
            return close + 1
        if stmt and values[0] == "extern" and len(values) == 2 and stmt[1][0] == "str":
            self.block(brace + 1, close, scope)
            return close + 1
        if not stmt:
            return close + 1
        if stmt[0][0] == "id" and values[0] in TEST_MACROS and len(values) >= 5:
            ids = [t[1] for t in stmt[2:] if t[0] == "id"]
            if len(ids) >= 2:
                self.add(scope, ids[0] + "_" + ids[1] + "_Test", line)
            return close + 1
        body = skip_template_header(stmt)
        bvalues = [t[1] for t in body]
        has_assign = any(d == 0 and a == 0 and v == "=" for _, v, d, a in top_level(body))
        if has_assign:
            return self.initializer(stmt, brace, end, scope)
        if body and bvalues[0] in CLASS_KEYS or (len(bvalues) > 1 and bvalues[0] == "typedef"
                                                 and bvalues[1] in CLASS_KEYS):
            typedef = bvalues[0] == "typedef"
            if typedef:
                body = body[1:]
                bvalues = bvalues[1:]
            key = bvalues[0]
            scoped = len(bvalues) > 1 and bvalues[1] in ("class", "struct")
            name = None
            k = 2 if scoped else 1
            while k < len(body):
                kind, v, _ = body[k]
                if v == "[" or (v in ("alignas", "__attribute__", "__declspec")):
                    while k < len(body) and body[k][1] not in ("]", ")"):
                        k += 1
                    k += 1
                    continue
                if kind == "id" and v != "final":
                    name = v
                    while k + 2 < len(body) and body[k + 1][1] == "::" and body[k + 2][0] == "id":
                        k += 2
                        name += "::" + body[k][1]
                    break
                if v in (":", "{"):
                    break
                k += 1
            if name:
                self.add(scope, name, line)
            if key == "enum" and not scoped:
                self.enumerators(brace + 1, close, scope)
            # Declarators after the body: `} kCases[] = {...};`.
            after = close + 1
            k = declaration_end(toks, after, end)
            rest = toks[after:k]
            if rest:
                if typedef:
                    for t in rest:
                        if t[0] == "id":
                            self.add(scope, t[1], t[2], "alias", "typedef " + (name or ""))
                else:
                    for dname, dline in declarators([("id", "T", line)] + rest + [("punct", ";", line)]):
                        self.add(scope, dname, dline)
            return k + 1
        # A function's body: the name before the first top-level paren.
        for k, v, depth, angle in top_level(body):
            if depth == 0 and angle == 0 and v == "operator":
                op = []
                for t in body[k + 1:]:
                    if t[1] == "(" and op:
                        break
                    op.append(t[1])
                prefix = qualified_name_before(body, k - 1) if k > 0 and body[k - 1][1] == "::" else None
                name = (prefix + "::" if prefix else "") + "operator" + "".join(op)
                # Operators overload on their operands' types: the
                # parameters' types are part of the name.
                self.add(scope, name + parameter_types(body, k + 1 + len(op)), line)
                return close + 1
            if depth == 0 and angle == 0 and v == "(" and stmt[0][0] == "id" and k == 1 and bvalues[0].isupper():
                return close + 1  # a macro with a body
            if depth == 0 and angle == 0 and v == "(":
                name = qualified_name_before(body, k)
                if name:
                    self.add(scope, name, line, params=parameter_types(body, k))
                return close + 1
        # `std::vector<int> kList{1, 2};`
        return self.initializer(stmt, brace, end, scope)

    def initializer(self, stmt, brace, end, scope):
        """A variable whose initializer holds braces: to its `;`."""
        toks = self.toks
        k = declaration_end(toks, brace, end)
        body = skip_template_header(stmt) + toks[brace:k]
        for name, line in declarators(body + [("punct", ";", toks[k - 1][2])]):
            self.add(scope, name, line)
        return k + 1

    def enumerators(self, i, end, scope):
        toks = self.toks
        expect = True
        depth = 0
        for kind, v, line in toks[i:end]:
            if v in "([{":
                depth += 1
            elif v in ")]}":
                depth -= 1
            elif depth == 0 and v == ",":
                expect = True
            elif depth == 0 and expect and kind == "id":
                self.add(scope, v, line)
                expect = False


def definitions(text, declarations=False):
    """What the text defines at file scope: Definitions, macros included
    (and with declarations, the functions and variables it only declares)."""
    stripped, macros = strip(text)
    defs = FileScope(tokenize(stripped), declarations).run()
    live = {}
    for line, name, defined in macros:
        if defined:
            live.setdefault(name, line)
        else:
            live.pop(name, None)
    for name, line in live.items():
        defs.append(Definition(name, line, "macro"))
    return defs


def included_headers(path, text, tests_dir, root):
    """The test headers a file includes (quoted includes found under the
    file's folder, TESTS_DIR or the project folder's tools/)."""
    found = []
    for name in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.MULTILINE):
        for base in (os.path.dirname(path), tests_dir, root):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                inside = candidate.startswith(tests_dir + os.sep) or \
                    candidate.startswith(os.path.join(root, "tools") + os.sep)
                if inside:
                    found.append(candidate)
                break
    return found


def check_folder(folder, tests_dir, root, read):
    """Problems of one folder's test files: a list of messages."""
    files = sorted(os.path.join(dp, f) for dp, _, fs in os.walk(folder)
                   for f in fs if f.endswith("_test.cpp"))
    if not files:
        return []
    rel = lambda p: os.path.relpath(p, root)
    problems = []
    owners = {}  # name -> [(file, Definition)]
    headers = {}
    for path in files:
        text = read(path)
        for d in definitions(text):
            if d.kind == "directive":
                problems.append(f"{rel(path)}:{d.line}: `{d.name}` at file scope reaches every later "
                                f"file of its unit: put it in a namespace of this file's own")
                continue
            owners.setdefault(d.name, []).append((path, d))
        todo = included_headers(path, text, tests_dir, root)
        while todo:
            h = todo.pop()
            if h in headers:
                continue
            htext = read(h)
            headers[h] = definitions(htext, declarations=True)
            todo.extend(included_headers(h, htext, tests_dir, root))
    header_owners = {}
    for h, defs in sorted(headers.items()):
        for d in defs:
            header_owners.setdefault(d.name, []).append((h, d))
    for where in header_owners.values():  # a header's definition before a declaration
        where.sort(key=lambda hd: hd[1].kind == "declared")

    def resolve(target, steps=0):
        """What a using-declaration's name denotes: the header definition
        it leads to, or the name itself when no test header defines it."""
        target = target.lstrip(":")
        for h, d in header_owners.get(target, []):
            if d.kind == "using" and steps < 8:
                return resolve(d.text, steps + 1)
            if d.kind == "alias":
                return ("alias", d.text)
            return (h, target)
        return ("elsewhere", target)

    def denotes(path, d):
        if d.kind == "alias":
            return ("alias", d.text)
        if d.kind == "using":
            return resolve(d.text)
        return (path, d.name)

    # Macros clash with any name spelt the same (a macro rewrites it).
    macro_names = {name for name, where in owners.items() if any(d.kind == "macro" for _, d in where)}
    for name, where in list(owners.items()):
        bare = name.split("::")[-1]
        if bare in macro_names and bare != name:
            owners.setdefault(bare, []).extend(where)
    for name, where in sorted(owners.items()):
        by_file = {}
        for path, d in where:
            by_file.setdefault(path, d)
        paths = sorted(by_file)
        # Each file against the first (one line for each further file).
        a = paths[0]
        da = by_file[a]
        for b in paths[1:]:
            db = by_file[b]
            if denotes(a, da) != denotes(b, db):
                problems.append(f"{rel(a)}:{da.line} and {rel(b)}:{db.line} both define `{name}` "
                                f"at file scope: give one of them a name of its own")
        for a in paths:
            da = by_file[a]
            for h, dh in header_owners.get(name, [])[:1]:
                if dh.kind == "declared":
                    # Only the definition of the very thing declared (at
                    # namespace scope, with the declared parameters) is no
                    # second name: an overload or a file's own copy in an
                    # unnamed namespace takes the calls of the other files of
                    # its unit that meant the header's.
                    if da.kind == "using" and denotes(a, da) == (h, name):
                        continue
                    if da.kind != "name" or da.unnamed or da.params != dh.params:
                        problems.append(f"{rel(a)}:{da.line} defines `{name}` at file scope, which "
                                        f"{rel(h)}:{dh.line} (included by the folder's tests) declares: "
                                        f"give the test file's a name of its own")
                    continue
                if denotes(a, da) != denotes(h, dh):
                    problems.append(f"{rel(a)}:{da.line} defines `{name}` at file scope, as does "
                                    f"{rel(h)}:{dh.line} (included by the folder's tests): "
                                    f"give the test file's a name of its own")
    return problems


def check(tests_dir):
    tests_dir = os.path.abspath(tests_dir)
    root = os.path.dirname(tests_dir)

    def read(path):
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            return f.read()

    problems = []
    for entry in sorted(os.listdir(tests_dir)):
        folder = os.path.join(tests_dir, entry)
        if os.path.isdir(folder):
            problems.extend(check_folder(folder, tests_dir, root, read))
    return problems


SELF_TEST_FILES = {
    "tests/support/shared.h": """
        #pragma once
        inline void ClearEffects() {}
        inline int FindType(int type) { return type; }
        void PlacePlayer(double x, double y, int moveMode);
        extern int SharedCounter;
        int DefinedByATest(int value);
        namespace harness {
        inline int Helper() { return 1; }
        using ::FindType;
        }
    """,
    "tests/x/a_test.cpp": r'''
        #include "support/shared.h"
        namespace {
        using namespace harness;
        const char *kText = "}{ // not a comment";
        char kQuote = '}';
        int kSeparated = 1'000'000;
        /* } */ // {
        struct Case { int a; } kCases[] = {{1}, {2}};
        enum { FirstKind, SecondKind = 3 };
        enum class Scoped { A, B };
        int Place(int a, int b = (1 > 0)) { return a + b; }
        template <class T, int N = 2> T Twice(T t) { return t * N; }
        std::vector<std::pair<int, int>> Pairs{{1, 2}};
        auto kLambda = [](int x) { return x; };
        class SharedFixture : public ::testing::Test {};
        using Alias = int;
        namespace fs = std::filesystem;
        constexpr int kOne = 1, kTwo = 2;
        int Declared(int);
        extern int Elsewhere;
        using harness::FindType;
        using harness::Helper;
        bool operator==(const Case &a, const Case &b) { return a.a == b.a; }
        std::ostream &operator<<(std::ostream &out, const Case &c) { return out; }
        }  // namespace
        namespace own { int Quiet() { return 0; } }
        TEST_F(SharedFixture, Runs) {}
        #define HVT_LEFT 1
        #define HVT_GONE 1
        #undef HVT_GONE
    ''',
    "tests/x/b_test.cpp": r'''
        namespace {
        const char *kRaw = R"x(} namespace { int kCases; )x";
        void ClearEffects() {}
        int Place(int a) { return a; }
        int kCases = 0;
        int SecondKind = 0;
        double Twice(double d) { return d; }
        int Pairs() { return 0; }
        int kLambda;
        struct SharedFixture {};
        using Alias = int;
        namespace fs = std::filesystem;
        int kTwo;
        int Declared(int);
        int Elsewhere;
        int Scoped;
        int HVT_LEFT_NOT;
        int HVT_GONE;
        int Quiet() { return 1; }
        void PlacePlayer(double, double, int) {}
        int SharedCounter = 0;
        using harness::Helper;
        using other::FindType;
        bool operator==(const Case &left, const Case &right) { return true; }
        std::ostream &operator<<(std::ostream &out, const Other &o) { return out; }
        }  // namespace
        namespace own { int Quiet() { return 2; } }
        TEST(SharedFixture, Runs) {}
        void Free() { int HVT_LEFT = 0; }
        int HVT_LEFT = 2;
        int DefinedByATest(int value) { return value; }
    ''',
}
SELF_TEST_EXPECTED = [
    "`using namespace harness`", "`ClearEffects`", "`Place`", "`kCases`", "`SecondKind`",
    "`Twice`", "`Pairs`", "`kLambda`", "`SharedFixture`", "`kTwo`", "`Scoped`",
    "`own::Quiet`", "`SharedFixture_Runs_Test`", "`HVT_LEFT`", "`FindType`",
    "`operator==(const Case &,const Case &)`", "`PlacePlayer`", "`SharedCounter`",
]
SELF_TEST_ABSENT = ["`Alias`", "`fs`", "`Declared`", "`Elsewhere`", "`HVT_GONE`", "`Quiet`",
                    "`kText`", "`kRaw`", "`FirstKind`", "`Free`", "`kSeparated`", "`kQuote`",
                    "`Helper`", "`harness::Helper`", "operator<<", "`DefinedByATest`"]


def self_test():
    """Runs the check on a small tree of its own: each listed name must be
    reported, with both files, and nothing else."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        for name, text in SELF_TEST_FILES.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("\n".join(l[8:] for l in text.splitlines()))
        problems = check(os.path.join(root, "tests"))
    failed = []
    for name in SELF_TEST_EXPECTED:
        hits = [p for p in problems if name in p]
        if not hits:
            failed.append(f"not reported: {name}")
        elif not any(("a_test.cpp" in p or "shared.h" in p) and "b_test.cpp" in p for p in hits) \
                and "using namespace" not in name:
            failed.append(f"reported without both files: {hits[0]}")
    for name in SELF_TEST_ABSENT:
        hits = [p for p in problems if name in p]
        if hits:
            failed.append(f"wrongly reported: {hits[0]}")
    for p in problems:
        if not any(name in p for name in SELF_TEST_EXPECTED):
            failed.append(f"unexpected report: {p}")
    for f in failed:
        print("self-test:", f)
    return not failed


def main(argv):
    args = [a for a in argv if a != "--self-test"]
    ok = True
    if "--self-test" in argv:
        ok = self_test()
    tests_dir = args[0] if args else os.path.join(HERE, "..")
    problems = check(tests_dir)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} file-scope name(s) of test files that would meet in one unit")
    return 0 if ok and not problems else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
