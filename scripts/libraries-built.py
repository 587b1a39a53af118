#!/usr/bin/env python3
# Prints, for each test program (or any executable) of a configured build folder, how many
# of the project's own libraries building it takes: every static library of src/ on its
# link line (the precompiled headers' carriers left out), which is what "change one
# family, build and test that family" costs.
#
# Usage: scripts/libraries-built.py <build folder> [regular expression over target names]
#        scripts/libraries-built.py <build folder> --write <README>   rewrites its table
#        scripts/libraries-built.py <build folder> --check <README>   fails when it is stale
#
# A README's table is the lines between "<!-- libraries-built -->" and
# "<!-- /libraries-built -->": one row for each of the application module's programs
# (Pellora_*_tests and pellora). Only a static build's link line holds every library
# (a shared library's private links are not on it), so the check runs in static trees.
import re, sys

begin, end = "<!-- libraries-built -->", "<!-- /libraries-built -->"
readme_programs = re.compile(r"Pellora_\w+_tests|pellora")


def programs(folder, wanted):
    # Each wanted executable's name and the project's libraries on its link line.
    link = re.compile(r"^build (\S+): CXX_EXECUTABLE_LINKER__(\S+)_(?:RelWithDebInfo|Debug|Release|MinSizeRel) (.*)$")
    for line in open(folder + "/build.ninja", errors="replace"):
        found = link.match(line)
        if not found or not wanted(found.group(2)):
            continue
        explicit = found.group(3).split("||")[0]
        libraries = {name for name in re.findall(r"src/\S*?/lib([^/\s]+)\.(?:a|so)\b", explicit)
                     if not re.search(r"(^tovo_pch|_pch)(_tests|_programs)?$", name)}
        yield found.group(2), libraries


def counts(folder, wanted):
    return sorted((len(libraries), program) for program, libraries in programs(folder, wanted))


def table(folder):
    rows = counts(folder, readme_programs.fullmatch)
    lines = ["| program | libraries |", "|---|---|"]
    lines += [f"| `{target}` | {count} |" for count, target in sorted(rows, key=lambda row: row[1].lower())]
    return "\n".join(lines) + "\n"


def with_table(text, rows):
    start, stop = text.find(begin), text.find(end)
    if start < 0 or stop < start:
        raise SystemExit(f"no table between {begin} and {end}")
    return text[:start + len(begin)] + "\n" + rows + text[stop:]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-plain"
    if len(sys.argv) > 3 and sys.argv[2] in ("--write", "--check"):
        readme = sys.argv[3]
        text = open(readme, encoding="utf-8").read()
        wanted = with_table(text, table(folder))
        if sys.argv[2] == "--write":
            if wanted != text:
                open(readme, "w", encoding="utf-8").write(wanted)
            sys.exit(0)
        if wanted != text:
            old = text[text.find(begin):text.find(end)].splitlines()[1:]
            new = wanted[wanted.find(begin):wanted.find(end)].splitlines()[1:]
            for row in sorted(set(old) ^ set(new), key=lambda row: (row.split("|")[1:2], row in new)):
                print(("now  " if row in new else "was  ") + row)
            print(f"{readme}: the table of libraries built is stale; "
                  f"run scripts/libraries-built.py {folder} --write {readme}")
            sys.exit(1)
        sys.exit(0)

    pattern = re.compile(sys.argv[2] if len(sys.argv) > 2 else "")
    for count, target in counts(folder, pattern.search):
        print(f"{count:4d}  {target}")


if __name__ == "__main__":
    main()
