#!/usr/bin/env python3
# Prints, for each test program (or any executable) of a built static tree, the project's
# production sources building it compiles and what its link takes of them: the .cpp
# files of every library of src/ on its link line, beside the objects the linker pulls
# out of those libraries' archives (its link run again with --trace) and the sources
# those objects hold. Their ratio is what "change one family, build and test it" costs
# over what the program links; a production source is a .cpp under src/ outside tests/,
# testing/ and fuzz/. An object of a unity batch holds every source of its batch, so a
# program that needs one file of a batch pulls them all, as its linker does.
#
# Usage: scripts/family-sources.py <build folder> [regular expression over target names]
#        scripts/family-sources.py <build folder> <regex> --why   also lists, per library,
#                                                                 the compiled sources
#                                                                 no pulled object holds
#        scripts/family-sources.py <build folder> --write <README>   rewrites its table
#        scripts/family-sources.py <build folder> --check <README>   fails when it is stale
#
# A README's table is the lines between "<!-- family-sources -->" and
# "<!-- /family-sources -->": one row for each of the application module's programs
# (Pellora_*_tests and pellora). It needs a built static tree (build-plain): a shared
# library's private links are not on a program's link line, and the links are run again.
import os, re, shlex, subprocess, sys, tempfile
from collections import defaultdict

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
src = os.path.join(root, "src")
begin, end = "<!-- family-sources -->", "<!-- /family-sources -->"
readme_programs = re.compile(r"Pellora_\w+_tests|pellora")
include_line = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
link_rule = re.compile(r"^build (\S+): CXX_EXECUTABLE_LINKER__(\S+)_(?:RelWithDebInfo|Debug|Release|MinSizeRel) ")
compile_rule = re.compile(r"^build (\S+?CMakeFiles/([^/\s]+)\.dir/\S+\.o): CXX_COMPILER__\S+ (\S+)")
archive_name = re.compile(r"(?:^|/)lib([^/\s]+)\.a$")


def production(path):
    if not path.startswith(src + "/") or not path.endswith(".cpp"):
        return False
    return not re.search(r"/(tests|testing|fuzz)(/|$)", os.path.relpath(path, src))


def sources_of(folder):
    # Each target's compiled files and each object's sources, unity batches opened to the
    # files they include.
    by_target, by_object = defaultdict(set), {}
    for line in open(os.path.join(folder, "build.ninja"), errors="replace"):
        found = compile_rule.match(line)
        if not found:
            continue
        obj, target, source = found.groups()
        if "/unity/" in source and os.path.isfile(source if os.path.isabs(source) else os.path.join(folder, source)):
            path = source if os.path.isabs(source) else os.path.join(folder, source)
            files = {os.path.normpath(os.path.join(src, name))
                     for name in include_line.findall(open(path, errors="replace").read())}
        else:
            files = {os.path.normpath(source if os.path.isabs(source) else os.path.join(folder, source))}
        by_target[target] |= files
        by_object[os.path.normpath(os.path.join(folder, obj))] = files
    return by_target, by_object


def link_commands(folder, wanted):
    # Each wanted executable's link command, as ninja would run it.
    names = []
    for line in open(os.path.join(folder, "build.ninja"), errors="replace"):
        found = link_rule.match(line)
        if found and wanted(found.group(2)):
            names.append((found.group(2), found.group(1)))
    for target, output in names:
        commands = subprocess.run(["ninja", "-C", folder, "-t", "commands", output], check=True,
                                  capture_output=True, text=True).stdout.strip().splitlines()
        yield target, output, commands[-1]


def linker_part(command):
    # The link itself, without the steps ninja chains around it (": &&", post-build copies).
    return next(part for part in command.split(" && ") if " -o " in part)


def traced(folder, output, command):
    # The archive members the link pulls: the command run again into a scratch file.
    words = shlex.split(linker_part(command))
    with tempfile.TemporaryDirectory(prefix="family-sources-") as scratch:
        at = words.index("-o")
        words[at + 1] = os.path.join(scratch, "program")
        run = subprocess.run(words + ["-Wl,--trace"], cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit(f"{output}: the traced link failed:\n{run.stderr[-2000:]}")
    members = defaultdict(set)
    for line in run.stdout.splitlines():
        found = re.match(r"^(\S+\.a)\((\S+)\)$", line.strip())
        if found:
            members[os.path.normpath(os.path.join(folder, found.group(1)))].add(found.group(2))
    return members


def measure(folder, wanted):
    by_target, by_object = sources_of(folder)
    objects_by_archive = defaultdict(list)
    for obj in by_object:
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", obj).group(1)
        objects_by_archive[target].append(obj)
    rows = []
    for program, output, command in link_commands(folder, wanted):
        words = shlex.split(linker_part(command))
        libraries = {archive_name.search(word).group(1) for word in words
                     if archive_name.search(word) and os.path.normpath(os.path.join(folder, word)).startswith(
                         os.path.join(folder, "src") + "/")}
        compiled = {source for library in libraries for source in by_target.get(library, ()) if production(source)}
        pulled_objects, pulled = set(), set()
        for archive, names in traced(folder, output, command).items():
            library = archive_name.search(archive)
            if not library or library.group(1) not in libraries:
                continue
            for obj in objects_by_archive.get(library.group(1), ()):
                if os.path.basename(obj) in names:
                    held = {source for source in by_object[obj] if production(source)}
                    if held:
                        pulled_objects.add(obj)
                        pulled |= held
        rows.append((program, compiled, pulled_objects, pulled, libraries, by_target))
    return rows


def table(folder):
    rows = measure(folder, readme_programs.fullmatch)
    lines = ["| program | sources compiled | objects pulled | sources they hold |", "|---|---|---|---|"]
    for program, compiled, objects, pulled, _, _ in sorted(rows, key=lambda row: row[0].lower()):
        lines.append(f"| `{program}` | {len(compiled)} | {len(objects)} | {len(pulled)} |")
    return "\n".join(lines) + "\n"


def with_table(text, rows):
    start, stop = text.find(begin), text.find(end)
    if start < 0 or stop < start:
        raise SystemExit(f"no table between {begin} and {end}")
    return text[:start + len(begin)] + "\n" + rows + text[stop:]


def main():
    arguments = [argument for argument in sys.argv[1:] if argument != "--why"]
    folder = os.path.abspath(arguments[0] if arguments else "build-plain")
    if len(arguments) > 2 and arguments[1] in ("--write", "--check"):
        readme = arguments[2]
        text = open(readme, encoding="utf-8").read()
        wanted = with_table(text, table(folder))
        if arguments[1] == "--write":
            if wanted != text:
                open(readme, "w", encoding="utf-8").write(wanted)
            return
        if wanted != text:
            raise SystemExit(f"{readme}'s table of compiled sources and pulled objects is stale: run\n"
                             f"  scripts/family-sources.py {arguments[0]} --write {readme}")
        return
    pattern = re.compile(arguments[1] if len(arguments) > 1 else r"^Pellora_\w+_tests$")
    rows = measure(folder, pattern.search)
    print(f"{'program':40} {'compiled':>8} {'objects':>8} {'pulled':>7} {'ratio':>6}")
    for program, compiled, objects, pulled, libraries, by_target in sorted(rows, key=lambda row: row[0].lower()):
        ratio = f"{len(compiled) / len(pulled):.2f}x" if pulled else "-"
        print(f"{program:40} {len(compiled):8d} {len(objects):8d} {len(pulled):7d} {ratio:>6}")
        if "--why" in sys.argv:
            spare = defaultdict(list)
            for library in libraries:
                for source in by_target.get(library, ()):
                    if production(source) and source not in pulled:
                        spare[library].append(os.path.basename(source))
            for library, names in sorted(spare.items(), key=lambda item: (-len(item[1]), item[0])):
                print(f"    {program}: {len(names):4d} of {library} compiled, not pulled: " + " ".join(sorted(names)))


main()
