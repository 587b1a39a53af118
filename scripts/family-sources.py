#!/usr/bin/env python3
# Prints, for each test program (or any executable) of a configured build folder, how many
# of the project's production sources building it compiles against how many the files of
# the program itself need: the .cpp files of every library of src/ on its link line,
# beside the .cpp files whose headers the program's own files include (through other
# headers too). Their ratio is what "change one family, build and test it" costs over what
# its tests read; a production source is a .cpp under src/ outside tests/, testing/ and
# fuzz/.
#
# The "to link" column also counts what those sources need in turn: the .cpp files whose
# headers a needed .cpp includes, until nothing new comes. A program cannot link without
# them, so compiled sources beyond that set are what a thinner layer could save. A codec's
# explicit instances (instances/<Header>Instances.cpp) count as the source of <Header>.h.
# The sources of test-support libraries on the link line (testing/ folders) are followed
# the same way, though not counted: a fixture's .cpp that the program needs cannot link
# without the production sources whose headers it includes.
#
# Usage: scripts/family-sources.py <build folder> [regular expression over target names]
#        scripts/family-sources.py <build folder> <regex> --why   also lists, per library,
#                                                                 the compiled sources not
#                                                                 needed to link what the
#                                                                 program includes
#
# Needs only the configured folder (build.ninja and the unity batches it writes), not a
# build.
import importlib.util, os, re, sys
from collections import defaultdict

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
src = os.path.join(root, "src")
# The link lines are read as scripts/libraries-built.py reads them.
_spec = importlib.util.spec_from_file_location("libraries_built", os.path.join(root, "scripts", "libraries-built.py"))
libraries_built = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(libraries_built)
programs = libraries_built.programs
include_line = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
pch_line = re.compile(r'^\s*#\s*include\s+[<"]([^>"]+)[>"]', re.M)


def production(path):
    if not path.startswith(src + "/") or not path.endswith(".cpp"):
        return False
    return not re.search(r"/(tests|testing|fuzz)(/|$)", os.path.relpath(path, src))


pchs = {}


def target_sources(folder):
    # Each target's compiled files, unity batches opened to the sources they include.
    compile_rule = re.compile(r"^build (\S+?CMakeFiles/([^/\s]+)\.dir/\S+\.o): CXX_COMPILER__\S+ (\S+)")
    pch_header = re.compile(r"\| .*?(\S+/cmake_pch\.hxx)\b")
    sources = defaultdict(set)
    for line in open(os.path.join(folder, "build.ninja"), errors="replace"):
        found = compile_rule.match(line)
        if not found:
            continue
        target, source = found.group(2), found.group(3)
        header = pch_header.search(line)
        if header and target not in pchs:
            pchs[target] = [os.path.normpath(os.path.join(src, name))
                            for name in pch_line.findall(open(os.path.join(folder, header.group(1))).read())
                            if os.path.isfile(os.path.join(src, name))]
        if "/unity/" in source and os.path.isfile(source):
            for included in include_line.findall(open(source, errors="replace").read()):
                sources[target].add(os.path.normpath(os.path.join(src, included)))
        else:
            sources[target].add(os.path.normpath(source))
    return sources


headers_of = {}


def included(path):
    # The project's files that `path` includes, found beside it or from src/.
    if path not in headers_of:
        found = []
        try:
            text = open(path, errors="replace").read()
        except OSError:
            text = ""
        for name in include_line.findall(text):
            for base in (os.path.dirname(path), src):
                candidate = os.path.normpath(os.path.join(base, name))
                if os.path.isfile(candidate) and candidate.startswith(src + "/"):
                    found.append(candidate)
                    break
        headers_of[path] = found
    return headers_of[path]


def needed(files, support=frozenset()):
    # The production sources whose headers `files` reach, and those of `support` (sources
    # of test doubles the program links) whose headers they reach.
    seen, stack = set(), list(files)
    while stack:
        path = stack.pop()
        for header in included(path):
            if header not in seen:
                seen.add(header)
                stack.append(header)
    sources = set()
    for header in seen:
        stem, extension = os.path.splitext(header)
        if extension not in (".h", ".hpp"):
            continue
        for source in (stem + ".cpp",
                       os.path.join(os.path.dirname(stem), "instances", os.path.basename(stem) + "Instances.cpp")):
            if production(source) or source in support:
                sources.add(source)
    return sources


def needed_to_link(files, support=frozenset()):
    # needed(), then what the sources found need, until nothing new comes.
    found = needed(files, support)
    frontier = found
    while frontier:
        frontier = needed(sorted(frontier), support) - found
        found |= frontier
    return found


def main():
    arguments = [argument for argument in sys.argv[1:] if argument != "--why"]
    why = "--why" in sys.argv
    folder = arguments[0] if arguments else "build-plain"
    pattern = re.compile(arguments[1] if len(arguments) > 1 else r"^Pellora_\w+_tests$")
    sources = target_sources(folder)
    owner = {source: target for target, files in sources.items() for source in files}
    rows = []
    for program, libraries in programs(folder, pattern.search):
        linked = {source for library in libraries for source in sources.get(library, ())}
        compiled = {source for source in linked if production(source)}
        # Its own files: the tree's, not those the build writes (unity batches, moc output).
        own = [source for source in sources.get(program, ())
               if source.startswith(root + "/") and not source.startswith(os.path.abspath(folder) + "/")]
        need = needed(own) & compiled
        with_pch = needed(own + pchs.get(program, [])) & compiled
        to_link = needed_to_link(own, linked - compiled) & compiled
        rows.append((program, len(compiled), len(need), len(with_pch), len(to_link)))
        if why:
            spare = defaultdict(list)
            for source in compiled - to_link:
                spare[owner.get(source, "?")].append(os.path.relpath(source, src))
            for library, names in sorted(spare.items(), key=lambda item: (-len(item[1]), item[0])):
                print(f"    {program}: {len(names):4d} of {library} not needed to link what it includes: "
                      + " ".join(sorted(os.path.basename(name) for name in names)))
    print(f"{'program':40} {'compiled':>8} {'needed':>7} {'ratio':>6} {'with pch':>9} {'ratio':>6} {'to link':>8} {'ratio':>6}")
    for program, compiled, need, with_pch, to_link in sorted(rows, key=lambda row: row[0].lower()):
        ratio = lambda part: f"{compiled / part:.2f}x" if part else "-"
        print(f"{program:40} {compiled:8d} {need:7d} {ratio(need):>6} {with_pch:9d} {ratio(with_pch):>6}"
              f" {to_link:8d} {ratio(to_link):>6}")


main()
