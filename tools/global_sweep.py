#!/usr/bin/python3
"""Lists the game's globals that nothing in the game writes or nothing reads.

Every namespace-scope variable that is not declared const, and every field of
the record types that such variables hold (tables of slots, the player
record, ...), is looked up in every game source (all folders but tests/ and
tools/). Each use is classed as

  w  a write: the left side of =, a compound assignment, ++ or --;
  e  an escape: its address taken, bound to a non-const reference or passed
     as a non-const pointer (it may be written or read through that);
  i  its address in a table at namespace scope (the stage-start value table,
     the resident-picture and sound tables that their loaders fill);
  r  anything else: a read.

A variable or field is printed as
  NW  never written by the game: no write but ones that store its declared
      value again (a reset), and no escape; "(resets N)" counts the resets;
      "(in a table)": its address is in a table at namespace scope, which a
      loader or the stage start may fill (the resident sounds and pictures);
  NR  never read by the game: no read and no escape.
A sound handle passed to a play, loop, fade, stop, pause or resume call
(PlaySoundEffect(&v, ...), StartSoundFade(.., v), ToggleSound(v, ..), ...)
counts as a read, not an escape: those calls never fill the variable, so a
handle that only they are given shows as NW.

Whole-record assignments (a slot reset, a row filled with {...}) count for
the record, not for its fields, so a field filled only that way shows as NW;
a post-increment whose value is used counts as a write only; a table that
its loader fills through an address table, or an array handed whole to a
function that fills it, can show as NW. Read every hit against the code
before acting on it.

Then every file name written in the game is followed to the name-keyed
lookups (StageSound(name), StagePicture(name)) and loads it reaches, through
helpers, locals, tables and fields (see the notes above names_check): a name
counts as loaded only where it reaches a load. Each name that is looked up
but that no load fills is printed with the place it is written and, where
that differs, the place it is looked up:

  UNLOADED  sound|picture  name  place   no load of the file at all
  ELSEWHERE sound|picture  name  place   the file is loaded, but into
            another variable (the load's place is given): the lookup plays
            or draws a variable that stays -1

`--names ROOT` runs this check alone (no compile database needed); `--help`
prints this text.

Needs Debian's python3-clang-14 (run it with the system's /usr/bin/python3)
and a compile database:

  cmake -S . -B build-sweep -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DHVT_TESTS=OFF -DHVT_BENCHMARKS=OFF
  /usr/bin/python3 tools/global_sweep.py . build-sweep/compile_commands.json
"""
import collections
import json
import os
import re
import shlex
import sys
from multiprocessing import Pool

try:
    import clang.cindex as ci
    ci.Config.set_library_file('/usr/lib/x86_64-linux-gnu/libclang-14.so.1')
    K = ci.CursorKind
    T = ci.TypeKind
except ImportError:  # enough for --names
    ci = K = T = None
RESOURCE_DIR = '/usr/lib/llvm-14/lib/clang/14.0.6'
ROOT = ''


def in_game(file):
    if file is None:
        return False
    path = os.path.realpath(file.name)
    if not path.startswith(ROOT + '/'):
        return False
    return not path[len(ROOT) + 1:].startswith(('tests/', 'tools/', 'build'))


def where(location):
    return '%s:%d' % (os.path.relpath(os.path.realpath(location.file.name), ROOT), location.line)


def same(a, b):
    return a.kind == b.kind and a.extent.start.offset == b.extent.start.offset and \
        a.extent.end.offset == b.extent.end.offset


def mutable_ref_or_pointer(t):
    t = t.get_canonical()
    if t.kind in (T.LVALUEREFERENCE, T.RVALUEREFERENCE, T.POINTER):
        return not t.get_pointee().is_const_qualified()
    return False


def text(cursor):
    return ' '.join(t.spelling for t in cursor.get_tokens())


def operator_after(cursor, offset):
    for t in cursor.get_tokens():
        if t.extent.start.offset >= offset:
            return t.spelling
    return None


def unary_operator(cursor):
    tokens = list(cursor.get_tokens())
    if not tokens:
        return None
    first = tokens[0]
    if first.extent.start.offset == cursor.extent.start.offset and first.spelling in ('++', '--', '&', '*', '-', '!', '~', '+'):
        return first.spelling
    return tokens[-1].spelling


# Calls that play, loop, fade, stop, pause, resume or test a sound: the handle
# (or handle variable) given to them is read, never filled.
SOUND_USE_CALLS = frozenset((
    'PlaySoundEffect', 'PlaySoundEffectLoop', 'PlaySoundAtEnemy', 'PlaySoundAtPlayerShot',
    'PlaySoundAtEnemyShot', 'PlaySoundAtItem', 'PlayVoice', 'PlayEnemyVoice', 'StopSound',
    'StopSoundEffect', 'ToggleSound', 'ToggleSoundEffect', 'StartSoundFade', 'StartEffectFade',
    'FadeInSound', 'FadeOutSound', 'FadeOutEffect', 'CancelSoundFade', 'IsSoundPlayingNow',
    'PlaySoundHandle', 'StopSoundHandle', 'IsSoundHandlePlaying', 'NoteEffectVariableUse'))

ASSIGNING_OPERATORS = ('operator=', 'operator+=', 'operator-=', 'operator|=', 'operator&=', 'operator++', 'operator--')


def call_use(call, node):
    callee = call.referenced
    children = list(call.get_children())
    name = callee.spelling if callee is not None else ''
    if name.startswith('operator'):
        operands = [c for c in children if not (c.kind == K.UNEXPOSED_EXPR and c.spelling == name)]
        first = bool(operands) and same(operands[0], node)
        if first and name in ASSIGNING_OPERATORS:
            return 'w'
        if first and callee.kind == K.CXX_METHOD and not callee.is_const_method():
            return 'e'
        return 'r'
    if callee is None or name in SOUND_USE_CALLS:
        return 'r'
    try:
        parameters = list(callee.type.argument_types())
    except Exception:
        parameters = []
    for index, argument in enumerate(call.get_arguments()):
        inside = argument.extent.start.offset <= node.extent.start.offset and \
            argument.extent.end.offset >= node.extent.end.offset
        if same(argument, node) or (inside and argument.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR)):
            if index < len(parameters):
                return 'e' if mutable_ref_or_pointer(parameters[index]) else 'r'
            decayed = node.type.get_canonical().kind in (T.CONSTANTARRAY, T.POINTER)
            return 'e' if decayed else 'r'
    if children and same(children[0], node) and callee.kind == K.CXX_METHOD and not callee.is_const_method():
        return 'e'
    return 'r'


def sound_use_call(ancestors):
    """Whether the innermost expression around (past parentheses and casts) is a
    call that plays, fades, stops or toggles a sound."""
    for parent in reversed(ancestors):
        if parent.kind in (K.PAREN_EXPR, K.UNEXPOSED_EXPR):
            continue
        return parent.kind == K.CALL_EXPR and parent.referenced is not None and \
            parent.referenced.spelling in SOUND_USE_CALLS
    return False


def use_of(ancestors, node):
    """'r', 'e', 'w' or 'w=<right side>' for the reference node."""
    for i in range(len(ancestors) - 1, -1, -1):
        parent = ancestors[i]
        kind = parent.kind
        if kind in (K.PAREN_EXPR, K.UNEXPOSED_EXPR, K.MEMBER_REF_EXPR):
            node = parent
            continue
        if kind == K.ARRAY_SUBSCRIPT_EXPR:
            children = list(parent.get_children())
            if children and same(children[0], node):
                node = parent
                continue
            return 'r'
        if kind == K.BINARY_OPERATOR:
            children = list(parent.get_children())
            if children and same(children[0], node) and operator_after(parent, children[0].extent.end.offset) == '=':
                return 'w=' + text(children[1]) if len(children) > 1 else 'w'
            return 'r'
        if kind == K.COMPOUND_ASSIGNMENT_OPERATOR:
            children = list(parent.get_children())
            return 'w' if children and same(children[0], node) else 'r'
        if kind == K.UNARY_OPERATOR:
            op = unary_operator(parent)
            if op == '&' and sound_use_call(ancestors[:i]):
                return 'r'
            return 'w' if op in ('++', '--') else 'e' if op == '&' else 'r'
        if kind == K.CALL_EXPR:
            return call_use(parent, node)
        if kind in (K.VAR_DECL, K.CSTYLE_CAST_EXPR, K.CXX_STATIC_CAST_EXPR, K.CXX_REINTERPRET_CAST_EXPR):
            return 'e' if mutable_ref_or_pointer(parent.type) else 'r'
        if kind == K.RETURN_STMT:
            for j in range(i - 1, -1, -1):
                if ancestors[j].kind == K.LAMBDA_EXPR:
                    break
                if ancestors[j].kind in (K.FUNCTION_DECL, K.CXX_METHOD):
                    return 'e' if mutable_ref_or_pointer(ancestors[j].result_type) else 'r'
            return 'r'
        if kind == K.CXX_FOR_RANGE_STMT:
            for c in parent.get_children():
                if c.kind == K.VAR_DECL:
                    return 'e' if mutable_ref_or_pointer(c.type) else 'r'
        return 'r'
    return 'r'


NAMESPACE_SCOPES = () if K is None else (K.TRANSLATION_UNIT, K.NAMESPACE, K.LINKAGE_SPEC, K.UNEXPOSED_DECL)
FUNCTION_SCOPES = () if K is None else (K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.FUNCTION_TEMPLATE, K.LAMBDA_EXPR)


def element_type(t):
    t = t.get_canonical()
    while t.kind in (T.CONSTANTARRAY, T.INCOMPLETEARRAY):
        t = t.get_array_element_type().get_canonical()
    return t


def initializer(cursor):
    values = [c for c in cursor.get_children() if c.kind.is_expression()]
    return text(values[-1]) if values else None


def scan(entry):
    words = shlex.split(entry['command'])
    arguments, skip = [], False
    for word in words[1:]:
        if skip:
            skip = False
        elif word in ('-o', '-c'):
            skip = True
        elif not word.startswith('-fexec-charset') and word != entry['file']:
            arguments.append(word)
    unit = ci.Index.create().parse(entry['file'], args=arguments + ['-resource-dir', RESOURCE_DIR])
    variables, uses, records = {}, [], {}

    def record_of(t):
        d = element_type(t).get_declaration()
        return d if d.kind in (K.STRUCT_DECL, K.CLASS_DECL) and in_game(d.location.file) else None

    def note_record(d):
        key = d.get_usr()
        if key not in records:
            records[key] = (d.spelling, [])
            for f in d.get_children():
                if f.kind == K.FIELD_DECL:
                    inner = record_of(f.type)
                    records[key][1].append((f.get_usr(), f.spelling, where(f.location),
                                            f.type.get_canonical().is_const_qualified(),
                                            note_record(inner) if inner is not None else None, initializer(f)))
        return key

    def walk(cursor, ancestors, in_function):
        for c in cursor.get_children():
            if c.location.file is not None and not in_game(c.location.file):
                continue
            if c.kind == K.VAR_DECL and not in_function and cursor.kind in NAMESPACE_SCOPES:
                t = c.type.get_canonical()
                constant = element_type(t).is_const_qualified() or t.kind in (T.LVALUEREFERENCE, T.RVALUEREFERENCE)
                for token in c.get_tokens():
                    if token.spelling == c.spelling:
                        break
                    constant = constant or token.spelling in ('const', 'constexpr')
                v = variables.setdefault(c.get_usr(), [c.spelling, set(), False, None, None])
                v[1].add(where(c.location))
                v[2] = v[2] or constant
                v[4] = v[4] or initializer(c)
                record = record_of(c.type)
                if record is not None:
                    v[3] = note_record(record)
            if c.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR):
                target = c.referenced
                if target is not None and (target.kind == K.FIELD_DECL or (
                        target.kind == K.VAR_DECL and target.semantic_parent is not None and
                        target.semantic_parent.kind in NAMESPACE_SCOPES[:3])):
                    use = use_of(ancestors + [cursor], c)
                    if use == 'e' and not in_function:
                        use = 'i'
                    uses.append((target.get_usr(), where(c.location), c.location.column, use))
            walk(c, ancestors + [cursor], in_function or c.kind in FUNCTION_SCOPES)

    walk(unit.cursor, [], False)
    return variables, uses, records


def value(s):
    if s is None:
        return 0.0
    s = s.replace(' ', '')
    if s in ('false', 'nullptr', 'NULL'):
        return 0.0
    if s == 'true':
        return 1.0
    braces = re.fullmatch(r'\{(.*)\}', s)
    if braces:
        parts = [value(x) for x in braces.group(1).split(',') if x]
        return parts[0] if parts and all(p == parts[0] for p in parts) else (0.0 if not parts else None)
    try:
        return float(s.rstrip('fFuUlL'))
    except ValueError:
        try:
            return float(int(s.rstrip('uUlL'), 0))
        except ValueError:
            return None


def main():
    global ROOT
    ROOT = os.path.realpath(sys.argv[1])
    database = [e for e in json.load(open(sys.argv[2]))
                if os.path.realpath(e['file']).startswith(ROOT + '/') and
                not os.path.realpath(e['file'])[len(ROOT) + 1:].startswith(('tests/', 'tools/'))]
    with Pool(4) as pool:
        results = pool.map(scan, database)
    variables, uses, records = {}, set(), {}
    for v, u, r in results:
        for key, item in v.items():
            if key in variables:
                old = variables[key]
                old[1] |= item[1]
                old[2] = old[2] or item[2]
                old[3] = old[3] or item[3]
                old[4] = old[4] or item[4]
            else:
                variables[key] = item
        uses |= set(u)
        records.update(r)
    by_name = collections.defaultdict(list)
    for key, _, _, use in uses:
        by_name[key].append(use)

    reached = set()

    def reach(key):
        if key is not None and key not in reached and key in records:
            reached.add(key)
            for field in records[key][1]:
                reach(field[4])

    rows = []
    for key, (name, places, constant, record, init) in variables.items():
        if not constant:
            reach(record)
            rows.append((name, sorted(places)[0], key, init))
    for key in reached:
        for field_key, name, place, constant, _, init in records[key][1]:
            if not constant:
                rows.append((records[key][0] + '.' + name, place, field_key, init))
    for name, place, key, init in sorted(rows, key=lambda r: (r[1], r[0])):
        start = value(init)
        reads = escapes = resets = writes = tabled = 0
        for use in by_name[key]:
            if use == 'i':
                tabled += 1
            elif use == 'r':
                reads += 1
            elif use == 'e':
                escapes += 1
            elif use.startswith('w'):
                if use.startswith('w=') and start is not None and value(use[2:]) == start:
                    resets += 1
                else:
                    writes += 1
        tags = []
        if writes == 0 and escapes == 0:
            tags.append('NW' + (' (resets %d)' % resets if resets else '') + (' (in a table)' if tabled else ''))
        if reads == 0 and escapes == 0:
            tags.append('NR')
        if tags:
            print('%-16s %-48s %s' % (' '.join(tags), name, place))


# ---- name-keyed sounds and pictures ------------------------------------------
#
# A name reaches a variable only along the code's own paths, so each file name
# in the game's text is followed from where it is written to where it ends:
#
#   - an argument of StageSound()/StagePicture(): a lookup of that name, or a
#     load when the lookup's variable is handed to a Load.../Reload... call
#     (LoadGraphic(path, StagePicture(name))), directly or through a local
#     that such a call receives;
#   - an argument of a function of the game: its parameter, followed through
#     the function's body (LoadStagePicture(name), SoundAtSlot(name, slot));
#   - the right side of an assignment or declaration: the local variable (in
#     its function), the table (namespace scope) or the field it is stored in;
#   - an element of a braced list: the loop variable of a range-for over the
#     list, the field of the record it initializes (by designator or by
#     position in the record's declaration) or the table it belongs to;
#   - a return value: every call of the function.
#
# A local, table or field is followed to every place that reads it: indexed
# (A[frame]), looped over (for (const char *name : row.Pictures)), passed on
# (LoadPictures(set.Pictures)) or stored again. A field is matched by its
# name and, where both are known, its record: the record a table or a braced
# list initializes, and the declared type of the local or parameter it is
# read through (const GroupAssets &row); where either is unknown, every field
# of that name. A name that ends in a condition, a comparison or a call
# outside the game (snprintf) reaches nothing, so a name that sits only in a
# table or a field that nothing loads is a lookup with no load: the check
# reports it. Names made at run time (snprintf into a buffer) are followed by
# no one here: the lookups they reach are counted as computed, and the log's
# "played/drawn but never loaded" lines check them in play.

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NAMED_FILE = re.compile(r'^[A-Za-z0-9_/.-]+\.(wav|bmp)$')
IDENT = re.compile(r'[A-Za-z_]\w*')
KEYWORDS = frozenset(('if', 'for', 'while', 'switch', 'return', 'sizeof', 'catch', 'const', 'alignof', 'decltype',
                      'noexcept', 'static_assert', 'case', 'do', 'else', 'new', 'delete', 'throw', 'operator'))
LOOKUPS = {'StageSound': 'sound', 'StagePicture': 'picture'}
LOADING_CALL = re.compile(r'^(Load|Reload)\w*$')


def game_sources(root):
    for folder, _, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative.split(os.sep)[0] in ('tests', 'tools', '.git') or relative.startswith('build'):
            continue
        for f in sorted(files):
            if f.endswith(('.cpp', '.h')):
                path = os.path.join(folder, f)
                yield os.path.relpath(path, root), open(path, encoding='utf-8', errors='replace').read()


def masked(text):
    """The text with comments blanked and the insides of string and character
    literals replaced by 'x', offsets kept: brackets and commas in it are code."""
    out, i, n = list(text), 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out[i:j] = ' ' * (j - i)
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out[i:j] = [ch if ch == '\n' else ' ' for ch in text[i:j]]
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out[i + 1:j] = 'x' * (j - i - 1)
            i = j + 1
        else:
            i += 1
    return ''.join(out)


def closing(code, at):
    """The offset of the bracket that closes the one opening at `at`."""
    pairs = {'(': ')', '[': ']', '{': '}'}
    stack = []
    for i in range(at, len(code)):
        c = code[i]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ')]}':
            if stack and stack[-1] == c:
                stack.pop()
            if not stack:
                return i
    return len(code) - 1


def opening(code, at):
    """The offset of the bracket that opens the one closing at `at`."""
    depth = 0
    for i in range(at, -1, -1):
        c = code[i]
        if c in ')]}':
            depth += 1
        elif c in '([{':
            depth -= 1
            if depth == 0:
                return i
    return 0


def skip_back(code, i):
    while i >= 0 and code[i].isspace():
        i -= 1
    return i


def skip_on(code, i):
    while i < len(code) and code[i].isspace():
        i += 1
    return i


def word_before(code, i):
    """The identifier that ends just before offset i (spaces skipped), and its start."""
    j = skip_back(code, i - 1)
    k = j
    while k >= 0 and (code[k].isalnum() or code[k] == '_'):
        k -= 1
    return code[k + 1:j + 1], k + 1


def line_of(text, at):
    return text.count('\n', 0, at) + 1


def kind_of(name):
    return 'sound' if name.endswith('.wav') else 'picture'


class Source:
    def __init__(self, path, text):
        self.path, self.text, self.code = path, text, masked(text)
        self.functions = []  # (name, parameter names, parameter texts, body start, body end)
        for m in re.finditer(r'\b([A-Za-z_]\w*)\s*\(', self.code):
            if m.group(1) in KEYWORDS:
                continue
            close = closing(self.code, m.end() - 1)
            after = re.match(r'\s*(?:(?:const|noexcept|override|final)\b\s*)*\{', self.code[close + 1:])
            if after is None or self.enclosing(m.start()) is not None:
                continue
            brace = close + after.end()
            texts = split_top(self.code[m.end():close])
            self.functions.append((m.group(1), [parameter_name(p) for p in texts], texts, brace, closing(self.code, brace)))

    def enclosing(self, at):
        for f in self.functions:
            if f[3] < at < f[4]:
                return f
        return None

    def place(self, at):
        return '%s:%d' % (self.path, line_of(self.text, at))


def split_top(code):
    parts, depth, start = [], 0, 0
    for i, c in enumerate(code):
        if c in '([{<':
            depth += 1
        elif c in ')]}>':
            depth -= 1
        elif c == ',' and depth == 0:
            parts.append(code[start:i])
            start = i + 1
    if code.strip():
        parts.append(code[start:])
    return parts


def parameter_name(text):
    text = re.sub(r'\[[^\]]*\]', '', text.split('=')[0])
    words = IDENT.findall(text)
    return words[-1] if len(words) >= 2 and words[-1] not in ('const', 'int', 'char') else None


def declared(lhs):
    """(name, type, dimensions) of a declaration's left side, or None."""
    m = re.search(r'([A-Za-z_]\w*)\s*((?:\[[^\]]*\]\s*)*)$', lhs)
    if m is None:
        return None
    words = [w for w in IDENT.findall(lhs[:m.start()]) if w not in ('const', 'constexpr', 'static', 'inline', 'extern')]
    return m.group(1), (words[-1] if words else None), m.group(2).count('[')


class Names:
    def __init__(self, root):
        self.sources = [Source(p, t) for p, t in game_sources(root)]
        self.functions = collections.defaultdict(list)
        self.records = {}
        for s in self.sources:
            for f in s.functions:
                self.functions[f[0]].append((s, f))
            for m in re.finditer(r'\bstruct\s+(\w+)\s*\{', s.code):
                body = s.code[m.end():closing(s.code, m.end() - 1)]
                fields = []
                for declaration in body.split(';'):
                    declaration = re.sub(r'\{[^{}]*\}|=[^,]*', '', declaration).strip()
                    if not declaration or '(' in declaration:
                        continue
                    parts = split_top(declaration)
                    first = declared(parts[0])
                    if first is None or first[1] is None:
                        continue
                    fields.append((first[0], first[1], first[2]))
                    for p in parts[1:]:
                        more = declared(p)
                        if more is not None:
                            fields.append((more[0], first[1], more[2]))
                self.records.setdefault(m.group(1), fields)
        self.reached_sinks = set()
        self.memo, self.busy = {}, set()

    # -- the place a value at code[s:e] ends in --------------------------------

    def context(self, src, s, e):
        code = src.code
        j = skip_on(code, e)
        if j < len(code) and code[j] not in ',;)]}:?':
            return ('none',)
        if j < len(code) and code[j] == '?':
            return ('none',)  # a condition
        i, depth, index, prefix_end = s - 1, 0, 0, s
        while i >= 0:
            c = code[i]
            if c in ')]}':
                depth += 1
            elif c in '([{':
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0:
                if c == ';':
                    return ('none',)
                if c == ',':
                    if index == 0 and not self.ternary_prefix(code[i + 1:s]):
                        return ('none',)
                    index += 1
                elif c == '=' and index == 0 and code[i - 1] not in '=!<>+-*/%&|^' and code[i + 1] != '=':
                    if not self.ternary_prefix(code[i + 1:s]):
                        return ('none',)
                    start = max(code.rfind(';', 0, i), code.rfind('{', 0, i), code.rfind('}', 0, i),
                                code.rfind(',', 0, i), code.rfind('(', 0, i)) + 1
                    return ('assign', code[start:i].strip(), i)
                elif index == 0 and code.startswith('return', i) and not (code[i - 1].isalnum() or code[i - 1] == '_') \
                        and not (code[i + 6].isalnum() or code[i + 6] == '_'):
                    return ('return', i) if self.ternary_prefix(code[i + 6:s]) else ('none',)
            i -= 1
        if i < 0:
            return ('none',)
        inner = code[i + 1:s] if index == 0 else code[code.rfind(',', i, s) + 1:s]
        if code[i] == '(':
            name, _ = word_before(code, i)
            if name == 'for':
                m = re.search(r'([A-Za-z_]\w*)\s*:\s*$', code[i + 1:s])
                if m is None or index:
                    return ('none',)
                return ('for', m.group(1), i)
            if not self.ternary_prefix(inner):
                return ('none',)
            if name in LOOKUPS and index == 0:
                return ('lookup', name, i)
            if name and name not in KEYWORDS:
                return ('call', name, index, i)
            if not name and index == 0:
                return ('paren', i)
            return ('none',)
        if code[i] == '{':
            return ('brace', i, index) if self.ternary_prefix(inner) else ('none',)
        return ('none',)

    @staticmethod
    def ternary_prefix(prefix):
        prefix = prefix.strip()
        return prefix == '' or prefix.endswith('?') or (prefix.endswith(':') and not prefix.endswith('::'))

    # -- what a value reaches ------------------------------------------------

    def reach_value(self, src, s, e):
        """The set of (kind, sink place, is load) that the value at code[s:e] reaches."""
        c = self.context(src, s, e)
        kind = c[0]
        if kind == 'lookup':
            return self.lookup(src, c[1], c[2])
        if kind == 'call':
            found = set()
            for other, f in self.functions.get(c[1], []):
                if c[2] < len(f[1]) and f[1][c[2]] is not None:
                    found |= self.reach(('local', other.path, f[3], f[1][c[2]]))
            return found
        if kind == 'paren':
            return self.reach_value(src, c[1], closing(src.code, c[1]) + 1)
        if kind == 'assign':
            return self.reach(self.assigned(src, c[1], c[2]))
        if kind == 'return':
            f = src.enclosing(c[1])
            return self.reach(('return', f[0])) if f is not None else set()
        if kind == 'for':
            return self.reach(self.loop(src, c[1], c[2]))
        if kind == 'brace':
            return self.reach(self.element(src, c[1], [c[2]], s))
        return set()

    def assigned(self, src, lhs, at):
        designated = re.fullmatch(r'\.\s*(\w+)', lhs)
        if designated:
            return self.field(designated.group(1), self.list_record(src, self.list_open(src.code, at)))
        member = re.search(r'(?:\.|->)\s*(\w+)\s*(?:\[[^\]]*\]\s*)*$', lhs)
        if member:
            return self.field(member.group(1), None)
        d = declared(lhs)
        if d is None:
            return None
        f = src.enclosing(at)
        return ('local', src.path, f[3], d[0]) if f is not None else ('table', d[0])

    def loop(self, src, variable, paren):
        """The loop variable of the range-for whose '(' is at paren, in the loop's body."""
        close = closing(src.code, paren)
        return ('local', src.path, close, variable)

    def field(self, name, record):
        """A field holder: of that record when it is known to have the field."""
        known = record is not None and any(f[0] == name for f in self.records.get(record, []))
        return ('field', name, record if known else None)

    @staticmethod
    def list_open(code, at):
        """The '{' of the braced list that holds offset at."""
        depth = 0
        for i in range(at - 1, -1, -1):
            if code[i] in ')]}':
                depth += 1
            elif code[i] in '([{':
                if depth == 0:
                    return i if code[i] == '{' else None
                depth -= 1
        return None

    def list_record(self, src, brace):
        """The record type that the braced list at brace initializes, when known."""
        if brace is None:
            return None
        c = self.context(src, brace, closing(src.code, brace) + 1)
        d = None
        if c[0] == 'call':
            for _, f in self.functions.get(c[1], []):
                if c[2] < len(f[2]):
                    d = declared(re.sub(r'[&*]', ' ', f[2][c[2]]).split('=')[0])
        elif c[0] == 'assign':
            d = declared(c[1])
            d = d if d is not None and d[2] == 0 else None
        return d[1] if d is not None and d[1] in self.records else None

    def element(self, src, brace, path, at):
        """The holder of the element at path (indices, outermost first) of the braced list at brace."""
        code = src.code
        if re.search(r'\.\s*\w+\s*=\s*$', code[:at][-60:]):
            name = re.search(r'\.\s*(\w+)\s*=\s*$', code[:at][-60:]).group(1)
            return self.field(name, self.list_record(src, brace))
        c = self.context(src, brace, closing(code, brace) + 1)
        if c[0] == 'brace':
            return self.element(src, c[1], [c[2]] + path, brace)
        if c[0] == 'for' and len(path) == 1:
            return self.loop(src, c[1], c[2])
        if c[0] == 'assign':
            holder = self.assigned(src, c[1], c[2])
            d = declared(c[1])
            if holder is None or holder[0] == 'field' or d is None:
                return holder
            return self.through(d[1], d[2], path) or holder
        if c[0] == 'call':
            for other, f in self.functions.get(c[1], []):
                if c[2] < len(f[2]):
                    d = declared(re.sub(r'[&*]', ' ', f[2][c[2]]).split('=')[0])
                    if d is not None and d[1] in self.records:
                        return self.through(d[1], 0, path)
                    if f[1][c[2]] is not None:
                        return ('local', other.path, f[3], f[1][c[2]])
        return None

    def through(self, type_name, dimensions, path):
        """The field that the element at path of a list of type_name[dimensions] initializes."""
        field = record = None
        for index in path:
            if dimensions > 0:
                dimensions -= 1
                continue
            fields = self.records.get(type_name)
            if fields is None or index >= len(fields):
                break
            record = type_name
            field, type_name, dimensions = fields[index]
        return self.field(field, record) if field else None

    def uses(self, holder):
        """(source, start, end) of every value that reads the holder."""
        kind = holder[0]
        if kind == 'local':
            _, path, body, name = holder
            src = next(s for s in self.sources if s.path == path)
            end = closing(src.code, body) if src.code[body] in '({' else len(src.code)
            if src.code[body] == ')':  # a range-for: its statement follows
                stop = skip_on(src.code, body + 1)
                end = closing(src.code, stop) if src.code[stop] == '{' else src.code.find(';', stop)
            pattern = re.compile(r'(?<![\w.>:])' + name + r'\b')
            spans = [(src, m.start(), m.end()) for m in pattern.finditer(src.code, body, end)]
        elif kind == 'table':
            pattern = re.compile(r'(?<![\w.>:])' + holder[1] + r'\b')
            spans = [(s, m.start(), m.end()) for s in self.sources for m in pattern.finditer(s.code)]
        elif kind == 'field':
            pattern = re.compile(r'(?:\.|->)\s*' + holder[1] + r'\b')
            spans = []
            for s in self.sources:
                for m in pattern.finditer(s.code):
                    start = self.object_start(s.code, m.start())
                    record = self.object_record(s, start, m.start())
                    if holder[2] is None or record is None or record == holder[2]:
                        spans.append((s, start, m.end()))
        else:  # the calls of a function
            pattern = re.compile(r'(?<![\w.>:])' + holder[1] + r'\s*\(')
            spans = []
            for s in self.sources:
                for m in pattern.finditer(s.code):
                    close = closing(s.code, m.end() - 1)
                    if not re.match(r'\s*(?:(?:const|noexcept|override|final)\b\s*)*[{;]', s.code[close + 1:]):
                        spans.append((s, m.start(), close + 1))
        values = []
        for s, start, end in spans:
            while True:  # through subscripts
                k = skip_on(s.code, end)
                if k < len(s.code) and s.code[k] == '[':
                    end = closing(s.code, k) + 1
                else:
                    break
            k = skip_on(s.code, end)
            if s.code.startswith('=', k) and not s.code.startswith('==', k):
                continue  # written, not read
            if s.code.startswith(('.', '->', '('), k):
                continue  # a member of it, or a call
            values.append((s, start, end))
        return values

    def object_record(self, src, start, dot):
        """The record type of the object code[start:dot] when it is a variable
        of the enclosing function declared with a record type, else None."""
        name = src.code[start:dot].strip()
        f = src.enclosing(start)
        if f is None or IDENT.fullmatch(name) is None:
            return None
        head = src.code.rfind('(', 0, f[3])
        found = None
        for m in re.finditer(r'\b([A-Za-z_]\w*)\s*(?:const\s*)?[&*]*\s*\b' + name + r'\s*(?=[:=;,)\[{])',
                             src.code[max(0, head - 400):start]):
            if m.group(1) in self.records:
                found = m.group(1)
            elif m.group(1) not in ('return', 'case', 'else'):
                found = None
        return found

    @staticmethod
    def object_start(code, dot):
        i = skip_back(code, dot - 1)
        while i >= 0:
            if code[i] in ')]':
                i = skip_back(code, opening(code, i) - 1)
                continue
            word, start = word_before(code, i + 1)
            if not word:
                return i + 1
            k = skip_back(code, start - 1)
            if k >= 0 and (code[k] == '.' or code[k - 1:k + 1] in ('->', '::')):
                i = skip_back(code, k - (1 if code[k] == '.' else 2))
                continue
            return start
        return 0

    def reach(self, holder):
        if holder is None:
            return set()
        if holder in self.memo:
            return self.memo[holder]
        if holder in self.busy:
            return set()
        self.busy.add(holder)
        found = set()
        for src, s, e in self.uses(holder):
            found |= self.reach_value(src, s, e)
        self.busy.discard(holder)
        self.memo[holder] = found
        return found

    def lookup(self, src, function, paren):
        """A StageSound()/StagePicture() call: a load when a Load.../Reload... call receives its variable."""
        code = src.code
        _, start = word_before(code, paren)
        place = src.place(start)
        self.reached_sinks.add(place)
        end = closing(code, paren) + 1
        return {(LOOKUPS[function], place, self.fills(src, start, end))}

    def fills(self, src, s, e):
        c = self.context(src, s, e)
        if c[0] == 'paren':
            return self.fills(src, c[1], closing(src.code, c[1]) + 1)
        if c[0] == 'call':
            return LOADING_CALL.match(c[1]) is not None
        if c[0] == 'assign':
            holder = self.assigned(src, c[1], c[2])
            if holder is None or holder[0] != 'local':
                return False
            return any(self.fills(o, a, b) for o, a, b in self.uses(holder))
        return False


def names_check(root):
    """Prints every name-keyed lookup that no load of the same name fills."""
    names = Names(root)
    lookups, loads, elsewhere = {}, set(), {}
    for src in names.sources:
        for m in LITERAL.finditer(src.text):
            n = m.group(1)
            if n.startswith('data/sound/') or n.startswith('data/graphic/'):
                elsewhere.setdefault(n.split('/', 2)[2], src.place(m.start()))
                continue
            if not NAMED_FILE.match(n) or src.code[m.start()] != '"':
                continue
            for kind, place, load in names.reach_value(src, m.start(), m.end()):
                if kind != kind_of(n):
                    continue
                if load:
                    loads.add(n)
                else:
                    lookups.setdefault(n, (src.place(m.start()), place))
    computed = []
    for src in names.sources:
        for m in re.finditer(r'\bStage(Sound|Picture)\s*\(', src.code):
            if re.search(r'(int|\*)\s*$', src.code[:m.start()][-8:]):
                continue  # its declaration or definition
            if src.place(m.start()) not in names.reached_sinks:
                computed.append(src.place(m.start()))
    counts = collections.Counter(kind_of(n) for n in lookups)
    print('name-keyed lookups: %d sound names, %d picture names; %d lookups by a computed name '
          '(checked in play by the log\'s "played/drawn but never loaded" lines)' %
          (counts['sound'], counts['picture'], len(computed)))
    for n in sorted(lookups):
        if n in loads:
            continue
        written, looked = lookups[n]
        at = written if written == looked else '%s (looked up at %s)' % (written, looked)
        if n in elsewhere:
            print('ELSEWHERE %-8s %-36s %s (the file is loaded at %s)' % (kind_of(n), n, at, elsewhere[n]))
        else:
            print('UNLOADED  %-8s %-36s %s' % (kind_of(n), n, at))


def usage():
    print(__doc__.strip())
    print('\nUsage:\n  global_sweep.py ROOT COMPILE_COMMANDS.json   both sweeps\n'
          '  global_sweep.py --names ROOT                 the name check alone')


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--names':
        names_check(os.path.realpath(sys.argv[2]))
    elif len(sys.argv) == 3 and not sys.argv[1].startswith('-'):
        main()
        names_check(ROOT)
    else:
        usage()
        sys.exit(0 if len(sys.argv) == 2 and sys.argv[1] in ('-h', '--help') else 2)
