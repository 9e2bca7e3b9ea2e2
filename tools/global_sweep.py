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

Then every sound and picture looked up by its file name (StageSound("x"),
StagePicture("x"), directly or through a helper that passes its name on) is
checked against a load of the same name (see names_check below), and each
name that no load fills is printed with what it found:

  UNLOADED  sound|picture  name  lookup place   no load of the file at all
  ELSEWHERE sound|picture  name  lookup place   the file is loaded, but into
            another variable (the load's place is given): the lookup plays
            or draws a variable that stays -1

`--names` runs this check alone (no compile database needed).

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

LOOKUP = re.compile(r'\bStage(Sound|Picture)\(')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NAMED_FILE = re.compile(r'^[A-Za-z0-9_/.-]+\.(wav|bmp)$')


def game_sources(root):
    for folder, _, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative.split(os.sep)[0] in ('tests', 'tools', '.git') or relative.startswith('build'):
            continue
        for f in sorted(files):
            if f.endswith(('.cpp', '.h')):
                path = os.path.join(folder, f)
                yield os.path.relpath(path, root), open(path, encoding='utf-8', errors='replace').read()


def call_extent(text, open_paren):
    """The text inside the parentheses that open at open_paren."""
    depth = 0
    for i in range(open_paren, len(text)):
        if text[i] == '(':
            depth += 1
        elif text[i] == ')':
            depth -= 1
            if depth == 0:
                return text[open_paren + 1:i]
    return text[open_paren + 1:]


def statement_of(text, at):
    start = max(text.rfind(';', 0, at), text.rfind('{', 0, at), text.rfind('}', 0, at)) + 1
    end = text.find(';', at)
    return text[start:end if end >= 0 else len(text)]


def line_of(text, at):
    return text.count('\n', 0, at) + 1


def kind_of(name):
    return 'sound' if name.endswith('.wav') else 'picture'


def names_check(root):
    """Prints every name-keyed lookup that no load of the same name fills."""
    sources = dict(game_sources(root))
    # Helpers that take a file name and pass it on to a lookup: loaders when
    # their body loads, players otherwise.
    helper = re.compile(r'\b(\w+)\(\s*const char \*(\w+)[^)]*\)\s*(?:const\s*)?\{')
    loaders, players = set(), set()
    for text in sources.values():
        for m in helper.finditer(text):
            body = text[m.end():text.find('\n}', m.end())]  # to the function's closing brace
            if re.search(r'\bStage(Sound|Picture)\(\s*' + m.group(2) + r'\s*\)', body) is None:
                continue
            (loaders if re.search(r'\b(Load|Reload)\w*\(', body) else players).add(m.group(1))
    loaders.discard('StageSound')
    players.discard('StageSound')
    helper_call = re.compile(r'\b(' + '|'.join(sorted(loaders | players)) + r')\(') if loaders | players else None
    lookups, loads, elsewhere, computed = {}, set(), {}, []
    for path, text in sources.items():
        for m in LOOKUP.finditer(text):
            inside = call_extent(text, m.end() - 1)
            names = [n for n in LITERAL.findall(inside) if NAMED_FILE.match(n)]
            statement = statement_of(text, m.start())
            is_load = re.search(r'\b(Load|Reload)\w*\(', statement) is not None
            held = re.search(r'(\w+)\s*=\s*Stage(Sound|Picture)\($', text[m.start() - 40:m.end()])
            if held is not None and not is_load:  # a local that a load of the next lines fills
                after = text[m.end():m.end() + 300]
                is_load = re.search(r'\b(Load|Reload)\w*\([^;]*\b' + held.group(1) + r'\b', after) is not None
            if not names and not is_load:
                computed.append('%s:%d' % (path, line_of(text, m.start())))
            for n in names:
                if is_load:
                    loads.add(n)
                else:
                    lookups.setdefault(n, '%s:%d' % (path, line_of(text, m.start())))
        if helper_call is not None:
            for m in helper_call.finditer(text):
                if text[max(0, m.start() - 12):m.start()].rstrip().endswith(('void', 'int', '*')):
                    continue  # the helper's own definition
                inside = call_extent(text, m.end() - 1)
                names = [n for n in LITERAL.findall(inside.split(',')[0]) if NAMED_FILE.match(n)]
                for n in names:
                    if m.group(1) in loaders:
                        loads.add(n)
                    else:
                        lookups.setdefault(n, '%s:%d' % (path, line_of(text, m.start())))
        # A bare name in a table or a name list feeds a loader or a player
        # by its name; a "data/..." path is a load of the file into whatever
        # variable its call names.
        for m in LITERAL.finditer(text):
            n = m.group(1)
            before = text[max(0, m.start() - 40):m.start()]
            if n.startswith('data/sound/') or n.startswith('data/graphic/'):
                short = n.split('/', 2)[2]
                elsewhere.setdefault(short, '%s:%d' % (path, line_of(text, m.start())))
            elif NAMED_FILE.match(n) and not LOOKUP.search(before[-14:]) and \
                    not (helper_call is not None and helper_call.search(before)):
                loads.add(n)
    counts = collections.Counter(kind_of(n) for n in lookups)
    print('name-keyed lookups: %d sound names, %d picture names; %d lookups by a computed name '
          '(checked in play by the log\'s "played/drawn but never loaded" lines)' %
          (counts['sound'], counts['picture'], len(computed)))
    for n in sorted(lookups):
        if n in loads:
            continue
        if n in elsewhere:
            print('ELSEWHERE %-8s %-36s %s (the file is loaded at %s)' % (kind_of(n), n, lookups[n], elsewhere[n]))
        else:
            print('UNLOADED  %-8s %-36s %s' % (kind_of(n), n, lookups[n]))


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--names':
        names_check(os.path.realpath(sys.argv[2]))
    else:
        main()
        names_check(ROOT)
